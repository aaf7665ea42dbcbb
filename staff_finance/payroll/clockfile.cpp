/*
 * Turns a clock file's bytes into punches. readFile cuts the bytes into lines and hands each to
 * readLine, which takes the fields from the columns of the clock's type, drops other months,
 * checks the ranges and appends a punch. beginFile must come before the first line, since it sets
 * the name and line count that errors show and the card a type-11 file belongs to. The punches of
 * several files gather in one reader, and a refusal is thrown as TDbError, leaving those already
 * read in place.
 */
#include "clockfile.h"

#include "framework/db/dberror.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/textdirection.h"
#include "framework/utils/dateparts.h"

#include <QFile>
#include <QIODevice>

using namespace Qt::StringLiterals;

namespace {
// Numbers of texts: kYear to kMinute name a field and are put into the three messages above them;
// kCannotRead takes the file and the system's error instead.
enum Texts {
    kShortLine = 5460,
    kNotANumber = 5461,
    kOutOfRange = 5462,
    kYear = 5463,
    kMonth = 5464,
    kDay = 5465,
    kCard = 5466,
    kHour = 5467,
    kMinute = 5468,
    kCannotRead = 5469,
};

// No clock's line reaches further; the rest of a longer line is never looked at.
constexpr qsizetype kLineKept = 256;

// The character at a position counted from 1; none past the line's end.
QChar at(QStringView line, int position)
{
    // The null character equals no mark, so a line that ends before its mark is not refused for it
    // and reads as an in punch.
    return position <= line.size() ? line[position - 1] : QChar();
}

struct TClockLine {
    int year = 0;
    int month = 0;
    int day = 0;
    int card = 0;
    int hour = 0;
    int minute = 0;
    bool out = false;
    int inOut = 0;
};
} // namespace

TClockFileReader::TClockFileReader(int clockType, int year, int month)
    : m_type(clockType), m_year(year), m_month(month)
{
}

void TClockFileReader::beginFile(const QString& fileName, int cardNo)
{
    m_fileName = fileName;
    m_lineNo = 0;
    m_fileCard = cardNo;
    // Each worker's file of a type-11 clock stands alone.
    if (ReadsFilePerWorker(m_type))
        m_lastIn.clear();
}

void TClockFileReader::refuse(int text, int field) const
{
    throw TDbError(LangText(text).arg(Isolated(m_fileName)).arg(m_lineNo).arg(LangText(field)));
}

// The digits at `from`, `length` characters; `spaced` lets blanks pad them on either side.
int TClockFileReader::number(QStringView line, int from, int length, int field, bool spaced) const
{
    // The whole field must be there: minutes at 22, two long, need a line of at least 23
    // characters.
    if (line.size() < from - 1 + length)
        refuse(kShortLine, field);
    QStringView digits = line.mid(from - 1, length);
    if (spaced)
        digits = digits.trimmed();
    // A field of blanks alone ends up here too, once trimmed.
    if (digits.isEmpty())
        refuse(kNotANumber, field);
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            refuse(kNotANumber, field);
        // Cannot overflow: the longest field read is a card of nine digits, and 999999999 fits an
        // int.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

void TClockFileReader::readLine(QStringView line)
{
    // Counted before the blank test, so the number in an error is the line's place in the file.
    ++m_lineNo;
    if (line.trimmed().isEmpty())
        return;
    TClockLine l;
    // The fields in the order they stand, so a line cut short names the first one missing.
    switch (m_type) {
    // "2024-03-050000001230730O" is card 123 going out at 07:30 on 5 March 2024. The separators at
    // 5 and 8 are not checked.
    case 1:
        l.year = number(line, 1, 4, kYear, false);
        l.month = number(line, 6, 2, kMonth);
        l.day = number(line, 9, 2, kDay);
        l.card = number(line, 11, 9, kCard);
        l.hour = number(line, 20, 2, kHour);
        l.minute = number(line, 22, 2, kMinute);
        l.out = at(line, 24) == u'O';
        break;
    case 2:
        // Left before any number is read, so such a line cannot be refused.
        if (at(line, 30) == u'D')
            return;
        l.card = number(line, 6, 4, kCard);
        l.day = number(line, 15, 2, kDay);
        l.month = number(line, 18, 2, kMonth);
        l.year = 2000 + number(line, 21, 2, kYear, false);
        l.hour = number(line, 26, 2, kHour);
        l.minute = number(line, 28, 2, kMinute);
        l.out = at(line, 30) == u'E';
        break;
    // This type has no mark read, so each punch counts as an in punch on its own date.
    case 3:
        l.day = number(line, 9, 2, kDay);
        l.month = number(line, 11, 2, kMonth);
        l.year = 2000 + number(line, 13, 2, kYear, false);
        l.hour = number(line, 15, 2, kHour);
        l.minute = number(line, 17, 2, kMinute);
        l.card = number(line, 22, 3, kCard);
        break;
    case 4:
        l.out = at(line, 5) == u'2';
        l.day = number(line, 6, 2, kDay);
        l.month = number(line, 8, 2, kMonth);
        l.year = 2000 + number(line, 10, 2, kYear, false);
        l.hour = number(line, 12, 2, kHour);
        l.minute = number(line, 14, 2, kMinute);
        l.card = number(line, 16, 6, kCard);
        break;
    case 11: {
        // The year is the month's and the card the worker's: the file's name holds both.
        l.year = m_year;
        l.card = m_fileCard;
        l.month = number(line, 51, 2, kMonth);
        l.day = number(line, 53, 2, kDay);
        l.hour = number(line, 55, 2, kHour);
        l.minute = number(line, 57, 2, kMinute);
        const QChar mark = at(line, 61);
        // A mark of 1 sets both `out` and `inOut`; a character other than a digit leaves `inOut`
        // at 0.
        l.out = mark == u'1';
        l.inOut = mark >= u'0' && mark <= u'9' ? mark.unicode() - u'0' : 0;
        break;
    }
    default:
        return;
    }
    // Ahead of the range checks, so an impossible day or hour in another month's line is no error,
    // though a non-digit has already been refused. A month of 13 is passed over as another month.
    if (l.year != m_year || l.month != m_month)
        return;
    const QDate date(l.year, l.month, l.day);
    if (!date.isValid())
        refuse(kOutOfRange, kDay);
    if (l.hour > 23)
        refuse(kOutOfRange, kHour);
    if (l.minute > 59)
        refuse(kOutOfRange, kMinute);

    TClockPunch punch;
    punch.cardNo = l.card;
    punch.inOut = l.inOut;
    punch.out = l.out && m_type != 3;
    const QTime time(l.hour, l.minute);
    punch.time = QDateTime(m_type == 3 ? kDayZero : date, time);
    // In at 22:00 on 5 March and out at 06:00 on the 6th: `day` is the 5th while `time` keeps the
    // 6th. The entry stays until the card's next in punch replaces it.
    if (punch.out) {
        // After midnight too, an out punch closes its own card's day; with none yet, its own.
        punch.day = m_lastIn.value(l.card, date);
    } else {
        punch.day = date;
        m_lastIn.insert(l.card, date);
    }
    m_punches.push_back(punch);
}

void TClockFileReader::readFile(QIODevice& file, const QString& fileName, int cardNo)
{
    beginFile(fileName, cardNo);
    QByteArray line;
    bool open = false;        // characters since the last line end
    bool afterCr = false;     // an LF right after a CR ends no second line
    char block[1 << 16];
    // The line so far and both flags outlive a block, so a line or a CR LF split between two reads
    // is still put together.
    for (;;) {
        const qint64 read = file.read(block, sizeof block);
        if (read < 0)
            throw TDbError(LangText(kCannotRead).arg(Isolated(fileName), file.errorString()));
        if (read == 0)
            break;
        for (qint64 i = 0; i < read; ++i) {
            const char c = block[i];
            if (c == '\n' && afterCr) {
                // Cleared after one LF, so a second LF ends a line of its own and is counted.
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            if (c == '\r' || c == '\n') {
                readLine(QString::fromLatin1(line));
                line.clear();
                open = false;
                continue;
            }
            open = true;
            // Further characters are dropped, so a file without line ends cannot fill the memory.
            if (line.size() < kLineKept)
                line.append(c);
        }
    }
    // The last line may lack a line end; a file that has one gets no extra empty line.
    if (open)
        readLine(QString::fromLatin1(line));
}

void TClockFileReader::readFile(const QString& path, int cardNo)
{
    QFile file(path);
    // Opened without text mode, so the line ends arrive as they were written.
    if (!file.open(QIODevice::ReadOnly))
        throw TDbError(LangText(kCannotRead).arg(Isolated(path), file.errorString()));
    readFile(file, path, cardNo);
}
