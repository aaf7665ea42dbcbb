// The entry-note import wizard on KVR's notes in the pallets buffer: the year's new notes found
// (one already a delivery note, one of the year before, one of another marketer), a year that is
// no number refused before anything is asked, and the marketer's client made once.
#include "../packhouse/packhousefixture.h"

#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

// Drives the wizard through its own buttons over seeded buffer rows, then checks the page state,
// the recorded procedure calls and the Clients table. Each test opens the form with wizard(), and
// search() takes it as far as the search result; the later pages are reached with BtnNext from
// there.
class MarketerPalletsImportFrmTest : public PackhouseTest {
protected:
    void SetUp() override
    {
        PackhouseTest::SetUp();
        // Notes A1-A4 of this year's spring (A4 is delivery note 1 of KVR's client already), B1 of
        // last year's, and C1 of another marketer.
        sql(uR"sql(
INSERT INTO QuorvanePalletsBuffer (UserCode, COMPANY, CURDATE, DOCNO, ACTNAME, SERIAL, PART, PARTNAME, PARTDES)
VALUES (5, 104, '2026-03-02 00:00:00', 'A1', 'P', '1', 5102, 'avocado', ''),
       (5, 104, '2026-03-03 00:00:00', 'A1', 'P', '2', 5102, 'avocado', ''),
       (5, 104, '2026-04-14 00:00:00', 'A2', 'P', '3', 5103, 'mango', ''),
       (5, 104, '2026-05-10 00:00:00', 'A3', 'P', '4', 5103, 'mango', ''),
       (5, 104, '2026-05-11 00:00:00', 'A4', 'P', '5', 5103, 'mango', ''),
       (5, 104, '2025-12-30 00:00:00', 'B1', 'P', '6', 5102, 'avocado', ''),
       (5, 103, '2026-04-01 00:00:00', 'C1', 'P', '7', 301, 'orange', '');
INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, CardType, ExtNo, MarketerCode, Import)
VALUES (5, 1, 1, 1, '2026-05-11 00:00:00', 1, 'A4', 104, 1);
)sql"_s);
    }

    // The marketer has to be set before FormShow, which is called here by hand; the tests read the
    // form's labels and pages straight after it.
    TMarketerPalletsImportFrm& wizard(int marketer = 104)
    {
        auto& frm = screen<TMarketerPalletsImportFrm>(u"TMarketerPalletsImportFrm"_s);
        frm.MarketerCode = marketer;
        frm.FormShow();
        return frm;
    }
    // To the search page, the search made for a year.
    void search(TMarketerPalletsImportFrm& frm, const QString& year)
    {
        // Steps forward only from the first page, so repeated searches stay on the search page. It
        // doesn't come back from a later page.
        if (frm.Pages()->currentIndex() == 0)
            frm.BtnNext()->click();
        frm.edtYear()->setText(year);
        frm.BitBtn1()->click();
    }

    ScriptedQuestions m_questions;
};

TEST_F(MarketerPalletsImportFrmTest, TheSearchCountsTheYearsNewNotesAndOnlyThenLetsTheUserOn)
{
    TMarketerPalletsImportFrm& frm = wizard();
    EXPECT_EQ(frm.lblMarketer()->text(), u"KVR"_s);
    frm.BtnNext()->click();
    // The default year follows the clock while the seeded notes have fixed dates, so the searches
    // below type their year in.
    EXPECT_EQ(frm.edtYear()->text(), QString::number(QDate::currentDate().year()));
    EXPECT_FALSE(frm.BtnNext()->isEnabled());
    EXPECT_TRUE(frm.lblMsg1()->isHidden());

    struct Case {
        const char* year;
        int notes;            // -1: refused before any call
        QDate from, to;
    };
    // For 2026, A1 has two rows but counts once, and with A2 and A3 that makes 3. A4 is left out,
    // so the range ends on 10 May and not on 11 May. 2025 finds only B1, so both dates are the
    // same day. "abc" follows a successful search, so its checks also show that the earlier result
    // is cleared away.
    const Case cases[] = {
        {"2026", 3, {2026, 3, 2}, {2026, 5, 10}},
        {"2024", 0, {}, {}},
        {"2025", 1, {2025, 12, 30}, {2025, 12, 30}},
        {"abc", -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        // Calls and errors are emptied for each case, so the checks below see this search alone.
        m_calls.clear();
        m_questions.errors.clear();
        search(frm, QString::fromLatin1(c.year));
        EXPECT_EQ(frm.BtnNext()->isEnabled(), c.notes > 0);
        // isHidden reads the widget's own flag, so the check holds even if its window isn't on
        // screen.
        EXPECT_EQ(frm.FromDate()->isHidden(), c.notes <= 0);
        if (c.notes < 0) {
            EXPECT_TRUE(m_calls.isEmpty());
            EXPECT_EQ(m_questions.errors, QList<QString>({LangText(6490).arg(u"abc"_s)}));
            EXPECT_TRUE(frm.lblMsg1()->isHidden());
            continue;
        }
        const DbCallRecord call = lastCall(u"X251s_ImportPallets1;1"_s);
        EXPECT_EQ(paramNames(call), QStringList({u"@PMarketer"_s, u"@PUser"_s, u"@PYear"_s, u"@PFromDate"_s,
                                                 u"@PToDate"_s, u"@PCounter"_s}));
        EXPECT_EQ(paramValue(call, u"@PMarketer"_s).toInt(), 104);
        EXPECT_FALSE(frm.lblMsg1()->isHidden());
        EXPECT_EQ(frm.lblMsg1()->text(), c.notes ? LangText(6478).arg(c.notes) : LangText(6479));
        if (c.notes > 0) {
            EXPECT_EQ(frm.FromDate()->date(), c.from);
            EXPECT_EQ(frm.ToDate()->date(), c.to);
        }
    }
}

TEST_F(MarketerPalletsImportFrmTest, TheMarketersClientIsMadeOnceAndFinishCloses)
{
    // Unlinks all the user's clients from marketers, so the wizard finds none for KVR and has to
    // make one.
    sql(u"UPDATE Clients SET MarketerCode = 0 WHERE UserCode = 5"_s);
    TMarketerPalletsImportFrm& frm = wizard();
    search(frm, u"2026"_s);
    frm.BtnNext()->click();
    ASSERT_EQ(frm.Pages()->currentIndex(), 2);
    // Each pass ends by going back and forward again, so the second checks a re-entered page.
    // m_calls isn't cleared between them: a count still at 1 means the return made no second
    // client. The loop leaves the wizard on page 2.
    for (int entry = 1; entry <= 2; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(callsOf(u"X253i_MarketerAsClient;1"_s).size(), 1);
        // The names are joined, so a duplicate client would show up as "KVR,KVR".
        EXPECT_EQ(scalar(u"SELECT group_concat(Name) FROM Clients WHERE UserCode = 5 AND MarketerCode = 104"_s).toString(),
                  u"KVR"_s);
        EXPECT_EQ(frm.CmbClients()->keyValue(),
                  scalar(u"SELECT UserSerial FROM Clients WHERE UserCode = 5 AND MarketerCode = 104"_s));
        EXPECT_FALSE(frm.CmbClients()->isHidden());
        EXPECT_EQ(frm.lblMsgClient()->text(), LangText(6483));
        EXPECT_TRUE(frm.BtnNext()->isEnabled());
        frm.BtnPerior()->click();
        frm.BtnNext()->click();
    }
    EXPECT_EQ(paramNames(lastCall(u"X253i_MarketerAsClient;1"_s)), QStringList({u"@PUser"_s, u"@PMarketer"_s}));
    EXPECT_EQ(paramNames(lastCall(u"X252s_ClientsPerMarketer;1"_s)), QStringList({u"@PMarketer"_s, u"@PUser"_s}));

    frm.BtnNext()->click();
    EXPECT_EQ(frm.Pages()->currentIndex(), 3);
    EXPECT_FALSE(frm.BtnNext()->isEnabled());
    ASSERT_FALSE(frm.BtnEnd()->isHidden());
    frm.BtnEnd()->click();
    // Deferred deletion waits for an event loop, which the test doesn't run, so it is forced here.
    // After this frm refers to a destroyed form and must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MarketerPalletsImportFrm, nullptr);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// The Clients rows stay as the fixture made them, with one already linked to marketer 104. Its own
// name is offered, not the marketer's, and the count stays at 1.
TEST_F(MarketerPalletsImportFrmTest, AClientThatStandsForTheMarketerIsOfferedAsItIs)
{
    TMarketerPalletsImportFrm& frm = wizard();
    search(frm, u"2026"_s);
    frm.BtnNext()->click();
    EXPECT_TRUE(callsOf(u"X253i_MarketerAsClient;1"_s).isEmpty());
    EXPECT_EQ(frm.CmbClients()->currentText(), u"KVR שיווק תוצרת חקלאית"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Clients WHERE UserCode = 5 AND MarketerCode = 104"_s).toInt(), 1);
}
