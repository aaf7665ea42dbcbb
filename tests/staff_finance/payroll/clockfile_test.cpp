// The attendance clocks' lines read into punches: each clock's columns, the day an out punch
// counts to, and lines that cannot be read, refused with the file, the line and the field.
#include "staff_finance/payroll/clockfile.h"

#include "framework/db/dberror.h"
#include "framework/session/globals.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// March 2011: the 5th is a Saturday, but a clock knows no weekdays.
constexpr int kYear = 2011;
constexpr int kMonth = 3;
// The date carried by a punch whose clock gives the time alone, as type 3 does.
const QDate kDayZero(1899, 12, 30);

QDate march(int day)
{
    return QDate(kYear, kMonth, day);
}
// The moment of the punch itself, whose date may be the day after the one the punch counts to.
QDateTime at(int day, int hour, int minute)
{
    return QDateTime(march(day), QTime(hour, minute));
}

// One line of each clock, its fields at their columns and filler between them.
QString type1(int month, int day, int card, int hour, int minute, char mark = 'I', int year = kYear)
{
    // Offsets from 0: the date at 0 to 9 with its day at 8, nine digits of card from 10, the hour
    // at 19, the minute at 21 and the mark at 23. Nothing checks the values, so a test can write
    // month 13 or day 32.
    return QString::asprintf("%04d-%02d-%02d%09d%02d%02d%c", year, month, day, card, hour, minute, mark);
}
QString type2(int month, int day, int card, int hour, int minute, char mark)
{
    // The card is at 5 to 8, the date from 14, the time from 25 and the mark at 29. The garbage
    // line in the test below has its D at 29 too, so it is dropped by its mark though its other
    // columns are unreadable.
    return QString::asprintf("AAAAA%04dBBBBB%02d/%02d/%02dCCC%02d%02d%c", card, day, month, kYear % 100, hour, minute,
                             mark);
}
QString type3(int month, int day, int card, int hour, int minute)
{
    // The card comes last, in three digits from 21, and there is no mark, so in and out cannot be
    // told apart.
    return QString::asprintf("XXXXXXXX%02d%02d%02d%02d%02dYYY%03d", day, month, kYear % 100, hour, minute, card);
}
QString type4(int month, int day, int card, int hour, int minute, char mark)
{
    // The mark comes before the date, at 4; the two-digit year is at 9 and the six-digit card from
    // 15.
    return QString::asprintf("ZZZZ%c%02d%02d%02d%02d%02d%06d", mark, day, month, kYear % 100, hour, minute, card);
}
QString type11(int month, int day, int hour, int minute, char mark)
{
    // The line holds neither year nor card: month and day start at 50 and the mark is at 60. The
    // card has to be given to readFile.
    return QString(50, u'x') + QString::asprintf("%02d%02d%02d%02d  %c", month, day, hour, minute, mark);
}

// The expected punch. The arguments are not in the order of the fields: inOut precedes out in the
// struct, but is last here since only a type-11 out punch needs it.
TClockPunch punch(int card, int day, const QDateTime& time, bool out = false, int inOut = 0)
{
    return {card, march(day), time, inOut, out};
}

// Each call has a new reader, so no punch or day is carried between cases. The name given is the
// one the refusals must show, and the card matters to type 11.
std::vector<TClockPunch> read(int type, const QByteArray& bytes, int card = 0)
{
    TClockFileReader reader(type, kYear, kMonth);
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    reader.readFile(file, u"clock.txt"_s, card);
    return reader.punches();
}

// The last line gets its end too. Latin-1 keeps one byte to a character, so the columns stay where
// the builders put them.
QByteArray lines(const QStringList& all, const char* end = "\r\n")
{
    return all.join(QString::fromLatin1(end)).toLatin1() + end;
}
} // namespace

// The refusals are read in Hebrew, one in English.
class ClockFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_lang = Lang;
        // Lang is a global, so its value is saved first and put back in TearDown for the tests
        // that follow.
        Lang = 1;
    }
    void TearDown() override { Lang = m_lang; }

private:
    int m_lang = 0;
};

// GoogleTest calls this by its name to print a punch when a comparison fails; without it the
// failure would show only raw bytes.
static void PrintTo(const TClockPunch& p, std::ostream* os)
{
    *os << "card " << p.cardNo << " day " << p.day.toString(Qt::ISODate).toStdString() << " at "
        << p.time.toString(Qt::ISODate).toStdString() << (p.out ? " out" : " in") << " mark " << p.inOut;
}

// Whole lists are compared, so order and number count too. In type 1 the card is in on the 5th at
// 22:00 and out on the 6th at 06:05: the out punch has day 5 but keeps the 6th in its time.
TEST_F(ClockFile, EachClockReadsItsColumns)
{
    const struct {
        const char* name;
        int type;
        QStringList lines;
        int card;   // of a type-11 file
        std::vector<TClockPunch> punches;
    } cases[] = {
        {"type 1: an O after midnight counts to the in punch's day; other months and years pass",
         1,
         {type1(3, 5, 1234, 22, 0), type1(3, 6, 1234, 6, 5, 'O'), type1(4, 1, 1234, 7, 0), type1(3, 7, 1234, 7, 0, 'I', 2010),
          type1(3, 7, 1234, 7, 0, ' ').left(23)},
         0,
         {punch(1234, 5, at(5, 22, 0)), punch(1234, 5, at(6, 6, 5), true), punch(1234, 7, at(7, 7, 0))}},
        {"type 2: a D line leaves no trace, E is out",
         2,
         {type2(3, 9, 42, 7, 0, 'I'), u"garbage that is not a clock..D"_s, type2(3, 9, 42, 12, 0, 'D'),
          type2(3, 9, 42, 15, 30, 'E')},
         0,
         {punch(42, 9, at(9, 7, 0)), punch(42, 9, at(9, 15, 30), true)}},
        {"type 3: the time alone, every punch in",
         3,
         {type3(3, 10, 7, 7, 15), type3(3, 10, 7, 16, 0)},
         0,
         {punch(7, 10, QDateTime(kDayZero, QTime(7, 15))), punch(7, 10, QDateTime(kDayZero, QTime(16, 0)))}},
        {"type 4: 2 is out",
         4,
         {type4(3, 11, 555, 6, 0, '1'), type4(3, 12, 555, 1, 0, '2')},
         0,
         {punch(555, 11, at(11, 6, 0)), punch(555, 11, at(12, 1, 0), true)}},
        {"type 11: 1 is out and the mark is kept; the card is the worker's",
         11,
         {type11(3, 14, 8, 0, '0'), type11(3, 14, 17, 0, '1'), type11(4, 1, 8, 0, '0'), type11(3, 15, 8, 0, ' ')},
         1234,
         {punch(1234, 14, at(14, 8, 0)), punch(1234, 14, at(14, 17, 0), true, 1), punch(1234, 15, at(15, 8, 0))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.type, lines(c.lines), c.card), c.punches);
    }
    // Clocks of other types read nothing.
    EXPECT_TRUE(read(5, lines({type1(3, 5, 1, 7, 0)})).empty());
}

TEST_F(ClockFile, OutPunchesCountToTheirOwnCardsDay)
{
    // Two cards around midnight: each out punch closes the day of its own card's last in punch,
    // and an out punch of a card not yet in counts to its own day.
    const auto punches = read(1, lines({
                                     type1(3, 5, 1, 22, 0),
                                     type1(3, 6, 2, 5, 0),
                                     type1(3, 6, 1, 6, 0, 'O'),
                                     type1(3, 6, 2, 13, 0, 'O'),
                                     type1(3, 6, 3, 7, 0, 'O'),
                                 }));
    // Card 2 comes in on the 6th at 05:00, between card 1's two punches. With one last in punch
    // shared by all cards, card 1's out at 06:00 would count to the 6th instead of the 5th.
    const std::vector<TClockPunch> expected = {punch(1, 5, at(5, 22, 0)), punch(2, 6, at(6, 5, 0)),
                                               punch(1, 5, at(6, 6, 0), true), punch(2, 6, at(6, 13, 0), true),
                                               punch(3, 6, at(6, 7, 0), true)};
    EXPECT_EQ(punches, expected);

    // A type-11 worker's file starts afresh: the day before belongs to another file.
    TClockFileReader reader(11, kYear, kMonth);
    QBuffer first, second;
    first.setData(lines({type11(3, 5, 22, 0, '0')}));
    second.setData(lines({type11(3, 6, 6, 0, '1')}));
    first.open(QIODevice::ReadOnly);
    second.open(QIODevice::ReadOnly);
    reader.readFile(first, u"a"_s, 1);
    reader.readFile(second, u"b"_s, 1);
    ASSERT_EQ(reader.punches().size(), 2u);
    // The reader gathers the punches of both files, but a last in punch carried over from the
    // first would make this the 5th.
    EXPECT_EQ(reader.punches()[1].day, march(6));
}

TEST_F(ClockFile, LinesThatCannotBeReadAreRefusedByLineAndField)
{
    const QString good = type1(3, 5, 1234, 7, 0);
    // The edits hit chosen columns of a type-1 line: left(15) leaves five of the card's nine
    // digits, replace(9) the day's second digit and replace(10) the card's first. The replacements
    // of non-ASCII bytes are as long as what they replace, four for "1234" and five for "AAAAA",
    // so later columns do not move.
    const struct {
        const char* name;
        int type;
        QByteArray bytes;
        int line;           // 0: read
        const char* field;  // the field named
        // Compared only when the file is read; a refusal throws out of read(), so even the good
        // lines before it give nothing.
        size_t punches;
    } cases[] = {
        {"an empty file", 1, QByteArray(), 0, "", 0},
        {"empty lines", 1, "\r\n\r\n" + good.toLatin1() + "\r\n   \r\n", 0, "", 1},
        {"a line cut short", 1, lines({good, good.left(15)}), 2, "מספר כרטיס", 0},
        {"a letter in the day", 1, lines({good, type1(3, 5, 1234, 7, 0).replace(9, 1, u'x')}), 2, "יום", 0},
        {"a sign in the card", 1, lines({type1(3, 5, 1234, 7, 0).replace(10, 1, u'-')}), 1, "מספר כרטיס", 0},
        {"a two-digit year of one digit", 4, lines({type4(3, 5, 1, 7, 0, '1').replace(9, 1, u' ')}), 1, "שנה", 0},
        {"month 13 is no month of the import", 1, lines({good, type1(13, 5, 1234, 7, 0)}), 0, "", 1},
        {"day 32", 1, lines({good, good, type1(3, 32, 1234, 7, 0)}), 3, "יום", 0},
        {"hour 24", 2, lines({type2(3, 5, 1, 24, 0, 'I')}), 1, "שעה", 0},
        {"minute 60", 3, lines({type3(3, 5, 1, 7, 60)}), 1, "דקות", 0},
        {"Unix line ends", 1, lines({good, good}, "\n"), 0, "", 2},
        {"old Mac line ends", 1, lines({good, good}, "\r"), 0, "", 2},
        {"no line end at the end", 1, good.toLatin1() + "\n" + good.toLatin1(), 0, "", 2},
        {"bytes outside ASCII between the fields keep the columns", 2,
         lines({type2(3, 5, 1, 7, 0, 'I')}).replace("AAAAA", "\xe0\xe1\xe2\xe3\xe4"), 0, "", 1},
        {"bytes outside ASCII in a number", 1, lines({good}).replace("1234", "12\xd7\x90"), 1, "מספר כרטיס", 0},
        {"a line longer than any clock's", 11, lines({type11(3, 5, 7, 0, '0') + QString(5000, u'z')}), 0, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const auto punches = read(c.type, c.bytes, 9);
            // Reached only without a refusal, so a case that names a line fails here.
            EXPECT_EQ(c.line, 0) << "read";
            EXPECT_EQ(punches.size(), c.punches);
        } catch (const TDbError& e) {
            ASSERT_NE(c.line, 0) << qPrintable(e.text());
            EXPECT_TRUE(e.text().contains(u"clock.txt"_s)) << qPrintable(e.text());
            EXPECT_TRUE(e.text().contains(u"שורה %1:"_s.arg(c.line))) << qPrintable(e.text());
            EXPECT_TRUE(e.text().contains(u"\""_s + QString::fromUtf8(c.field) + u"\""_s)) << qPrintable(e.text());
        }
    }

    Lang = 2;
    try {
        // Twelve characters hold the whole date but two digits of the card, so the card is the
        // first field missing.
        read(1, lines({good.left(12)}));
        ADD_FAILURE() << "read";
    } catch (const TDbError& e) {
        EXPECT_TRUE(e.text().endsWith(u", line 1: the line is too short to hold the card number"_s)) << qPrintable(e.text());
    }
}

TEST_F(ClockFile, AMillionLinesAreReadOneAtATime)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"clock.txt"_s);
    {
        // The block closes the file, so all of it is on disk before the reader opens it by its
        // path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Most of the year's lines are of other months; every thousandth is of March.
        for (int i = 1; i <= 1'000'000; ++i) {
            const bool march = i % 1000 == 0;
            file.write(type1(march ? 3 : 2, 1 + i % 28, 100 + i % 50, i % 24, i % 60, i % 2 ? 'O' : 'I').toLatin1() + "\r\n");
        }
    }
    TClockFileReader reader(1, kYear, kMonth);
    reader.readFile(path);
    EXPECT_EQ(reader.punches().size(), 1000u);

    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("2011-03-0");
    }
    TClockFileReader again(1, kYear, kMonth);
    try {
        again.readFile(path);
        ADD_FAILURE() << "read";
    } catch (const TDbError& e) {
        EXPECT_TRUE(e.text().contains(u"שורה 1000001:"_s)) << qPrintable(e.text());
    }
    // A file that cannot be opened raises the same error type as a bad line, so a caller needs one
    // handler for both.
    EXPECT_THROW(again.readFile(folder.filePath(u"none.txt"_s)), TDbError);
}
