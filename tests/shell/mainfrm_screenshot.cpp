// Draws the connected main window into a PNG, to look at: mainfrm_screenshot LANG OUT.png [SKIN]
// Runs on a demo account in a temp database and temp settings; shows nothing modal.
#include "shell/mainfrm.h"

#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "framework/ui/questions.h"
#include "support/tempsettings.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// Logs a demo account in and saves pictures of the window before and after, plus the welcome alert
// if there is one. The account, its season and the profile settings are written before the data
// module and the window exist, because the window reads its profile at start-up. Silent answers
// for the whole run so that nothing waits for a user: questions get OK, dialogs are rejected and
// errors go to stderr.
struct Silent final : QuestionSeam {
    int ask(const Question&) override { return mrOk; }
    void showError(const QString& text, const QString&) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    int execDialog(QDialog&) override { return QDialog::Rejected; }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: mainfrm_screenshot LANG OUT.png [SKIN]\n");
        return 2;
    }
    Silent silent;
    setQuestions(&silent);
    TempSettings settings;
    QTemporaryDir data;
    LocalProvider::setDataFolder(data.path());
    {
        // The block ends the admin connection before the window opens one of its own.
        TTvADOConnection admin;
        admin.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
        TTvADOStoredProc create(admin, u"VornLocal_CreateAccount;1"_s);
        create.addParam(u"@PUser"_s, ftInteger, pdInput, 3);
        create.addParam(u"@PId"_s, ftString, pdInput, u"farm"_s, 50);
        create.addParam(u"@PPass"_s, ftString, pdInput, u"demo-pass"_s, 50);
        create.addParam(u"@PName"_s, ftString, pdInput, u"משק הדר"_s, 100);
        create.ExecProc();
        TTvADOStoredProc season(admin, u"SP1000i_Seasons;1"_s);
        season.addParam(u"@PUser"_s, ftInteger, pdInput, 3);
        season.addParam(u"@PName"_s, ftString, pdInput, u"2026"_s, 50);
        season.addParam(u"@PBeginDate"_s, ftDateTime, pdInput, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        season.ExecProc();
    }
    // These must match the rows made above: user 3 with the id farm, and the season 2026.
    for (const auto& [name, value] : {std::pair{u"RemoteDB"_s, u"0"_s}, {u"UserCode"_s, u"3"_s}, {u"UserId"_s, u"farm"_s},
                                      {u"AYear"_s, u"2026"_s}, {u"Lang"_s, QString::fromLocal8Bit(argv[1])}})
        RegWriteString(RegRoot::CurrentUser, kVornKey, name, value);
    if (argc > 3)
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"Skin"_s, QString::fromLocal8Bit(argv[3]));
    TData module;
    Data = &module;
    {
        // The window lives in an inner block so that it is gone before Data is cleared and the
        // module destroyed.
        TMainFrm frm;
        frm.UserPassword = u"demo-pass"_s;
        frm.resize(1100, frm.height());
        frm.show();
        const QString out = QString::fromLocal8Bit(argv[2]);
        QTest::qWait(100);
        // replace() changes its string in place, so it works on a copy: shot.png gives
        // shot-loggedout.png here and shot-alert.png below.
        frm.grab().save(QString(out).replace(u".png"_s, u"-loggedout.png"_s));
        frm.findChild<QToolButton*>(u"btnConnect"_s)->click();
        QTest::qWait(200);
        frm.grab().save(out);
        if (DesktopAlert)
            DesktopAlert->grab().save(QString(out).replace(u".png"_s, u"-alert.png"_s));
        frm.Timer1Timer();
        module.Conn1->Close();
    }
    Data = nullptr;
    LocalProvider::setDataFolder({});
    setQuestions(nullptr);
    return 0;
}
