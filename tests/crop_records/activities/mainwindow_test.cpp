// The activity editor reached as a grower reaches it: the real main window on the local
// database, connected, its shortcut button, and the editor's own save.
#include "../mainwindowfixture.h"

#include "framework/texts/langstrings.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

class ActivityEditorFromTheMainWindow : public MainWindowTest {};

TEST_F(ActivityEditorFromTheMainWindow, TheShortcutOpensTheEditorMadeAtLoginAndItsSaveIsWritten)
{
    ScriptedQuestions& questions = m_questions;
    TMainFrm* const main = &frm();

    // The shortcut is shown after the login and opens the one editor, after its notice.
    QAction* shortcut = main->component(u"btnDiaryAdd"_s);
    ASSERT_TRUE(shortcut->isVisible());
    ASSERT_TRUE(shortcut->isEnabled()) << qPrintable(shortcut->toolTip());
    // Disconnecting frees the editor: it is watched, not held.
    QPointer<TDiaryWorkEditAddFrm> made = DiaryWorkEditAddFrm;
    ASSERT_NE(made, nullptr);
    shortcut->trigger();
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    EXPECT_EQ(DiaryWorkEditAddFrm, made.data());
    EXPECT_TRUE(made->isVisible());
    auto* alert = qobject_cast<TDesktopAlert*>(DesktopAlert.data());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->header(), LangText(545));

    // A general activity on plot 1 by worker 1, written through the editor's own save.
    TDiaryWorkEditAddFrm& editor = *made;
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '1'"_s).toInt();
    editor.StartNewActicvityActExecute(nullptr);
    questions.dialogHandler = [](QDialog& dialog) {
        EXPECT_TRUE(List1Frm->DS1()->Locate(u"Code"_s, 1));
        QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
        return dialog.result();
    };
    editor.edtOpCodeDblClick();
    editor.SetPickFields(QString::number(plot), u"1"_s, 2.5);
    editor.findChild<QLineEdit*>(u"edtBeginTime"_s)->setText(u"06:00"_s);
    editor.findChild<QLineEdit*>(u"edtEndTime"_s)->setText(u"08:00"_s);
    questions.dialogHandler = [](QDialog& dialog) {
        TDataSet& rows = List1Frm->Qry1();
        EXPECT_TRUE(rows.Locate(u"Code"_s, 1));
        rows.Edit();
        rows.FieldByName(u"Select"_s).setValue(true);
        rows.Post();
        QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
        return dialog.result();
    };
    editor.edtWorkersDblClick();
    editor.btnCommit()->click();
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Activities WHERE UserCode = 5 AND FieldOpCode = 1"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ActivityWorkers WHERE UserCode = 5 AND WorkerCode = 1"_s).toInt(), 1);

    // Disconnecting closes and frees the editor with the other screens; the next login makes
    // it anew.
    connectButton()->click();
    EXPECT_FALSE(Data->Conn1->Connected());
    EXPECT_TRUE(made.isNull());
    EXPECT_EQ(DiaryWorkEditAddFrm, nullptr);
    connectButton()->click();
    ASSERT_TRUE(Data->Conn1->Connected()) << qPrintable(questions.errors.join(u'\n'));
    EXPECT_NE(DiaryWorkEditAddFrm, nullptr);
}
