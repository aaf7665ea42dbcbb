// The clients, suppliers, subjects, clauses, bank and invoice screens reached as a grower reaches them: the real
// main window on the local database, connected to the demo account, and its commands.
#include "framework/data/dm.h"
#include "framework/db/localprovider.h"
#include "framework/pickers/list1frm.h"
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "shell/desktopalert.h"
#include "shell/mainfrm.h"
#include "shell/registerscreens.h"
#include "staff_finance/bank/bankaccountfrm.h"
#include "staff_finance/bank/bankdiaryfrm.h"
#include "staff_finance/budget/budgetclausesperuserfrm.h"
#include "staff_finance/budget/invoicesubjectsfrm.h"
#include "staff_finance/clients/clientsfrm.h"
#include "staff_finance/invoices/invoicefrm.h"
#include "staff_finance/register.h"
#include "staff_finance/suppliers/suppliersfrm.h"
#include "support/tempsettings.h"
#include "support/testseams.h"

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Runs one stored procedure on a connection of its own, so the account can be made before Data
// exists. It reaches the local database in whatever folder LocalProvider holds at the time, so
// setDataFolder has to come first. An int value goes as an integer parameter and any other as a
// string of size 100.
void adminCall(const QString& procedure, const QList<std::pair<QString, QVariant>>& params)
{
    TTvADOConnection admin;
    admin.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
    TTvADOStoredProc proc(admin, procedure);
    for (const auto& [name, value] : params)
        proc.addParam(name, value.typeId() == QMetaType::Int ? ftInteger : ftString, pdInput, value, 100);
    // Passed both ways and empty at first, so that raiseOnPError has the procedure's own answer to
    // read once it has run.
    proc.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
    proc.ExecProc();
    proc.raiseOnPError();
}
} // namespace

TEST(FinanceScreensFromTheMainWindow, EachCommandOpensItsScreenAndDisconnectingClosesThem)
{
    // Declared before the data module and the main window so that it outlives them; the settings
    // written below are read while these live.
    TempSettings settings;
    QTemporaryDir folder;
    ScriptedQuestions questions;
    LocalProvider::setDataFolder(folder.path());
    // The account comes before its demo data, and its password is the one given to the main window
    // below.
    adminCall(u"VornLocal_CreateAccount;1"_s,
              {{u"@PUser"_s, 5}, {u"@PId"_s, u"grower"_s}, {u"@PPass"_s, u"s3cret"_s}, {u"@PName"_s, u"משק גדעון"_s}});
    adminCall(u"VornLocal_AddDemoData;1"_s, {{u"@PUser"_s, 5}, {u"@PYear"_s, 2026}});
    // User 5 and year 2026 match the account and demo data just made; they are written before
    // TData and TMainFrm are constructed.
    for (const auto& [name, value] : {std::pair{u"RemoteDB"_s, u"0"_s}, {u"UserCode"_s, u"5"_s},
                                      {u"UserId"_s, u"grower"_s}, {u"AYear"_s, u"2026"_s}})
        RegWriteString(RegRoot::CurrentUser, kVornKey, name, value);
    auto data = std::make_unique<TData>();
    // The global only borrows the module; the unique_ptr owns it, so the global is cleared before
    // the module is destroyed.
    Data = data.get();
    registerShellScreens(ScreenRegistry::instance());
    registerStaffFinanceScreens(ScreenRegistry::instance());
    auto frm = std::make_unique<TMainFrm>();
    frm->UserPassword = u"s3cret"_s;
    // The same button connects here and disconnects near the end of the test.
    frm->findChild<QToolButton*>(u"btnConnect"_s)->click();
    ASSERT_TRUE(Data->Conn1->Connected()) << qPrintable(questions.errors.join(u'\n'));

    struct Case {
        const char* command;
        // A function and not a pointer, because the screen's global is still null when the table
        // is built and changes as commands run.
        std::function<QWidget*()> screen;
    };
    const Case cases[] = {
        {"MnuClients", [] { return static_cast<QWidget*>(ClientsFrm); }},
        {"mnuSuppliers", [] { return static_cast<QWidget*>(SuppliersFrm); }},
        {"MnuInvoiceSubjects", [] { return static_cast<QWidget*>(InvoiceSubjectsFrm); }},
        {"N88", [] { return static_cast<QWidget*>(BudgetClausesPerUserFrm); }},
        {"MnuAccounts", [] { return static_cast<QWidget*>(BankAccountFrm); }},
        {"MnuBankDiary", [] { return static_cast<QWidget*>(BankDiaryFrm); }},
        {"mnuInvoice", [] { return static_cast<QWidget*>(InvoiceFrm); }},
        {"TP1", [] { return static_cast<QWidget*>(TpFrm); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QAction* command = frm->component(QString::fromLatin1(c.command));
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        ASSERT_NE(c.screen(), nullptr);
        EXPECT_TRUE(c.screen()->isVisible());
        QWidget* first = c.screen();
        command->trigger();   // one window of each
        EXPECT_EQ(c.screen(), first);
    }
    // The invoices and the flowers taken in are two windows, each of its card type.
    ASSERT_NE(InvoiceFrm, TpFrm);
    EXPECT_EQ(InvoiceFrm->CardType, 1);
    EXPECT_EQ(TpFrm->CardType, 2);
    // The bank diary's shortcut shows the one diary.
    auto* bank = frm->findChild<QToolButton*>(u"btnBank"_s);
    ASSERT_TRUE(bank->isEnabled());
    QWidget* diary = BankDiaryFrm;
    bank->click();
    EXPECT_EQ(BankDiaryFrm, diary);
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));

    frm->findChild<QToolButton*>(u"btnConnect"_s)->click();
    EXPECT_FALSE(Data->Conn1->Connected());
    // No event loop runs here, so windows that closed with deleteLater would linger; this carries
    // out their deletion before they are looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A screen may be gone or merely hidden after disconnecting; both count as closed.
    for (const Case& c : cases)
        EXPECT_TRUE(!c.screen() || !c.screen()->isVisible()) << c.command;
    frm.reset();
    // Screens that were only hidden are still allocated and go while Data is alive; deleting a
    // null pointer does nothing.
    for (QWidget* w : std::initializer_list<QWidget*>{ClientsFrm, SuppliersFrm, InvoiceSubjectsFrm,
                                                      BudgetClausesPerUserFrm, BankAccountFrm, BankDiaryFrm,
                                                      InvoiceFrm, TpFrm, List1Frm})
        delete w;
    delete DesktopAlert.data();
    Data = nullptr;
    data.reset();
    // Put back before the temporary folder is removed at the end of the scope, so no later test is
    // pointed at a deleted folder.
    LocalProvider::setDataFolder({});
}
