#pragma once
// The ten tables of the club database.
#include "data/TableDef.h"

namespace Tables {
const TableDef &settings();
const TableDef &maatschappij();
const TableDef &speler();
const TableDef &ringen();
const TableDef &ringenint();
const TableDef &landen();
const TableDef &vluchten();
const TableDef &vlucht1();
const TableDef &vlucht2();
const TableDef &logboek();
QList<const TableDef *> all();
} // namespace Tables
