// The hub's import from the attendance clock: the month's punches read from the clock's files
// whole, then turned into days of the workers' time sheets, one worker's sheet after another.
#pragma once

#include <QString>

class TData;
class TWorkersSeleryFrm;

// The hub's "משעון": the clock's type and files are the profile's, the month the hub's.
void ImportFromClock(TData& data, TWorkersSeleryFrm& hub);

// The name a file read from one of several clocks takes: "clock.txt" of March 2011 from the
// clock of holding 5 becomes "clock-2011-3-5.txt" in the same folder.
QString ManyClocksFileName(const QString& path, int year, int month, int site);
// A type-11 clock's file of a card's month: "TRN201103EMP0000001234.DAT" for card 1234 in March
// 2011, after `location` (a folder, or the start of the files' names).
QString WorkerClockFileName(const QString& location, int year, int month, int cardNo);
