#pragma once

#include "TableFileReader.h"
#include "dbTableDef.h"

namespace qcws::TableMerge {

// Takes into an open table what another program saved to its file since the
// table last read or wrote it (dbTableDef::savedText()), so that saving the table
// then loses neither side's changes.
//
// What the other program changed is the difference between the saved text and
// the file now, record by record (a record being the line it is written as).
// Without unique keys its added records are added here and its removed ones
// removed here. With unique keys a key it changed, added or removed is taken
// over only when this table left that key as it was; a key both changed keeps
// this table's record. The table's own changes are never undone.
//
// A file with another header is not merged (false): the table is saved as it is.
// Either way the file's text becomes the table's saved text.
bool takeIn(dbTableDef &table, const TableFileContent &file);

} // namespace qcws::TableMerge
