// The comma texts of an activity: built from the editor's rows and parsed back into them, and the
// plots-and-times text the local database builds.
#include "crop_records/activities/activitytexts.h"

#include "activitiesfixture.h"
#include "framework/db/dberror.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"

#include <QLocale>
#include <map>

using namespace Qt::StringLiterals;

namespace {
// Checks the comma texts in both directions: rows are built into a text, and the expected text is
// parsed into a fresh dataset and compared with the rows. The helpers choose the fields, the
// builder and the parser by Kind, so one table of cases covers sprays, pests and picks. Further
// tests cover the merging of time windows, conversion errors and the lookup of waiting days. The
// last ones let the database write the plots-and-times text and parse that.
enum class Kind { Spray, Pests, Pick };
using Row = std::map<QString, QVariant>;

// The editor's in-memory rows of each kind, with the fields the texts read and write.
std::unique_ptr<TDataSet> rowsOf(Kind kind)
{
    // The fields must all be added before CreateDataSet, which opens the dataset with the
    // structure it has by then.
    auto ds = std::make_unique<TDataSet>();
    switch (kind) {
    case Kind::Spray:
        ds->addField(u"Code"_s, ftInteger);
        ds->addField(u"Amount"_s, ftFloat);
        ds->addField(u"Aginst"_s, ftString, 50);
        // The waiting days are not part of the spray text; LoadSprayMaterials fills them from a
        // second dataset when it is given one.
        ds->addField(u"WaitingDays"_s, ftFloat);
        ds->addField(u"WaitingDaysLocal"_s, ftFloat);
        break;
    case Kind::Pests:
        ds->addField(u"SprayMetirialCode"_s, ftInteger);
        ds->addField(u"PestCode"_s, ftInteger);
        break;
    case Kind::Pick:
        ds->addField(u"FieldCode"_s, ftInteger);
        for (const QString& name : {u"BeginTime"_s, u"EndTime"_s, u"BeginTime2"_s, u"EndTime2"_s})
            ds->addField(name, ftTime);
        ds->addField(u"Amount"_s, ftFloat);
        ds->addField(u"Weight"_s, ftFloat);
        ds->addField(u"Quality"_s, ftString, 50);
        ds->addField(u"FromLineNo"_s, ftInteger);
        ds->addField(u"UntilLineNo"_s, ftInteger);
        ds->addField(u"Remarks"_s, ftString, 200);
        ds->addField(u"Dunams"_s, ftFloat);
        break;
    }
    ds->CreateDataSet();
    return ds;
}

// The cases are written with QTime, but a time field holds a TimeOfDay. Both fill and expectRows
// convert through here, so that the two sides compare as the same type; other values pass
// unchanged.
QVariant stored(const QVariant& v)
{
    return v.typeId() == QMetaType::QTime ? QVariant(TimeOfDay(v.toTime())) : v;
}

// A field that a row doesn't name is left unset, which is how a case gets a missing second window.
void fill(TDataSet& ds, const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        ds.Append();
        for (const auto& [name, value] : row)
            ds.FieldByName(name).setValue(stored(value));
        ds.Post();
    }
}

// Only a pick has an area to sum, so dunams keeps the caller's value for the other kinds.
QString build(Kind kind, TDataSet& ds, double& dunams)
{
    switch (kind) {
    case Kind::Spray: return BuildSprayMaterialsList(ds);
    case Kind::Pests: return BuildMaterialsAndPestsList(ds);
    case Kind::Pick: return BuildPickData(ds, dunams);
    }
    return {};
}

void parse(Kind kind, const QString& text, TDataSet& ds)
{
    switch (kind) {
    case Kind::Spray: LoadSprayMaterials(text, ds); break;
    case Kind::Pests: LoadMaterialsAndPests(text, ds); break;
    case Kind::Pick: LoadPickRows(text, ds); break;
    }
}

// The rows' values of the fields each expected row names; a pick row's area comes from its plot,
// not from the text.
void expectRows(TDataSet& ds, const std::vector<Row>& expected)
{
    // The count is checked first, since the loop would otherwise step past the last row. A failed
    // ASSERT leaves this helper, not the calling test.
    ASSERT_EQ(ds.RecordCount(), int(expected.size()));
    ds.First();
    for (const Row& row : expected) {
        // Only the named fields are compared, so an expected row may leave out what its test isn't
        // about.
        for (const auto& [name, value] : row) {
            if (name != u"Dunams"_s) {
                EXPECT_EQ(ds.FieldByName(name).value(), stored(value)) << qPrintable(name);
            }
        }
        ds.Next();
    }
}

const QTime t0600(6, 0), t0800(8, 0), t1400(14, 0), t1600(16, 0);
} // namespace

TEST(ActivityTexts, BuildAndParse)
{
    // A case with a refusal leaves text and parsed empty, because nothing is built. The trailing
    // members have defaults, so that a plain case can stop early.
    struct Case {
        const char* name;
        Kind kind;
        std::vector<Row> rows;       // built from
        QString text;                // built text, parsed back
        std::vector<Row> parsed;     // what parsing gives (empty: the rows themselves)
        int refusal = 0;             // the text raised instead of building
        double dunams = 0;
    };
    // This row builds "12,06:00:00,08:00:00,30,450,A,1,20,". That is nine fields, the last being
    // the empty remarks, so the closing comma belongs to the text.
    const Row pick12{{u"FieldCode"_s, 12}, {u"BeginTime"_s, t0600}, {u"EndTime"_s, t0800},
                     {u"Amount"_s, 30.0}, {u"Weight"_s, 450.0}, {u"Quality"_s, u"A"_s},
                     {u"FromLineNo"_s, 1}, {u"UntilLineNo"_s, 20}, {u"Remarks"_s, u""_s}, {u"Dunams"_s, 2.5}};
    // The row is taken by value, so pick12 stays as it is for the next case. Passing QVariant()
    // keeps the field's name with an empty value.
    const auto with = [](Row row, std::initializer_list<std::pair<const QString, QVariant>> changes) {
        for (const auto& [name, value] : changes)
            row[name] = value;
        return row;
    };
    // The second window becomes a second group of nine fields for the same plot. Its amount and
    // weight are 0, so the 30 and 450 are not counted twice, and parsing joins both groups into
    // one row again.
    const Row twoWindows = with(pick12, {{u"BeginTime2"_s, t1400}, {u"EndTime2"_s, t1600}});
    // A comma inside a value would shift all later fields, so it becomes a semicolon and stays one
    // after parsing: "A,B" comes back as "A;B". Areas are summed per row, 2.5 + 4.0 = 6.5. A begin
    // of 00:00 means no window: in the second window it is ignored even with an end of 16:00, in
    // the first it is refused. Missing pick or spray rows are refused, whereas missing pairs give
    // an empty text.
    const Case cases[] = {
        {"pick row with a second window", Kind::Pick, {twoWindows},
         u"12,06:00:00,08:00:00,30,450,A,1,20,,12,14:00:00,16:00:00,0,0,A,1,20,"_s, {}, 0, 2.5},
        {"two plots, the area summed, empty numbers stay empty", Kind::Pick,
         {pick12, with(pick12, {{u"FieldCode"_s, 15}, {u"Weight"_s, QVariant()}, {u"FromLineNo"_s, QVariant()},
                                {u"Amount"_s, 12.5}, {u"Dunams"_s, 4.0}})},
         u"12,06:00:00,08:00:00,30,450,A,1,20,,15,06:00:00,08:00:00,12.5,,A,,20,"_s, {}, 0, 6.5},
        {"a second window beginning 00:00 is ignored", Kind::Pick,
         {with(pick12, {{u"BeginTime2"_s, QTime(0, 0)}, {u"EndTime2"_s, t1600}})},
         u"12,06:00:00,08:00:00,30,450,A,1,20,"_s, {pick12}, 0, 2.5},
        {"commas in the quality and remarks", Kind::Pick,
         {with(pick12, {{u"Quality"_s, u"A,B"_s}, {u"Remarks"_s, u"wet, late"_s}})},
         u"12,06:00:00,08:00:00,30,450,A;B,1,20,wet; late"_s,
         {with(pick12, {{u"Quality"_s, u"A;B"_s}, {u"Remarks"_s, u"wet; late"_s}})}, 0, 2.5},
        {"begin at 00:00", Kind::Pick, {with(pick12, {{u"BeginTime"_s, QTime(0, 0)}})}, {}, {}, 922},
        {"begin not before the end", Kind::Pick, {with(pick12, {{u"EndTime"_s, t0600}})}, {}, {}, 922},
        {"end before begin", Kind::Pick, {with(pick12, {{u"BeginTime"_s, t1400}})}, {}, {}, 922},
        {"second window ending before it begins", Kind::Pick,
         {with(pick12, {{u"BeginTime2"_s, t1600}, {u"EndTime2"_s, t1400}})}, {}, {}, 922},
        {"second window without an end", Kind::Pick, {with(pick12, {{u"BeginTime2"_s, t1400}})}, {}, {}, 922},
        {"no pick rows", Kind::Pick, {}, {}, {}, 922},
        {"spray rows, a comma in the pest", Kind::Spray,
         {{{u"Code"_s, 31}, {u"Amount"_s, 1250.5}, {u"Aginst"_s, u"aphids, mites"_s}},
          {{u"Code"_s, 7}, {u"Amount"_s, 40.0}, {u"Aginst"_s, u""_s}}},
         u"31,1250.5,aphids; mites,7,40,"_s,
         {{{u"Code"_s, 31}, {u"Amount"_s, 1250.5}, {u"Aginst"_s, u"aphids; mites"_s}},
          {{u"Code"_s, 7}, {u"Amount"_s, 40.0}, {u"Aginst"_s, u""_s}}}},
        {"no spray rows", Kind::Spray, {}, {}, {}, 921},
        {"material and pest pairs", Kind::Pests,
         {{{u"SprayMetirialCode"_s, 31}, {u"PestCode"_s, 4}}, {{u"SprayMetirialCode"_s, 7}, {u"PestCode"_s, 12}}},
         u"31,4,7,12"_s, {}},
        {"no pairs: an empty text", Kind::Pests, {}, u""_s, {}},
    };
    // The user's locale writes decimal commas; the texts do not.
    const QLocale before;
    // Lang and the default locale belong to the whole process, so both are kept here and put back
    // after the loop for the tests that follow.
    const int lang = Lang;
    Lang = 2;
    // Under this locale 12.5 would print as "12,5" and split into two fields, so any use of the
    // default locale makes the comparison fail.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = rowsOf(c.kind);
        fill(*rows, c.rows);
        // The start value of -1 is no possible area, so a builder that forgets to set it is
        // noticed.
        double dunams = -1;
        bool focused = false;
        if (c.refusal) {
            try {
                // The pick builder is called directly because build has no way to pass the
                // callback that reports the row to be focused.
                if (c.kind == Kind::Pick)
                    BuildPickData(*rows, dunams, [&] { focused = true; });
                else
                    build(c.kind, *rows, dunams);
                // This is reached only when no exception came.
                ADD_FAILURE() << "built";
            } catch (const TDbError& e) {
                EXPECT_EQ(e.text(), LangText(c.refusal));
                // Without this check, a text number missing from the table could match an equally
                // empty message.
                EXPECT_FALSE(e.text().isEmpty());
            }
            // A refused pick must have called back before raising. A spray is given no callback,
            // so its flag stays false.
            EXPECT_EQ(focused, c.kind == Kind::Pick);
            continue;
        }
        EXPECT_EQ(build(c.kind, *rows, dunams), c.text);
        if (c.kind == Kind::Pick) {
            EXPECT_DOUBLE_EQ(dunams, c.dunams);
        }
        auto back = rowsOf(c.kind);
        // Parsing starts from the expected text and not from the built one, so a fault in the
        // builder can't hide one in the parser.
        parse(c.kind, c.text, *back);
        expectRows(*back, c.parsed.empty() ? c.rows : c.parsed);
    }
    QLocale::setDefault(before);
    Lang = lang;
}

// The plots and their windows: each window from the earliest begin to the latest end, a plot's
// second triple its second window, each plot once.
TEST(ActivityTexts, FieldsAndTimesParse)
{
    struct Case {
        const char* name;
        QString text;
        QString codes;
        QTime begin, end, begin2, end2;
    };
    const QTime zero(0, 0);
    // In the merged case the begins 06:00 and 07:00 give 06:00, and the ends 08:00 and 09:30 give
    // 09:30. The second windows 14:00-16:00 and 13:00-15:00 give 13:00-16:00 in the same way. A
    // window that is absent reads as 00:00 at both ends.
    const Case cases[] = {
        {"merged first windows", u"12,06:00:00,08:00:00,15,07:00:00,09:30:00"_s, u"12,15"_s, t0600,
         QTime(9, 30), zero, zero},
        {"second windows", u"12,06:00:00,08:00:00,12,14:00:00,16:00:00,15,07:00:00,09:00:00,15,13:00:00,15:00:00"_s,
         u"12,15"_s, t0600, QTime(9, 0), QTime(13, 0), t1600},
        {"a text without a comma gives nothing", u"12"_s, u""_s, zero, zero, zero, zero},
        {"empty", u""_s, u""_s, zero, zero, zero, zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldsAndTimes f = LoadFieldsAndTimes(c.text);
        EXPECT_EQ(f.fieldCodes, c.codes);
        EXPECT_EQ(f.beginTime, c.begin);
        EXPECT_EQ(f.endTime, c.end);
        EXPECT_EQ(f.beginTime2, c.begin2);
        EXPECT_EQ(f.endTime2, c.end2);
    }

    // Unreadable fields raise the standard conversion texts.
    const auto errorOf = [](const std::function<void()>& f) {
        // An empty string means that nothing was raised, which can't equal any of the messages
        // expected below.
        try {
            f();
        } catch (const TDbError& e) {
            return e.text();
        }
        return QString();
    };
    EXPECT_EQ(errorOf([] { LoadFieldsAndTimes(u"x1,06:00:00,08:00:00"_s); }), u"'x1' is not a valid integer value"_s);
    EXPECT_EQ(errorOf([] { LoadFieldsAndTimes(u"12,6 o'clock,08:00:00"_s); }), u"'6 o'clock' is not a valid time"_s);
    // The second field of a pair is converted as strictly as the first; a pest must be given by
    // its code.
    auto pairs = rowsOf(Kind::Pests);
    EXPECT_EQ(errorOf([&] { LoadMaterialsAndPests(u"3,mites"_s, *pairs); }), u"'mites' is not a valid integer value"_s);
}

// Loading pairs replaces those the editor held; a loaded material takes its waiting days from the
// spray load's row of that material.
TEST(ActivityTexts, LoadsReplacePairsAndLookUpWaitingDays)
{
    auto pairs = rowsOf(Kind::Pests);
    // The old pair has to be gone after the load: expectRows wants exactly one row, so adding to
    // the rows would fail.
    fill(*pairs, {{{u"SprayMetirialCode"_s, 1}, {u"PestCode"_s, 1}}});
    LoadMaterialsAndPests(u"31,4"_s, *pairs);
    expectRows(*pairs, {{{u"SprayMetirialCode"_s, 31}, {u"PestCode"_s, 4}}});

    TDataSet load;
    load.addField(u"SprayMetirialCode"_s, ftInteger);
    load.addField(u"WaitingDays"_s, ftFloat);
    load.addField(u"WaitingDaysLocal"_s, ftFloat);
    load.CreateDataSet();
    // The rows stand in the opposite order to the text. Matching by position would give material
    // 31 the 3 days of material 7 instead of its own 14.
    fill(load, {{{u"SprayMetirialCode"_s, 7}, {u"WaitingDays"_s, 3.0}, {u"WaitingDaysLocal"_s, 5.0}},
                {{u"SprayMetirialCode"_s, 31}, {u"WaitingDays"_s, 14.0}, {u"WaitingDaysLocal"_s, 21.0}}});
    auto spray = rowsOf(Kind::Spray);
    LoadSprayMaterials(u"31,1250.5,mites,7,40,"_s, *spray, &load);
    // The material's key is called Code here but SprayMetirialCode in the load, so the lookup has
    // to go from one name to the other.
    expectRows(*spray, {{{u"Code"_s, 31}, {u"WaitingDays"_s, 14.0}, {u"WaitingDaysLocal"_s, 21.0}},
                        {{u"Code"_s, 7}, {u"WaitingDays"_s, 3.0}, {u"WaitingDaysLocal"_s, 5.0}}});
}

// Adds two plots of user 5 to the database fixture, for tests that call the procedure building the
// text.
class FieldsAndTimesTest : public ActivitiesDbTest {
protected:
    void SetUp() override
    {
        ActivitiesDbTest::SetUp();
        // Taking the highest codes first gives a list that runs against code order, so a procedure
        // that sorted the plots would not reproduce it.
        m_plots = db().scalar(u"SELECT group_concat(Code, ',') FROM (SELECT Code FROM Fields WHERE UserCode = 5 "
                              "ORDER BY Code DESC LIMIT 2)"_s)
                      .toString();
    }
    QString m_plots;   // two plots of the user, the later first
};

// The database's text parses back into the plots and windows it was given.
TEST_F(FieldsAndTimesTest, BuiltByTheDatabaseAndParsedBack)
{
    const QStringList codes = m_plots.split(u',');
    // The size is asserted because both entries are used by index below.
    ASSERT_EQ(codes.size(), 2);
    // The times go in as the edits show them, without seconds, and come out with them. The text
    // finishes one plot, both windows, before it starts the next.
    const QString text = GetFieldsAndTimes(conn(), 5, m_plots, u"06:00"_s, u"08:00"_s, u"14:00"_s, u"16:30"_s);
    EXPECT_EQ(text, u"%1,06:00:00,08:00:00,%1,14:00:00,16:30:00,%2,06:00:00,08:00:00,%2,14:00:00,16:30:00"_s
                        .arg(codes[0], codes[1]));
    const FieldsAndTimes back = LoadFieldsAndTimes(text);
    // Each plot occurs twice in the text and must be listed once, in the order given.
    EXPECT_EQ(back.fieldCodes, m_plots);
    EXPECT_EQ(back.beginTime, t0600);
    EXPECT_EQ(back.endTime2, QTime(16, 30));

    // No second window when it begins at 00:00.
    EXPECT_EQ(GetFieldsAndTimes(conn(), 5, codes[0], u" 6:00"_s, u"08:00"_s, u"00:00"_s, u"00:00"_s),
              codes[0] + u",06:00:00,08:00:00"_s);
    // With no plots the result is an empty text and not a refusal, even though the first window is
    // 00:00 too.
    EXPECT_EQ(GetFieldsAndTimes(conn(), 5, u""_s, u"00:00"_s, u"00:00"_s, u"00:00"_s, u"00:00"_s), u""_s);
}

TEST_F(FieldsAndTimesTest, RefusalsRaiseTheirTexts)
{
    // Another user's plot: the procedure's own text.
    try {
        // The plots belong to user 5, so asking as user 6 must fail although the codes exist.
        GetFieldsAndTimes(conn(), 6, m_plots, u"06:00"_s, u"08:00"_s, u"00:00"_s, u"00:00"_s);
        ADD_FAILURE() << "no refusal";
    } catch (const TDbError& e) {
        EXPECT_TRUE(e.text().contains(u"was not found"_s)) << qPrintable(e.text());
    }
    // A blank time edit fails before the procedure runs.
    db().clearCalls();
    try {
        GetFieldsAndTimes(conn(), 5, m_plots, u"  :  "_s, u"08:00"_s, u"00:00"_s, u"00:00"_s);
        ADD_FAILURE() << "no refusal";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"'  :  ' is not a valid time"_s);
    }
    // The record of calls was cleared just before, so an empty one proves that the blank time was
    // caught before the database was asked.
    EXPECT_TRUE(db().calls().isEmpty());
}
