#include "localcommalist.h"
#include "dberror.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

// A recursive CTE that carries "the rest of the list" copies that rest at every item, which is
// quadratic: a list of 32,000 characters took a second. This walks the text once.

namespace {
enum Column { ColumnPos, ColumnItem, ColumnList };

struct Cursor {
    sqlite3_vtab_cursor base{};
    std::string text;
    size_t begin = 0;    // of the current item
    size_t end = 0;      // its comma, or the end of the text
    sqlite3_int64 pos = 0;
    bool eof = true;

    void findEnd()
    {
        const void* comma = std::memchr(text.data() + begin, ',', text.size() - begin);
        end = comma ? size_t(static_cast<const char*>(comma) - text.data()) : text.size();
    }
};

int connect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** table, char**)
{
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(Pos INTEGER, Item TEXT, list HIDDEN)");
    if (rc != SQLITE_OK)
        return rc;
    *table = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!*table)
        return SQLITE_NOMEM;
    std::memset(*table, 0, sizeof(sqlite3_vtab));
    sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* table)
{
    sqlite3_free(table);
    return SQLITE_OK;
}

// The list argument is required: without it there is nothing to walk.
int bestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn == ColumnList && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->estimatedCost = 10;
            info->estimatedRows = 10;
            return SQLITE_OK;
        }
    }
    return SQLITE_CONSTRAINT;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor)
{
    *cursor = &(new Cursor)->base;
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* cursor)
{
    delete reinterpret_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

// A NULL list reads as an empty one: one empty item, as splitting "" gives.
int filter(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv)
{
    auto* c = reinterpret_cast<Cursor*>(base);
    const auto* text = argc > 0 ? reinterpret_cast<const char*>(sqlite3_value_text(argv[0])) : nullptr;
    c->text.assign(text ? text : "", text ? size_t(sqlite3_value_bytes(argv[0])) : 0);
    c->begin = 0;
    c->pos = 1;
    c->eof = false;
    c->findEnd();
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* base)
{
    auto* c = reinterpret_cast<Cursor*>(base);
    if (c->end >= c->text.size()) {
        c->eof = true;
        return SQLITE_OK;
    }
    c->begin = c->end + 1;
    ++c->pos;
    c->findEnd();
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* base)
{
    return reinterpret_cast<Cursor*>(base)->eof;
}

int column(sqlite3_vtab_cursor* base, sqlite3_context* context, int index)
{
    const auto* c = reinterpret_cast<const Cursor*>(base);
    switch (index) {
    case ColumnPos:
        sqlite3_result_int64(context, c->pos);
        break;
    case ColumnItem:
        sqlite3_result_text(context, c->text.data() + c->begin, int(c->end - c->begin), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_result_text(context, c->text.data(), int(c->text.size()), SQLITE_TRANSIENT);
        break;
    }
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* base, sqlite3_int64* id)
{
    *id = reinterpret_cast<const Cursor*>(base)->pos;
    return SQLITE_OK;
}

// Eponymous only (no xCreate): it is used as a table function, never made with CREATE TABLE.
const sqlite3_module commaItems = {
    0, nullptr, connect, bestIndex, disconnect, nullptr, open, close, filter, next, eof, column, rowid,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
} // namespace

void LocalCommaList::registerFunctions(sqlite3* db)
{
    if (sqlite3_create_module(db, "comma_items", &commaItems, nullptr) != SQLITE_OK)
        throw TDbError(QString::fromUtf8(sqlite3_errmsg(db)), {}, sqlite3_extended_errcode(db));
}
