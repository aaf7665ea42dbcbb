// The lines of an attendance clock's file read into punches: one line per card punch, in the
// fixed columns of the clock's type. Nothing here shows or writes anything, so a file can be read
// whole, and refused whole, before any time sheet changes.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

class QIODevice;

struct TClockPunch {
    int cardNo = 0;
    QDate day;        // the day the punch counts to
    QDateTime time;   // its own date and time, seconds 00; a clock of type 3 gives the time alone, on day zero
    int inOut = 0;    // the mark of a type-11 line; 0 for the other types
    bool out = false;

    bool operator==(const TClockPunch&) const = default;
};

class TClockFileReader {
public:
    // The punches of one month of a clock of `clockType`; lines of other months are passed over.
    TClockFileReader(int clockType, int year, int month);

    // The types read: 1 to 4 write one file for every worker, 11 one file per worker and month.
    static bool ReadsOneFile(int clockType) { return clockType >= 1 && clockType <= 4; }
    static bool ReadsFilePerWorker(int clockType) { return clockType == 11; }

    // Starts the lines of a file: named in the errors, its lines counted from 1. A type-11 file
    // holds one worker's punches, of the card given.
    void beginFile(const QString& fileName, int cardNo = 0);
    // One line without its line end. A line cut short, or one with other than digits where a
    // number stands or a day or time that is none, is refused (TDbError naming the file, the
    // line and the field). An empty line is passed over.
    void readLine(QStringView line);
    // Every line of the file, ended by CR LF, LF or CR, one at a time: a file of any length.
    // Each byte is one character, as the clocks write them.
    void readFile(QIODevice& file, const QString& fileName, int cardNo = 0);
    // The file at `path`; refused when it cannot be opened.
    void readFile(const QString& path, int cardNo = 0);

    // What was read, in the order of the lines.
    const std::vector<TClockPunch>& punches() const { return m_punches; }

private:
    [[noreturn]] void refuse(int text, int field) const;
    int number(QStringView line, int from, int length, int field, bool spaced = true) const;

    int m_type;
    int m_year;
    int m_month;
    QString m_fileName;
    int m_lineNo = 0;
    int m_fileCard = 0;
    // The day of each card's last in punch: its out punches count to it, also past midnight.
    QHash<int, QDate> m_lastIn;
    std::vector<TClockPunch> m_punches;
};
