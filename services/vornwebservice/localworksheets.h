// The embedded database keeps its workers' time sheets in a table of its own, with no web
// service before it: for its accounts the service's two time-sheet operations are answered here,
// in process, on the session's account, and nothing more.
#pragma once

#include "services/vornwebservice/vornwebcalls.h"

class TTvADOConnection;

// True for a connection to the embedded database, whose time sheets are answered here.
bool WorkSheetsKeptLocally(const TTvADOConnection& connection);

// The worker's stored month in the read form: a "Table" per day, its UserCode first and its
// HoursInDay last, the totals included. False with the refusal's text for a worker that is not
// the account's or a month that is none.
TWorkSheet LocalGetWorkSheet(TTvADOConnection& connection, int user, int worker, int year, int month);
// The stored month becomes exactly the days of the written form, in one transaction. False with
// the message, and nothing changed, when the text cannot be read, a day is not of the month or
// the worker is not the account's.
bool LocalSaveWorkSheet(TTvADOConnection& connection, int user, int worker, int year, int month, const QString& xml,
                        QString& message);
