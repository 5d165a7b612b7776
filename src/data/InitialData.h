#pragma once
// What a fresh installation starts with: the ten tables, the settings
// record, one club, the fixed list of 96 races, the countries and the
// preset release sites of the first badge list.
class Database;

namespace InitialData {
// The preset races of the first badge list take IDs 1 up to this; every
// race the user adds gets a higher one.
constexpr int LastPresetRaceId = 49;
constexpr int FixedRaceCount = 96;

// Creates the tables and fills them; runs inside one transaction.
void create(Database &db);
} // namespace InitialData
