/*
 * Checks the two XML forms of a worksheet: the one written from day records, which must also read
 * back, and the one received, which is walked as pairs of element name and text. The helpers give
 * one sample day and its exact row, so a test changes a few fields and looks at the effect. Both
 * readers take all or nothing: a text that breaks off or is nested too deeply raises an error
 * before a value is handed out.
 */
#include "framework/db/dberror.h"
#include "services/vornwebservice/worksheetxml.h"

#include <QLocale>
#include <clocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// 1 May 2011, 06:00 to 14:00, no holiday, holdings 12, not yet computed, a full day of 9 hours.
TWorkSheetDay exampleDay()
{
    TWorkSheetDay day;
    day.day = 1;
    day.date = at(2011, 5, 1);
    // Slots alternate start and end: times[0] is s1, times[1] is e1 and times[3] is e2. A slot
    // with no time holds the zero value, which is written as 1899-12-30T00:00:00 and not left
    // empty.
    day.times.fill(WorkSheetDayZero());
    day.times[0] = at(2011, 5, 1, 6);
    day.times[1] = at(2011, 5, 1, 14);
    day.holiday = false;
    day.vornNo = day.vornPayingNo = 12;
    day.totRegular = day.totExtra = day.totExtra2 = 0.0;
    // 9 / 24.0 is 0.375 of a day, written as nine o'clock on 1899-12-30. The .0 matters: integer
    // division would give 0.
    day.hoursInDay = DayZeroDuration(9 / 24.0);
    return day;
}

const QString kExampleRow =
    u"<Table1><ADay>1</ADay><ADate>2011-05-01T00:00:00</ADate><s1>2011-05-01T06:00:00</s1>"
    "<e1>2011-05-01T14:00:00</e1><s2>1899-12-30T00:00:00</s2><e2>1899-12-30T00:00:00</e2>"
    "<s3>1899-12-30T00:00:00</s3><e3>1899-12-30T00:00:00</e3><Holiday>False</Holiday><VornNo>12</VornNo>"
    "<VornPayingNo>12</VornPayingNo><TotRegular>0</TotRegular><TotExtra>0</TotExtra><TotExtra2>0</TotExtra2>"
    "<HoursInDay>1899-12-30T09:00:00</HoursInDay></Table1>"_s;

// A comma as the decimal separator, in Qt's default locale and in the C library's.
struct CommaDecimals {
    // savedC is a string of its own because the text behind setlocale's pointer may be overwritten
    // by a later call.
    CommaDecimals() : saved(QLocale()), savedC(std::setlocale(LC_NUMERIC, nullptr))
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~CommaDecimals()
    {
        QLocale::setDefault(saved);
        std::setlocale(LC_NUMERIC, savedC.c_str());
    }
    QLocale saved;
    std::string savedC;
};
} // namespace

TEST(WorkSheetXml, WritesEveryElementOfEveryDayAsThePeerReadsIt)
{
    // In force until the test ends, so a number formatted by locale would show a comma in place of
    // the point expected below.
    const CommaDecimals comma;
    EXPECT_EQ(WriteWorkSheet({exampleDay()}), u"<NewDataSet>"_s + kExampleRow + u"</NewDataSet>"_s);

    // Eight hours of a day, and what is empty: open and close tags with nothing between them.
    TWorkSheetDay day = exampleDay();
    // Totals are fractions of a day with 15 significant digits: 8 / 24 gives 0.333333333333333 and
    // 2 / 24 gives 0.0833333333333333.
    day.totRegular = 8 / 24.0;
    day.totExtra = 2 / 24.0;
    day.holiday.reset();
    day.vornPayingNo.reset();
    day.totExtra2.reset();
    day.times[3] = at(2011, 5, 2, 1, 30);   // an end past midnight keeps its day
    const QString written = WriteWorkSheet({day, day});
    EXPECT_TRUE(written.contains(u"<TotRegular>0.333333333333333</TotRegular><TotExtra>0.0833333333333333</TotExtra>"
                                 "<TotExtra2></TotExtra2>"_s))
        << qPrintable(written);
    EXPECT_TRUE(written.contains(u"<e2>2011-05-02T01:30:00</e2>"_s));
    EXPECT_TRUE(written.contains(u"<Holiday></Holiday><VornNo>12</VornNo><VornPayingNo></VornPayingNo>"_s));
    EXPECT_EQ(written.count(u"<Table1>"_s), 2);
    EXPECT_EQ(WriteWorkSheet({}), u"<NewDataSet></NewDataSet>"_s);
}

TEST(WorkSheetXml, TheWrittenFormReadsBackAsItWasWritten)
{
    TWorkSheetDay other = exampleDay();
    other.day = 31;
    other.date = at(2011, 5, 31);
    other.holiday.reset();
    other.vornNo.reset();
    // A third cut to 15 digits would not read back as the same double, whereas 0.375 is three
    // eighths and survives the trip.
    other.totRegular = 0.375;   // 9 hours, exact in both forms
    const std::vector<TWorkSheetDay> days{exampleDay(), other};
    EXPECT_EQ(ReadWrittenWorkSheet(WriteWorkSheet(days)), days);
    // White space between elements, and an element of no field, are passed over.
    const QString spaced = u"<NewDataSet>\n  <Table1>\n    <ADay>1</ADay><ADate>2011-05-01T00:00:00</ADate>"
                           "<Remark>x</Remark>\n  </Table1>\n</NewDataSet>"_s;
    const std::vector<TWorkSheetDay> read = ReadWrittenWorkSheet(spaced);
    ASSERT_EQ(read.size(), 1u);
    // Fields missing from the row get their defaults: the zero time for a slot, no value for an
    // optional field.
    EXPECT_EQ(read[0].times[0], WorkSheetDayZero());
    EXPECT_FALSE(read[0].holiday.has_value());
}

TEST(WorkSheetXml, AWrittenFormThatCannotBeReadIsRefusedWhole)
{
    // A day and its date are enough for a row to be read, so the cases built on this one fail for
    // the single thing they add or change.
    const QString row = u"<ADay>1</ADay><ADate>2011-05-01T00:00:00</ADate>"_s;
    const struct {
        const char* name;
        QString xml;
    } cases[] = {
        {"not XML", u"<NewDataSet><Table1>"_s + row + u"</NewDataSet>"_s},
        {"empty", QString()},
        {"a thousand deep", u"<NewDataSet>"_s + u"<a>"_s.repeated(1001) + u"</a>"_s.repeated(1001) + u"</NewDataSet>"_s},
        {"a date that is none", u"<NewDataSet><Table1><ADay>1</ADay><ADate>2011-05-0x</ADate></Table1></NewDataSet>"_s},
        {"a day that is no number", u"<NewDataSet><Table1><ADay>4o</ADay><ADate>2011-05-01T00:00:00</ADate></Table1>"
                                    "</NewDataSet>"_s},
        {"a total that is no number", u"<NewDataSet><Table1>"_s + row + u"<TotExtra>0,5</TotExtra></Table1></NewDataSet>"_s},
        {"a holiday that is no Boolean", u"<NewDataSet><Table1>"_s + row + u"<Holiday>yes</Holiday></Table1></NewDataSet>"_s},
        {"another root", u"<DataSet><Table1>"_s + row + u"</Table1></DataSet>"_s},
        {"another row element", u"<NewDataSet><Table>"_s + row + u"</Table></NewDataSet>"_s},
        {"a day without its date", u"<NewDataSet><Table1><ADay>1</ADay></Table1></NewDataSet>"_s},
        {"a value nested in a value", u"<NewDataSet><Table1>"_s + row + u"<s1><b>1</b></s1></Table1></NewDataSet>"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadWrittenWorkSheet(c.xml);
            ADD_FAILURE() << "read";
        } catch (const TDbError& e) {
            EXPECT_FALSE(e.text().isEmpty());
        }
    }
}

TEST(WorkSheetXml, TheReadFormIsWalkedDepthFirstOnlyOnceWholeAndReadable)
{
    std::vector<std::pair<QString, QString>> seen;
    const auto record = [&](const QString& element, const QString& text) { seen.emplace_back(element, text); };
    // This form names its rows Table, not Table1. Elements with text of their own are reported:
    // the containers and Empty are not, the spaces around 7 are kept, and CDATA arrives as plain
    // text.
    WalkWorkSheet(u"<NewDataSet>\n <Table><usercode>5</usercode><Empty/><ADay> 7 </ADay>"
                  "<Note><![CDATA[a<b]]></Note></Table>\n</NewDataSet>"_s,
                  record);
    const std::vector<std::pair<QString, QString>> expected{
        {u"usercode"_s, u"5"_s}, {u"ADay"_s, u" 7 "_s}, {u"Note"_s, u"a<b"_s}};
    EXPECT_EQ(seen, expected);

    seen.clear();
    // A blank text is no error here, unlike in ReadWrittenWorkSheet, which refuses an empty one.
    WalkWorkSheet(u"  "_s, record);
    EXPECT_TRUE(seen.empty());
    for (const QString& bad : {u"<NewDataSet><Table><UserCode>5</UserCode></Table>"_s,
                               u"<a>"_s.repeated(1001) + u"x"_s + u"</a>"_s.repeated(1001)}) {
        // The first text holds a readable UserCode before it breaks off, so a walker that reported
        // while parsing would already have recorded 5.
        EXPECT_THROW(WalkWorkSheet(bad, record), TDbError);
        EXPECT_TRUE(seen.empty()) << "visited before the text was known whole";
    }
}
