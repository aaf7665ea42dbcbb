// The table of the local database's write procedures, checked by accountscope_test.cpp: each
// area of the program registers its own part of it from a file of its own in this folder, so
// areas built side by side never edit one table.
#pragma once

#include "framework/db/dbtypes.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace scope {

constexpr int kCaller = 5;
constexpr int kOther = 6;

struct Param {
    QString name;
    QVariant value;
    TParameterDirection direction = pdInput;
};
using Params = std::vector<Param>;

inline Param error() { return {QStringLiteral("@PError"), QStringLiteral(""), pdInputOutput}; }
inline Param output(const char* name) { return {QString::fromLatin1(name), {}, pdOutput}; }
inline QDateTime day(int month, int dayOfMonth) { return QDateTime(QDate(2026, month, dayOfMonth), QTime(0, 0)); }

// One account's rows that the calls name by their keys. Both accounts get the demo data (plots
// "1" and "2" of season 2026, workers, ...) and the rows the framework and each area add.
struct Rows {
    int user = 0;
    int emptySeason = 0;      // a season without plots
    int plot = 0;             // a plot with nothing recorded on it
    int busyPlot = 0;         // a plot with a general activity, a spray and a pick
    int protocol = 0;         // an own protocol holding `material`
    int emptyProtocol = 0;    // an own protocol that nothing refers to
    int material = 0;
    int categoryValue = 0;    // of category 1, held by no plot
    int newField = 0;         // a new-plot record
    int generalFK = 0, generalSerial = 0;
    int sprayFK = 0, spraySerial = 0;
    int pickFK = 0, pickSerial = 0;
    QHash<QString, QVariant> more;   // the areas' own keys, by name
    QVariant key(const char* name) const { return more.value(QString::fromLatin1(name)); }
};

// What an area's set-up may do on the test database.
struct Database {
    virtual ~Database() = default;
    // The call's refusal: the error it raised, or the @PError or @PMsg it gave; empty when none.
    virtual QString run(const QString& procedure, const Params& params) = 0;
    virtual QVariant scalar(const QString& sql) = 0;
    virtual void exec(const QString& sql) = 0;
};

// A write procedure, the row of another account it is pointed at, and its parameters for an
// account's rows (the caller's own, or the other account's).
struct Call {
    const char* procedure;
    const char* otherAccountsRow;
    std::function<Params(const Rows&)> params;
};

struct Area {
    const char* name;
    // Adds the area's rows to an account (the framework's rows are made already).
    std::function<void(Database&, Rows&)> makeRows;
    std::vector<Call> calls;
    // Writes that name their rows by the caller's account alone, each with why.
    std::vector<std::pair<const char*, const char*>> ownAccountOnly;
};

// Registers an area's part of the table; returns a value to keep in a static of its file.
int registerArea(Area area);
const std::vector<Area>& areas();

} // namespace scope
