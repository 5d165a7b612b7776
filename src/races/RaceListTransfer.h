#pragma once
// The club's fixed race list to the device ("V"): one entry per race, in
// the order of the races' ID, the flag 1 and the race name for a race in
// use, the flag 0 alone for the others. Used before a fancier's list
// transfer and by the race list screen.
class Cursor;
class SerialLink;

namespace RaceList {
constexpr char Command = 'V';
constexpr int RaceCount = 96;
constexpr int NameLength = 12; // the name as stored
constexpr int NameWidth = 13;  // the name on the wire, padded with 0x00
// The device needs these pauses, in ms: after the command byte, before
// each flag, before each name, and after the accepted list.
constexpr int PauseAfterCommand = 100;
constexpr int PauseBeforeFlag = 60;
constexpr int PauseBeforeName = 10;
constexpr int PauseAfterList = 500;
} // namespace RaceList

// Sends the race list of `races` (the cursor over the fixed race table; a
// pending edit is posted first). Shows string 152 and sends nothing when the
// list does not hold exactly 96 races; the busy window says "Send races..."
// while it runs. Answers whether the device took the list.
bool SendRaceList(Cursor &races, SerialLink &link);
// The same with D1's TVluchten and the program's link.
bool SendRaceList();
