#pragma once
// What a timing unit does with the fancier transfers and the race list:
// it keeps the fancier record, the rings and the race list it is sent and
// hands them back in the layout the program's download reads. The rows of
// Commands.cpp name these handlers.
#include "Device.h"

namespace Transfer {

// Ring by ring (escape dialogue): "A" fancier record, "O" one ring, "Q"
// end; "B" fancier record back, "R" start of the ring read, "P" one ring back.
std::optional<Reply> fancierToUnit(Device &d, const QByteArray &data);
std::optional<Reply> ringToUnit(Device &d, const QByteArray &data);
std::optional<Reply> endOfUpload(Device &d, const QByteArray &data);
std::optional<Reply> fancierFromUnit(Device &d, const QByteArray &data);
std::optional<Reply> startRingRead(Device &d, const QByteArray &data);
std::optional<Reply> ringFromUnit(Device &d, const QByteArray &data);
int ringRecordLength(const Device &d, const QByteArray &soFar); // "O": 24, type 4: 25

// Lists (wake-word dialogue): "V" race list, "L" fancier record, "R" ring
// list; "l" fancier record back, "r" ring list back.
std::optional<Reply> raceListToUnit(Device &d, const QByteArray &data);
int raceListLength(const Device &d, const QByteArray &soFar);
std::optional<Reply> fancierListRecordToUnit(Device &d, const QByteArray &data);
std::optional<Reply> fancierListRecordFromUnit(Device &d, const QByteArray &data);
std::optional<Reply> ringListToUnit(Device &d, const QByteArray &data);
int ringListLength(const Device &d, const QByteArray &soFar);
std::optional<Reply> ringListFromUnit(Device &d, const QByteArray &data);

// The simulator's commands for them: "ringfault N KIND [VALUE]" (the reply
// about ring N, counted from 1, fails: status VALUE, badsum, silence or
// cut), "ringfault clear"; false when `words` is no such command.
bool command(Device &d, const QStringList &words, QString &answer);
// What "show" adds, on the same line: the fancier record, the rings, the race list.
QString describe(const Device &d);

} // namespace Transfer
