// The risk surveys on the demo grower's real local database: the demo account has last month's
// survey of the catalogue's first chapter (hygiene, five risks) with the levels found; the
// catalogue's second chapter has no survey of the account's.
#include "crop_records/register.h"
#include "crop_records/surveys/risksfrm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/forms/screenregistry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "support/growertest.h"
#include "support/typetext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Procedure names are compared as the call log holds them, with the ";1" suffix, so a name without
// it would match no recorded call.
const QString kNewSurvey = u"SP1010i_RisksHD;1"_s;
const QString kCopy = u"SP1010i_CopyRisksHD;1"_s;
const QString kNewRisk = u"SP1010i_RiskCategory;1"_s;
const QString kNewLine = u"SP1010i_manuallyRisksHD;1"_s;
} // namespace

// Runs the risk survey screen against the grower test database. SetUp registers the screens that
// open() later asks for by class name, and each test then reads three things side by side: the
// screen's data sets, the procedures logged in m_calls and the questions caught by m_questions.
// Tests that count calls or questions clear those logs first, so that only the step being checked
// is counted.
class RisksFrmTest : public GrowerTest {
protected:
    void SetUp() override
    {
        GrowerTest::SetUp();
        registerCropRecordsScreens(ScreenRegistry::instance());
    }
    void TearDown() override
    {
        // The screen goes before the base class tears down, since it was opened on that fixture's
        // connection. Deleting a null pointer does nothing, so a test that never got a screen ends
        // cleanly too.
        delete RisksFrm;
        GrowerTest::TearDown();
    }

    // The screen as its command opens it, on a chapter when one is given.
    TRisksFrm& open(int chapter = 0)
    {
        auto* frm = qobject_cast<TRisksFrm*>(ScreenRegistry::instance().single(u"TRisksFrm"_s, *data().Conn1));
        EXPECT_NE(frm, nullptr);
        frm->show();
        // Chapter 0 stands for no choice: the selector is left as the screen opens it, and the
        // survey data set stays closed until a chapter is set.
        if (chapter)
            frm->cmbChapters()->setKeyValue(chapter);
        return *frm;
    }
    // The default condition "1" is true for every row, so count(table) gives the whole table. Both
    // arguments are pasted into the statement as SQL text, so text values in a condition must
    // bring their own quotes.
    int count(const QString& table, const QString& where = u"1"_s)
    {
        return scalar(u"SELECT count(*) FROM %1 WHERE %2"_s.arg(table, where)).toInt();
    }
    // The lines of the survey shown: category code, level found, actions taken.
    static QStringList lines(TRisksFrm& frm)
    {
        QStringList out;
        TTvADODataSet& d = frm.DQry();
        for (int i = 0; i < d.RecordCount(); ++i) {
            // Rows are read by position through storeRowAt, without moving the current record, so
            // a test can list the lines and still check fields of the line it stood on. A null
            // level turns into 0 and a null text into nothing: a line of category 1 with nothing
            // filled in reads "1:0:".
            const int row = d.storeRowAt(i);
            out << u"%1:%2:%3"_s.arg(d.FieldByName(u"CategoryCode"_s).valueAtRow(row).toInt())
                       .arg(d.FieldByName(u"RiskLevelCode"_s).valueAtRow(row).toInt())
                       .arg(d.FieldByName(u"TakenActions"_s).valueAtRow(row).toString());
        }
        return out;
    }
    // A new line typed as far as its texts and levels.
    static void typeLine(TRisksFrm& frm, const QString& category, const QString& risk)
    {
        // Leaves the data set in insert state and does not post. The caller posts, which lets one
        // test expect success and another an exception from the same typed line. The basic level
        // (3) and the level found (2) differ, so a mix-up of the two would show.
        TTvADODataSet& d = frm.DQry();
        d.Append();
        d.FieldByName(u"LuCategory"_s).setValue(category);
        d.FieldByName(u"LuRisk"_s).setValue(risk);
        d.FieldByName(u"PreventActions"_s).setValue(u"מנעול ורשימת מורשים"_s);
        d.FieldByName(u"BasicRiskLevelCode"_s).setValue(3);
        d.FieldByName(u"RiskLevelCode"_s).setValue(2);
        d.FieldByName(u"TakenActions"_s).setValue(u"הותקן מנעול"_s);
        d.FieldByName(u"Remarks"_s).setValue(u"נבדק"_s);
    }

    // Stands in for the user: answers are set before the click that asks, questions and errors are
    // collected, and dialogHandler acts inside a dialog while it is open.
    ScriptedQuestions m_questions;
};

TEST_F(RisksFrmTest, ANewSurveyNeedsAChapterAndAYesThenShowsTheSurveyTheDatabaseMade)
{
    TRisksFrm& frm = open();
    EXPECT_FALSE(frm.HQry().Active());   // no chapter chosen: no survey read
    // Drops the calls made while opening, so the checks below see just what the button sent.
    m_calls.clear();
    frm.JvXPButton1()->click();
    EXPECT_EQ(m_questions.errors, QList<QString>{LangText(1760)});
    EXPECT_TRUE(m_questions.asked.isEmpty());
    EXPECT_TRUE(callsOf(kNewSurvey).isEmpty());

    frm.cmbChapters()->setKeyValue(1);
    ASSERT_EQ(frm.HQry().RecordCount(), 1);
    // The leading 01 in the pattern is literal text, so the result is the first of last month
    // whatever today is: on 15/03/2026 it gives 01/02/2026.
    EXPECT_EQ(frm.cmbRisks()->currentText(),
              QDate::currentDate().addMonths(-1).toString(u"01/MM/yyyy"_s));   // the demo's survey
    EXPECT_EQ(frm.DQry().RecordCount(), 5);
    struct Case {
        const char* name;
        int answer;
        int surveys;
    };
    // The cases share one screen and depend on their order. `surveys` is the count after the
    // click; as the demo has one survey already, surveys - 1 is also the number of insert calls: 0
    // after cancel, 1 after yes.
    const Case cases[] = {{"cancel", mrCancel, 1}, {"yes", mrYes, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        m_questions.asked.clear();
        m_questions.answer(c.answer);
        frm.JvXPButton1()->click();
        ASSERT_EQ(m_questions.asked.size(), 1);
        EXPECT_EQ(m_questions.asked[0].text, LangText(1761));
        EXPECT_EQ(m_questions.asked[0].buttons, mbYes | mbCancel);
        EXPECT_EQ(callsOf(kNewSurvey).size(), c.surveys - 1);
        EXPECT_EQ(frm.HQry().RecordCount(), c.surveys);
    }
    // The recorded call also carries the serial the database gave back, which is compared below
    // with the survey the screen moved to.
    const DbCallRecord made = lastCall(kNewSurvey);
    EXPECT_EQ(paramNames(made), (QStringList{u"@PLang"_s, u"@PUser"_s, u"@PPChapterCode"_s, u"@PSerial"_s,
                                             u"@PCopyLast"_s}));
    EXPECT_EQ(paramValue(made, u"@PPChapterCode"_s).toInt(), 1);
    EXPECT_EQ(paramValue(made, u"@PCopyLast"_s), QVariant(false));
    const int serial = paramValue(made, u"@PSerial"_s).toInt();
    EXPECT_EQ(serial, 2);
    // The selector is on the new survey, and its lines are the chapter's risks at their basic level.
    EXPECT_EQ(frm.HQry().FieldByName(u"UserSerial"_s).asInteger(), serial);
    // Selector and data set must point at the same survey; if only one of them moved, the user
    // would see the lines of one survey under the date of another.
    EXPECT_EQ(frm.cmbRisks()->currentIndex(), frm.HQry().currentIndex());
    EXPECT_EQ(lines(frm), (QStringList{u"1:0:"_s, u"2:0:"_s, u"3:0:"_s, u"4:0:"_s, u"5:0:"_s}));
    EXPECT_EQ(frm.DQry().FieldByName(u"MasterSerial"_s).asInteger(), serial);
    EXPECT_EQ(frm.DQry().FieldByName(u"LuBasicLavel"_s).asString(), u"גבוהה"_s);
    // The log was cleared at the start of the "yes" pass, so this covers that pass alone; a second
    // read of the lines would make it 2.
    EXPECT_EQ(callsOf(u"SP1010s_RisksHD;1"_s).size(), 1);   // the new survey's lines, read once
    // The single error is the one from the first click, made without a chapter.
    EXPECT_EQ(m_questions.errors.size(), 1) << qPrintable(m_questions.errors.join(u'\n'));
}

// The copy goes through a procedure of its own, which takes the serial of the survey to copy. In a
// chapter without surveys that serial is 0, and the result is the chapter's risks with no level
// found, like a new survey.
TEST_F(RisksFrmTest, ACopyTakesTheCurrentSurveysLinesAndFromAChapterWithoutSurveysSendsZero)
{
    TRisksFrm& frm = open();
    struct Case {
        const char* name;
        int chapter;
        int from;
        QStringList lines;
        QString performer;
    };
    // In the first case levels, actions and performer come over from survey 1; in the second there
    // is nothing to take, so levels read 0 and the performer is empty.
    const Case cases[] = {
        {"the demo's survey", 1, 1,
         {u"1:2:נשלחה בדיקת מים למעבדה, תוצאה תקינה"_s, u"2:1:מכלי מים חדשים בכל צוות"_s,
          u"3:2:עמדת רחצה ניידת הוצבה ליד החממות"_s, u"4:2:הוחלפו 40 ארגזים שבורים"_s, u"5:1:"_s},
         u"דני לוי"_s},
        {"no survey", 2, 0, {u"6:0:"_s, u"7:0:"_s, u"8:0:"_s, u"9:0:"_s, u"10:0:"_s}, u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm.cmbChapters()->setKeyValue(c.chapter);
        m_questions.asked.clear();
        m_questions.answer(mrYes);
        frm.JvXPButton2()->click();
        ASSERT_EQ(m_questions.asked.size(), 1);
        EXPECT_EQ(m_questions.asked[0].text, LangText(1761));
        const DbCallRecord copy = lastCall(kCopy);
        EXPECT_EQ(paramNames(copy), (QStringList{u"@PFromSerial"_s, u"@PLang"_s, u"@PUser"_s, u"@PPChapterCode"_s,
                                                 u"@PNewSerial"_s}));
        EXPECT_EQ(paramValue(copy, u"@PFromSerial"_s).toInt(), c.from);
        EXPECT_EQ(paramValue(copy, u"@PPChapterCode"_s).toInt(), c.chapter);
        EXPECT_EQ(frm.HQry().FieldByName(u"UserSerial"_s).value(), paramValue(copy, u"@PNewSerial"_s));
        // The date is not copied: the source survey is from last month, the copy is dated today.
        EXPECT_EQ(frm.HQry().FieldByName(u"ADate"_s).asDateTime().date(), QDate::currentDate());
        EXPECT_EQ(frm.HQry().FieldByName(u"Name"_s).asString(), c.performer);
        EXPECT_EQ(lines(frm), c.lines);
    }
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// One Post makes two calls in a fixed order. The risk is filed first because the line can be
// written only with the category and risk codes which that first call returns.
TEST_F(RisksFrmTest, ANewLineFilesItsRiskUnderTheChapterThenAddsTheLineWithTheCodesReturned)
{
    TRisksFrm& frm = open(1);
    m_calls.clear();
    typeLine(frm, u"מחסן דשנים"_s, u"כניסת ילדים למחסן"_s);
    frm.DQry().Post();

    // Keeps the insert procedures alone, in the order sent, so reads made in between do not
    // disturb the comparison.
    QStringList order;
    for (const DbCallRecord& call : m_calls)
        if (call.procedure.startsWith(u"SP1010i"_s))
            order << call.procedure;
    ASSERT_EQ(order, (QStringList{kNewRisk, kNewLine}));
    const DbCallRecord risk = lastCall(kNewRisk);
    EXPECT_EQ(paramNames(risk), (QStringList{u"@PLang"_s, u"@PUser"_s, u"@ChapterCode"_s, u"@PCategoryName"_s,
                                             u"@PRiskName"_s, u"@PBasicRiskLevelCode"_s, u"@PPreventActions"_s,
                                             u"@PRemarks"_s, u"@PCategoryCode"_s, u"@PRiskCode"_s}));
    EXPECT_EQ(paramValue(risk, u"@ChapterCode"_s).toInt(), 1);
    EXPECT_EQ(paramValue(risk, u"@PRiskName"_s).toString(), u"כניסת ילדים למחסן"_s);
    const DbCallRecord line = lastCall(kNewLine);
    EXPECT_EQ(paramNames(line), (QStringList{u"@PLang"_s, u"@PUser"_s, u"@PSerial"_s, u"@PCategoryCode"_s,
                                             u"@PRiskCode"_s, u"@PBasicRiskLevelCode"_s, u"@PRiskLevelCode"_s,
                                             u"@PTakenActions"_s, u"@PRemarks"_s}));
    EXPECT_EQ(paramValue(line, u"@PSerial"_s).toInt(), 1);
    for (const char* code : {"@PCategoryCode", "@PRiskCode"}) {
        // Codes given to the grower's own entries are 1000 or more, apart from the catalogue's low
        // ones, such as categories 1 to 10 seen in the copy test.
        EXPECT_GE(paramValue(risk, QString::fromLatin1(code)).toInt(), 1000) << code;
        EXPECT_EQ(paramValue(line, QString::fromLatin1(code)), paramValue(risk, QString::fromLatin1(code))) << code;
    }
    EXPECT_EQ(frm.DQry().FieldByName(u"RiskCode"_s).value(), paramValue(risk, u"@PRiskCode"_s));
    // The demo survey's five lines and the new one.
    EXPECT_EQ(count(u"RisksHD"_s, u"UserCode = 5 AND MasterSerial = 1"_s), 6);

    // The chapter has the risk now: the next survey starts with it.
    m_questions.answer(mrYes);
    frm.JvXPButton1()->click();
    ASSERT_EQ(frm.DQry().RecordCount(), 6);
    // The added risk comes after the chapter's five, so it is the last line of the new survey.
    frm.DQry().Last();
    EXPECT_EQ(frm.DQry().FieldByName(u"LuRisk"_s).asString(), u"כניסת ילדים למחסן"_s);
    EXPECT_EQ(frm.DQry().FieldByName(u"PreventActions"_s).asString(), u"מנעול ורשימת מורשים"_s);
    EXPECT_EQ(frm.DQry().FieldByName(u"BasicRiskLevelCode"_s).asInteger(), 3);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(RisksFrmTest, AFailingLineLeavesNoRiskBehindAndPostingAgainFilesItOnce)
{
    TRisksFrm& frm = open(1);
    const int categories = count(u"RiskCategories"_s), risks = count(u"Risks"_s);
    // Makes just the second of the two inserts fail. In SQLite, ABORT undoes the failing statement
    // but not earlier ones in the transaction, so unchanged counts below show that the post itself
    // rolled the new category and risk back.
    sql(u"CREATE TRIGGER NoLines BEFORE INSERT ON RisksHD BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s);
    typeLine(frm, u"מחסן"_s, u"דליפה"_s);
    EXPECT_THROW(frm.DQry().Post(), TDbError);
    EXPECT_EQ(count(u"RiskCategories"_s), categories);
    EXPECT_EQ(count(u"Risks"_s), risks);
    // The line stays in insert state with its typed values, which is why the second Post needs no
    // retyping. A risk code kept from the failed try would point at a row that no longer exists.
    EXPECT_EQ(frm.DQry().State(), dsInsert);
    EXPECT_TRUE(frm.DQry().FieldByName(u"RiskCode"_s).isNull());   // no code of a risk rolled back

    sql(u"DROP TRIGGER NoLines"_s);
    frm.DQry().Post();
    EXPECT_EQ(count(u"RiskCategories"_s), categories + 1);
    EXPECT_EQ(count(u"Risks"_s), risks + 1);
    EXPECT_EQ(count(u"RisksHD"_s, u"UserCode = 5 AND MasterSerial = 1"_s), 6);
}

TEST_F(RisksFrmTest, AnExistingLinesTextsCannotBeEditedAndItsUpdateChangesThatLineAlone)
{
    TRisksFrm& frm = open(1);
    TTvADODataSet& d = frm.DQry();
    ASSERT_TRUE(d.Locate(u"CategoryCode"_s, 2));
    auto* model = qobject_cast<TDataSetModel*>(frm.DGrid()->model());
    const int row = d.currentIndex();
    d.Edit();
    // The lock is checked twice, in the grid's model and on the field itself, because code can set
    // a field without passing through the grid. The data set is already in edit state, so that
    // state alone does not unlock these three.
    for (const char* field : {"LuCategory", "LuRisk", "PreventActions"}) {
        EXPECT_FALSE(model->flags(model->index(row, model->columnOf(QString::fromLatin1(field)))) & Qt::ItemIsEditable)
            << field;
        EXPECT_ANY_THROW(d.FieldByName(QString::fromLatin1(field)).setValue(u"x"_s)) << field;
    }
    EXPECT_TRUE(model->flags(model->index(row, model->columnOf(u"TakenActions"_s))) & Qt::ItemIsEditable);

    // The level found is picked from its list, titled 1778.
    frm.DGrid()->setCurrentIndex(model->index(row, model->columnOf(u"LuRiskLevel"_s)));
    QString title;
    // Runs while the pick list is open: it moves the list to level 3 and confirms, and the line
    // then shows that level's name.
    m_questions.dialogHandler = [&](QDialog& list) {
        title = list.windowTitle();
        EXPECT_TRUE(List1Frm->DS1()->Locate(u"Code"_s, 3));
        return int(mrOk);
    };
    QTest::keyClick(frm.DGrid(), Qt::Key_Return);
    EXPECT_EQ(title, LangText(1778));
    EXPECT_EQ(d.FieldByName(u"LuRiskLevel"_s).asString(), u"גבוהה"_s);
    d.FieldByName(u"TakenActions"_s).setValue(u"הוחלף מכל"_s);
    d.Post();
    const DbCallRecord update = lastCall(u"SP1010u_RisksHD;1"_s);
    EXPECT_EQ(paramNames(update), (QStringList{u"@PLang"_s, u"@PUser"_s, u"@PSerial"_s, u"@PCategoryCode"_s,
                                               u"@PBasicRiskCode"_s, u"@PRiskLevelCode"_s, u"@PTakenActions"_s,
                                               u"@PRemarks"_s}));
    EXPECT_EQ(paramValue(update, u"@PBasicRiskCode"_s).toInt(), 2);
    frm.btnRetryClick();   // the lists only
    // Going to another chapter and back loads the lines again, so the list below shows what was
    // stored. Only category 2 differs from the demo data: its level goes from 1 to 3 and its
    // action text is the new one.
    frm.cmbChapters()->setKeyValue(2);
    frm.cmbChapters()->setKeyValue(1);
    EXPECT_EQ(lines(frm), (QStringList{u"1:2:נשלחה בדיקת מים למעבדה, תוצאה תקינה"_s, u"2:3:הוחלף מכל"_s,
                                       u"3:2:עמדת רחצה ניידת הוצבה ליד החממות"_s, u"4:2:הוחלפו 40 ארגזים שבורים"_s,
                                       u"5:1:"_s}));

    // A new line's texts are typed.
    d.Append();
    for (const char* field : {"LuCategory", "LuRisk", "PreventActions"})
        EXPECT_NO_THROW(d.FieldByName(QString::fromLatin1(field)).setValue(u"חדש"_s)) << field;
    d.Cancel();
    // Cancelling the new line locks the texts again, so the lock follows the state of the data set
    // and is not lifted for good by one Append.
    EXPECT_TRUE(d.FieldByName(u"LuRisk"_s).readOnly());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(RisksFrmTest, AddSurveyInsertsANamedChapterOnlyAndRereadsTheChaptersEveryTime)
{
    TRisksFrm& frm = open(1);
    struct Case {
        const char* name;
        QString typed;
        int inserts;
        int chapters;
    };
    // Blanks count as no name, so the first two cases insert nothing and the count stays at 3. The
    // chapters are read again once in each case, even when nothing was inserted.
    const Case cases[] = {{"empty", u""_s, 0, 3}, {"blanks", u"   "_s, 0, 3}, {"a name", u"סקר מחסן"_s, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        frm.edtChaptersNew()->setText(c.typed);
        frm.sBitBtn1()->click();
        EXPECT_EQ(callsOf(u"SP1010i_RisksChapter;1"_s).size(), c.inserts);
        EXPECT_EQ(callsOf(u"SP1010s_RisksChapters;1"_s).size(), 1);
        EXPECT_EQ(frm.cmbChapters()->count(), c.chapters);
        EXPECT_EQ(frm.cmbChapters()->keyValue().toInt(), 1);   // the chosen chapter stays
        EXPECT_EQ(frm.edtChaptersNew()->text(), c.typed);
    }
    EXPECT_EQ(frm.cmbChapters()->itemText(3), u"סקר מחסן"_s);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// Surveys are made by the buttons, which need a chapter and a confirmation. The keys pressed on
// the header panel must not open an insert that goes round them, so the data set stays in browse
// state.
TEST_F(RisksFrmTest, TheInsertKeyAddsNoSurveyAndSaysNothing)
{
    TRisksFrm& frm = open(1);
    frm.HPanel()->setFocus();
    QTest::keyClick(frm.HPanel(), Qt::Key_Insert);
    QTest::keyClick(frm.HPanel(), Qt::Key_F2);
    EXPECT_EQ(frm.HQry().State(), dsBrowse);
    EXPECT_EQ(frm.HQry().RecordCount(), 1);
    EXPECT_TRUE(m_questions.asked.isEmpty());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(RisksFrmTest, TheLinesRemindOfAMissingPerformerWithoutRefusingAndTheSurveyIsWritten)
{
    TRisksFrm& frm = open(2);
    // Chapter 2 starts without a survey, so one is made first. Serials run per account and not per
    // chapter: the demo's survey in chapter 1 has serial 1, so this one is 2, as the final query
    // expects.
    m_questions.answer(mrYes);
    frm.JvXPButton1()->click();
    m_questions.asked.clear();
    frm.DGridEnter();
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, LangText(1779));
    // OK is the only button: the user is reminded and cannot be held back by the answer.
    EXPECT_EQ(m_questions.asked[0].buttons, mbOK);

    typeText(frm.DBEdit1(), u"יוסי"_s);
    m_questions.asked.clear();
    frm.DGridEnter();   // posts the survey
    EXPECT_TRUE(m_questions.asked.isEmpty());
    const DbCallRecord update = lastCall(u"SP1010u_RisksH;1"_s);
    EXPECT_EQ(paramNames(update), (QStringList{u"@PLang"_s, u"@PUser"_s, u"@PSerial"_s, u"@PChapterCode"_s,
                                               u"@PADate"_s, u"@PName"_s, u"@PManagerName"_s, u"@PRemarks"_s}));
    EXPECT_EQ(scalar(u"SELECT Name FROM RisksH WHERE UserCode = 5 AND UserSerial = 2"_s).toString(), u"יוסי"_s);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(RisksFrmTest, DeletingASurveyAsksOnceAndDeletesItsLinesBeforeIt)
{
    TRisksFrm& frm = open(1);
    m_calls.clear();
    m_questions.answer(mrYes);
    frm.HQry().Delete();
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, LangText(755));
    QStringList order;
    for (const DbCallRecord& call : m_calls)
        if (call.procedure.startsWith(u"SP1010d"_s))
            order << call.procedure;
    // QStringList(5, name) is a list of five equal entries, one for each line of the demo survey;
    // the survey itself follows as the sixth call. A single question covers all six deletions.
    EXPECT_EQ(order, (QStringList(5, u"SP1010d_RisksHD;1"_s) << u"SP1010d_RisksH;1"_s));
    EXPECT_EQ(count(u"RisksH"_s, u"UserCode = 5"_s), 0);
    EXPECT_EQ(count(u"RisksHD"_s, u"UserCode = 5"_s), 0);
    EXPECT_EQ(count(u"Risks"_s), 15);   // the risks stay filed under their chapters
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(RisksFrmTest, InEnglishTheScreenAndItsListsSpeakEnglish)
{
    // The language is switched before the screen is created, so that its captions, lists and
    // column titles are all built in English.
    logIn(2);
    TRisksFrm& frm = open(1);
    EXPECT_EQ(frm.windowTitle(), u"Risks Surveys"_s);
    EXPECT_EQ(frm.cmbChapters()->currentText(), u"Hygiene at harvest and packing"_s);
    EXPECT_EQ(frm.JvXPButton1()->text(), u"New survery"_s);
    QStringList titles;
    auto* model = frm.DGrid()->model();
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{u"Category"_s, u"Risk Description"_s, u"Prevent Actions"_s, u"Risk Level"_s,
                                   u"Actual Risk Level"_s, u"Taken Actions"_s, u"Remarks"_s}));
    EXPECT_EQ(frm.DQry().FieldByName(u"LuRisk"_s).asString(),
              u"Contaminated washing or irrigation water touching the produce"_s);
    // The text box follows the current line, which after opening is the chapter's first, the same
    // line whose risk and level are checked around it.
    EXPECT_EQ(frm.findChild<QPlainTextEdit*>(u"preventActionsText"_s)->toPlainText(),
              u"A microbial test of the water twice a season"_s);
    EXPECT_EQ(frm.DQry().FieldByName(u"LuRiskLevel"_s).asString(), u"Medium"_s);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
