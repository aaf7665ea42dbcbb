/*
 * Checks the text form of date-times in XML and the loading of XML into a dataset. Loading goes by
 * childless nodes: each gives its value to the field named like the element around it, at whatever
 * depth, and a field that already has a value in the current record starts a new one. The results
 * are compared as lines of text made by records, which also shows the last record while it is
 * still unposted.
 */
#include "framework/db/dataset.h"
#include "framework/db/dberror.h"
#include "framework/utils/xmlutils.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QDateTime leapMoment(QDate(2024, 2, 29), QTime(23, 59, 58));

// Fields A (text), B (integer), D (date-time) and Item, the name of the row elements.
void makeDataSet(TDataSet& ds)
{
    ds.addField(u"A"_s, ftWideString, 20);
    ds.addField(u"B"_s, ftInteger);
    ds.addField(u"D"_s, ftDateTime);
    ds.addField(u"Item"_s, ftWideString, 20);
    ds.CreateDataSet();
}

// Every record as "A|B|D|Item", "-" for null, read without moving the cursor.
QStringList records(const TDataSet& ds)
{
    QStringList result;
    for (int i = 0; i < ds.RecordCount(); ++i) {
        QStringList values;
        for (int f = 0; f < ds.fieldCount(); ++f) {
            const QVariant v = ds.field(f).valueAtRow(ds.storeRowAt(i));
            // Date-times are written by the function that the first test checks, so a fault there
            // shows up in the loading tests too.
            values << (v.isNull() ? u"-"_s
                       : v.typeId() == QMetaType::QDateTime ? DateTimeToXmlString(v.toDateTime())
                                                            : v.toString());
        }
        result << values.join(u'|');
    }
    return result;
}
} // namespace

TEST(XmlUtils, DateTimeTextRoundTrips)
{
    EXPECT_EQ(DateTimeToXmlString(leapMoment), u"2024-02-29T23:59:58"_s);
    // Milliseconds are dropped, not rounded: 5.999 seconds stay 05.
    EXPECT_EQ(DateTimeToXmlString(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 999))),
              u"2025-01-02T03:04:05"_s);
    EXPECT_EQ(XmlStringToDateTime(DateTimeToXmlString(leapMoment)), leapMoment);
    // Only the fixed places count: separators are not checked and the rest is ignored.
    EXPECT_EQ(XmlStringToDateTime(u"2024-02-29T23:59:58.75+02:00"_s), leapMoment);
    EXPECT_EQ(XmlStringToDateTime(u"2024/02/29 23:59:58"_s), leapMoment);
}

TEST(XmlUtils, MalformedDateTimeTextIsAnError)
{
    // Most of these have the right length and one wrong part: a day, month, year or time out of
    // range, or a space, sign or foreign digit where a plain digit must stand. Hour 24 and second
    // 60 are refused too.
    const QString cases[] = {
        QString(),
        u"2024-02-29T23:59:5"_s,    // one short
        u"2024-02-30T00:00:00"_s,
        u"2023-02-29T00:00:00"_s,
        u"2024-13-01T00:00:00"_s,
        u"0000-01-01T00:00:00"_s,
        u"2024-01-01T24:00:00"_s,
        u"2024-01-01T23:60:00"_s,
        u"2024-01-01T23:59:60"_s,
        u"202a-01-01T00:00:00"_s,
        u"2024-01-01T 1:00:00"_s,
        u"+024-01-01T00:00:00"_s,
        u"2024-\u0661\u0662-01T00:00:00"_s,   // other digits
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        try {
            XmlStringToDateTime(text);
            ADD_FAILURE() << "no error";
        } catch (const TDbError& e) {
            EXPECT_EQ(e.text(), u"'%1' is not a valid date and time"_s.arg(text));
        }
    }
}

TEST(XmlUtils, LoadAppendsRecordsAndLeavesTheLastUnposted)
{
    TDataSet ds;
    makeDataSet(ds);
    // A record from before the load shows that loading adds to the dataset and does not replace
    // its content.
    ds.Append();
    ds.FieldByName(u"A"_s).setValue(u"old"_s);
    ds.Post();
    ds.Tag = 7;
    QList<int> tagsSeen;
    // Tag is -1 while records are loaded, so a handler can tell them from records the user adds.
    // It is back at 7 afterwards.
    ds.OnNewRecord = [&](TDataSet& d) { tagsSeen << d.Tag; };

    // The second A finds its field filled, so the first loaded record is posted and a new one
    // begun. Nothing follows to post that one, so the dataset stays in insert state.
    LoadXMLIntoDataSet(ds, u"<rows><row><A>אלף</A><B>1</B><D>2024-02-29T23:59:58</D></row>"
                           "<row><A>bet</A><B>2</B></row></rows>"_s);

    EXPECT_EQ(records(ds), QStringList({u"old|-|-|-"_s, u"אלף|1|2024-02-29T23:59:58|-"_s, u"bet|2|-|-"_s}));
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.Tag, 7);
    EXPECT_EQ(tagsSeen, QList<int>({-1, -1}));
    EXPECT_EQ(ds.FieldByName(u"D"_s).asDateTime(), QDateTime());
}

TEST(XmlUtils, LoadTakesEachChildlessNode)
{
    struct Case { const char* name; QString xml; QStringList records; };
    // "nested deeper" gives two records because the second A meets a filled field, not because it
    // stands at another depth. In the last case 999 elements around A make 1000 levels, the most
    // that is accepted. Input with nothing to load adds no record and is no error.
    const Case cases[] = {
        {"pretty-printed", u"<rows>\n  <row>\n    <A>x</A>\n    <B> 5 </B>\n  </row>\n</rows>"_s,
         {u"x|5|-|-"_s}},
        // <B/> has no children itself, so its parent, the row element, takes the value.
        {"empty element", u"<rows><Item><A>1</A><B/></Item></rows>"_s, {u"1|-|-|"_s}},
        {"unknown elements and comments", u"<rows><!-- c --><row><X>1</X><A>x</A><Y/></row></rows>"_s,
         {u"x|-|-|-"_s}},
        {"a value that does not fit is skipped",
         u"<rows><row><B>abc</B><D>yesterday</D><A>x</A></row></rows>"_s, {u"x|-|-|-"_s}},
        {"a repeated field starts a record", u"<rows><row><A>1</A><A>2</A></row></rows>"_s,
         {u"1|-|-|-"_s, u"2|-|-|-"_s}},
        {"CDATA", u"<rows><row><A><![CDATA[a<b]]></A></row></rows>"_s, {u"a<b|-|-|-"_s}},
        {"nested deeper", u"<r><s><t><A>1</A></t></s><A>2</A></r>"_s, {u"1|-|-|-"_s, u"2|-|-|-"_s}},
        {"attributes are no nodes", u"<rows><row A=\"1\"><B>2</B></row></rows>"_s, {u"-|2|-|-"_s}},
        {"nothing for the dataset", u"<rows/>"_s, {}},
        {"nested as deep as allowed", u"<r>"_s.repeated(999) + u"<A>1</A>"_s + u"</r>"_s.repeated(999),
         {u"1|-|-|-"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDataSet ds;
        makeDataSet(ds);
        LoadXMLIntoDataSet(ds, c.xml);
        EXPECT_EQ(records(ds), c.records);
    }
}

TEST(XmlUtils, RefusedXmlLeavesTheDataSetAsItWas)
{
    // Several of these hold a complete A before the fault, so a record kept from the part already
    // read would show in the count below. The last one has 1001 levels, one more than allowed.
    const QString cases[] = {
        QString(),
        u"not xml"_s,
        u"<rows><row><A>1</A></row>"_s,
        u"<rows><row><A>1</A><B>2</A></row></rows>"_s,
        u"<rows><row><A>1</A></row></rows><more/>"_s,
        u"<r>"_s.repeated(1000) + u"<A>1</A>"_s + u"</r>"_s.repeated(1000),   // too deep
    };
    for (const QString& xml : cases) {
        SCOPED_TRACE(xml.toStdString());
        TDataSet ds;
        makeDataSet(ds);
        // Neither the -1 used while loading nor zero, so a Tag that was not put back would be
        // seen.
        ds.Tag = 3;
        try {
            LoadXMLIntoDataSet(ds, xml);
            ADD_FAILURE() << "no error";
        } catch (const TDbError& e) {
            EXPECT_TRUE(e.text().contains(u"line"_s)) << e.what();
        }
        EXPECT_EQ(ds.RecordCount(), 0);
        EXPECT_EQ(ds.State(), dsBrowse);
        EXPECT_EQ(ds.Tag, 3);
    }
}
