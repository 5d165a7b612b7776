#pragma once
// The software type (0 to 6, -1 while none is chosen) and the splits that
// follow from it throughout the program.
namespace SoftwareType {
enum : int {
    None = -1,
    Belgium = 0,
    WithoutVelmar = 1,
    WithoutVelmarMarbelin = 2,
    International = 3,
    GolfStates = 4,
    Taiwan = 5,
    Hongarian = 6
};

// Types 1, 2, 3 and 6 wake the device with "KWRT"; the others (0, 4, 5)
// speak the escape dialogue. The same split chooses the list transfer
// versus the ring-by-ring transfer and the race list versus the badge screen.
inline bool usesWakeWord(int type) { return type == 1 || type == 2 || type == 3 || type == 6; }
inline bool usesEscapeDialogue(int type) { return !usesWakeWord(type); }
// Types 3, 5 and 6 keep their rings in the international ring table.
inline bool usesInternationalRings(int type) { return type == 3 || type == 5 || type == 6; }
} // namespace SoftwareType
