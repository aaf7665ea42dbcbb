// The seasons list on the real local database: the current season and a season with plots
// refused, a new season taking its code, and the map address of a season's file.
#include "shell/seasons/seasonsfrm.h"

#include "framework/db/datasetmodel.h"
#include "framework/settings/installation.h"
#include "framework/texts/langstrings.h"
#include "services/onlineservices/vornservicesvs.h"
#include "support/tempsettings.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QTableView>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {
class SeasonsFrmTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Lang = 1;
        conn().Open();
        db().exec(uR"sql(
INSERT INTO Users (UserCode, UserId, PasswordHash, Name) VALUES (7, 'grower', 'pbkdf2$1$00$00', 'משק');
INSERT INTO Seasons (UserCode, Code, Name, BeginDate, EndDate, LocationFile) VALUES
    (7, 2025, 'עונת 2025', '2025-01-01 00:00:00', '2025-12-31 00:00:00', NULL),
    (7, 2026, 'עונת 2026', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 'מפה 1&2.kmz'),
    (7, 2027, 'עונת 2027', '2027-01-01 00:00:00', '2027-12-31 00:00:00', NULL);
INSERT INTO Fields (UserCode, AYear, FieldNo) VALUES (7, 2025, '1');
)sql"_s);
        m_frm.UserCode = 7;
        m_frm.AYear = 2026;
        m_screen = std::make_unique<TSeasonsFrm>(conn());
        m_screen->ensureCreated();
        db().clearCalls();
    }
    void TearDown() override
    {
        m_screen.reset();
        DatabaseTest::TearDown();
    }
    TTvADODataSet& rows() { return *m_screen->DS1(); }
    int seasons() { return db().scalar(u"SELECT count(*) FROM Seasons WHERE UserCode = 7"_s).toInt(); }

    TempSettings m_settings;
    TestMainFrm m_frm;
    ScriptedQuestions m_questions;
    RecordingOpener m_opener;
    std::unique_ptr<TSeasonsFrm> m_screen;
};
} // namespace

TEST_F(SeasonsFrmTest, DeletesRefuseTheCurrentSeasonAndSeasonsWithPlots)
{
    struct Case { const char* name; int code; bool deleted; QString asked; QString error; bool called; };
    const Case cases[] = {
        {"the season in use", 2026, false, LangText(2215), {}, false},
        {"a season with plots", 2025, false, {}, u"לא ניתן למחוק עונה שיש בה חלקות"_s, true},
        {"a free season", 2027, true, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.asked.clear();
        m_questions.errors.clear();
        db().clearCalls();
        const int before = seasons();
        ASSERT_TRUE(rows().Locate(u"Code"_s, c.code));
        m_questions.answer(mrYes);   // the grid's own "delete the line?"
        runGuarded([&] { m_screen->Deleteline1Click(); });
        EXPECT_EQ(seasons(), c.deleted ? before - 1 : before);
        EXPECT_EQ(rows().Locate(u"Code"_s, c.code), !c.deleted);
        const bool called = std::any_of(db().calls().begin(), db().calls().end(),
                                        [](const DbCallRecord& r) { return r.procedure == u"SP1000d_Seasons;1"_s; });
        EXPECT_EQ(called, c.called);
        if (!c.asked.isEmpty()) {
            ASSERT_EQ(m_questions.asked.size(), 2);
            EXPECT_EQ(m_questions.asked.last().text, c.asked);
            EXPECT_EQ(m_questions.asked.last().type, mtError);
            EXPECT_EQ(m_questions.asked.last().buttons, mbOK);
        }
        EXPECT_EQ(m_questions.errors.value(0), c.error);
    }
}

TEST_F(SeasonsFrmTest, ANewSeasonTakesItsCodeSoItCanBeEditedAtOnce)
{
    m_frm.UserCode = 7;
    rows().Append();
    rows().FieldByName(u"UserCode"_s).setValue(99);   // the account posts, whatever the row shows
    rows().FieldByName(u"Name"_s).setValue(u"עונת 2091"_s);
    rows().FieldByName(u"BeginDate"_s).setValue(QDateTime(QDate(2091, 1, 1), QTime(0, 0)));
    rows().FieldByName(u"EndDate"_s).setValue(QDateTime(QDate(2091, 12, 31), QTime(0, 0)));
    rows().Post();
    EXPECT_EQ(rows().FieldByName(u"Code"_s).asInteger(), 2091);
    rows().Edit();
    rows().FieldByName(u"Name"_s).setValue(u"עונת 2091/92"_s);
    rows().Post();
    EXPECT_EQ(db().scalar(u"SELECT Name FROM Seasons WHERE UserCode = 7 AND Code = 2091"_s).toString(), u"עונת 2091/92"_s);
    const DbCallRecord& update = db().calls().last();
    ASSERT_EQ(update.procedure, u"SP1000u_Seasons;1"_s);
    QStringList names;
    for (const DbParam& p : update.params)
        names << p.name;
    EXPECT_EQ(names.join(u' '), u"@PUser @PCode @PName @PBeginDate @PEndDate"_s);
    EXPECT_EQ(update.params[1].value.toInt(), 2091);
    EXPECT_EQ(db().calls().first().params[0].value.toInt(), 7);
}

TEST_F(SeasonsFrmTest, TheMapCellOpensTheMapOfTheSeasonsFile)
{
    Installation::setValue(QString::fromLatin1(kVornServicesVSHostSetting), u"https://files.example/"_s);
    QTableView& grid = *m_screen->dbGrid1();
    const int mapColumn = m_screen->gridModel()->columnOf(u"HasMap"_s);
    ASSERT_GE(mapColumn, 0);
    for (const int code : {2025, 2026}) {
        ASSERT_TRUE(rows().Locate(u"Code"_s, code));
        grid.setCurrentIndex(m_screen->gridModel()->index(rows().currentIndex(), mapColumn));
        m_screen->dbGrid1EditButtonClick();
    }
    ASSERT_EQ(m_opener.opened.size(), 1);   // the season without a map opens nothing
    const QUrl& url = m_opener.opened.first();
    EXPECT_EQ(url.host(), u"maps.google.com"_s);
    const QString q = QUrlQuery(url).queryItemValue(u"q"_s, QUrl::FullyDecoded);
    EXPECT_EQ(q, u"https://files.example/UsersFiles/"_s + QString::fromLatin1(QUrl::toPercentEncoding(u"מפה 1&2.kmz"_s)));
    EXPECT_EQ(QUrl(q).fileName(), u"מפה 1&2.kmz"_s);
}
