// Comma lists for the local procedures: the table function comma_items(list) gives one row per
// item (Pos from 1, Item as written), in one pass over the text.
#pragma once

struct sqlite3;

namespace LocalCommaList {
// Registers comma_items on the connection; throws TDbError when SQLite refuses it.
void registerFunctions(sqlite3* db);
} // namespace LocalCommaList
