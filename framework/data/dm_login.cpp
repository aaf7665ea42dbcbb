// Connecting and disconnecting: the login, the notice-board address, the version check, the
// profile and the lookups, the menus after login, and the silent reconnect.
#include "dm.h"
#include "../ui/textdirection.h"

#include "../pickers/list1frm.h"
#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../session/settingskeys.h"
#include "../settings/registry.h"
#include "../texts/langstrings.h"
#include "../ui/opener.h"
#include "../ui/questions.h"
#include "../utils/commalist.h"

#include <QAction>
#include <QMenu>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// The connect ends without a message once the version check closed the connection.
struct ConnectEnded {};

void setShown(QAction* a, bool shown) { a->setVisible(shown); }

// An action without the property gives 0. The menu rules read 0 as "not offered outside language
// 1", and for the price lists the same number picks the caption text.
int tagOf(QAction* a) { return a->property("Tag").toInt(); }

// Menu items by name, hidden or disabled by the rules of language and status. The actions
// CheckSprayByReasonRAct, ProtocolsRAct and SendFlowersRptAct of the rules are left out: nothing
// runs them, so they are no commands of the main window.
const char* const kHiddenOutsideHebrew[] = {
    "N14", "BankAccountsAct", "InvoiceSubjectsAct", "BudgetClausesPerUserAct", "s100", "ProtocolsAct",
    "SprayMetirialsPerProtocolAct", "mnuPackingHouse", "WorkersSeleryAct", "N18",
    "N26", "InstructorVisitsRAct", "WorkerActivityRAct", "ProductsInvoiceAct",
    "PackHouseEnterAct", "InvoiceAct", "MnuMoney", "MnuTam", "N37", "SendFloowersAct", "TpAct",
    "Pack1RptAct", "N78", "CompareSend1Act", "N17", "Graph001Act", "Graph002Act",
    "Graph003Act", "GrowersStickersGeneralAct", "N64", "N165", "btnBank"};
// These are greyed out and not hidden. A few names are in the list above too; the two rules are
// applied one after the other and do not conflict.
const char* const kDisabledForStatus50[] = {
    "N29", "SendTpPackHouseMnu", "MnuSend", "mnuInvoice", "N38", "N79", "TP1", "N39", "N45", "N17",
    "Graph001Act1", "Graph002Act1", "N109", "N77", "N65", "N108", "MnuBankDiary", "MnuTazrim", "MnuVatR",
    "N118", "MnuProductsOrders", "MnuProductsInvoice", "MnuProductsOrdersR", "N87", "N13", "N32",
    "mnuPackingHouse", "MnuWorkersTimeSheet", "N100", "MnuDiaryWater", "N147", "N152",
    "MnuDiaryPetsMonitor", "MnuDiaryGroundCheck", "PickPlanAct", "N138", "N62", "N2", "MnuWorkersClasses",
    "InstructorVisitsRAct1", "N19", "N410", "N50", "N54", "N51", "N52", "N142", "N161", "ExpensesAct1",
    "ExpensesAct3"};
const char* const kHiddenForStatus100[] = {
    "BankAccountsAct", "BudgetClausesPerUserAct", "ProtocolsAct1", "SprayMetirialsPerProtocolAct", "N18",
    "N26", "ProductsInvoiceAct", "N3", "MnuMoney", "btnBank", "MnuTam", "mnuEuropGap", "InvoiceAct", "TpAct",
    "CompareSend1Act", "IncomeReport1Act", "MnuWorkersTimeSheet", "MnuInvoiceSubjects"};
// Disabled as whole menus for status 7, and for status 8 while in super-user mode.
const char* const kMainMenus[] = {"MnuDiarys", "MnuMarketing", "MnuVorn", "MnuMoney", "MnuSup", "MnuTam", "MnuPlan"};

// A table of pairs and not a map, because one marketer may own several menus, as 107 does in the
// price lists.
struct MarketerMenu { int marketer; const char* menu; };
// Marketers 1 and 100 are missing here because SetMenusAfterLogin treats them apart: their menus
// depend on neither the language nor the read-only flag.
const MarketerMenu kMarketerMenus[] = {
    {103, "MnuDunvar"}, {104, "MnuKVR"}, {112, "MnuBrivane"}, {429, "MnuSoltem"}, {116, "MnuTarpol"},
    {125, "MnuVinsk"}, {130, "MnuZantori"}, {132, "MnuNoxley"}, {114, "MnuIvoleno"}, {50, "MnuQuell"}};
// The fruit price lists and daily orders of marketers without a menu of their own, under
// marketing.
const MarketerMenu kMarketerPriceLists[] = {{102, "MnuGrowersPrices102"}, {107, "MnuGrowersPrices107"},
                                            {107, "MnuGrowersSidur107"}, {110, "MnuGrowersSidur110"}};
// Hidden as a group before the account's own are shown. A menu in kMarketerMenus has to be here
// too, or it would stay visible after a switch to an account without that marketer.
const char* const kAllMarketerMenus[] = {"MnuPelko", "MnuKestrum", "MnuDunvar", "MnuKVR", "MnuSoltem", "MnuTarpol",
                                         "MnuBrivane", "MnuVinsk", "MnuZantori", "MnuNoxley", "MnuQuell", "MnuIvoleno"};
const char* const kShownAfterLogin[] = {"btnDiaryAdd", "btnBank", "btnProductsOrders", "btnSend",
                                        "btnSprayInstructions", "lblYear", "N22"};
// The components the rules below name one by one.
const char* const kOneByOne[] = {"MnuBasics", "ViewBoardAct", "mnuEuropGap", "DailyActivityAddEditAct", "Tam1Act",
                                 "btnGrowersPortal"};
} // namespace

// Gathers the names that SetMenusAfterLogin asks the main window for, so a rule naming a new
// component must have it in one of these lists. kMarketerMenus is not added, as its menus are
// already in kAllMarketerMenus. Names used by several rules come out once.
QStringList TData::MenuComponentNames()
{
    QStringList names;
    const auto add = [&](const auto& list) {
        for (const char* name : list)
            names << QString::fromLatin1(name);
    };
    add(kHiddenOutsideHebrew);
    add(kDisabledForStatus50);
    add(kHiddenForStatus100);
    add(kMainMenus);
    add(kAllMarketerMenus);
    for (const MarketerMenu& m : kMarketerPriceLists)
        names << QString::fromLatin1(m.menu);
    add(kShownAfterLogin);
    add(kOneByOne);
    names.removeDuplicates();
    return names;
}

// Runs the whole login once the connection is open. Its checks report failure by throwing, so the
// caption, menus and keep-alive below are reached only by a user who was let in.
void TData::Conn1AfterConnect(TTvADOConnection& connection)
{
    // In a silent reconnect the session, its lists and its menus are still in place, so nothing is
    // loaded again.
    if (Reconnecting || !MainFrm)
        return;
    // The season's name is looked up in this list just below, so it has to be filled first. A
    // season not found leaves the name empty.
    reopen(SeasonsQry);
    TList1Frm::instance(*Conn1);
    MainFrm->AYearName = SeasonsQry->Locate(u"Code"_s, MainFrm->AYear)
        ? SeasonsQry->FieldByName(u"Name"_s).asString() : QString();
    MainFrm->setBusyCursor(true);
    try {
        LogInUser();
    } catch (const ConnectEnded&) {
        MainFrm->setBusyCursor(false);
        // The version check has closed the connection already. Abort raises the silent exception,
        // which stops the rest of the connect without showing an error.
        Abort();
    } catch (const EAbort&) {
        MainFrm->setBusyCursor(false);
        throw;
    } catch (...) {
        MainFrm->setBusyCursor(false);
        // A half-logged-in program would show data it has not checked: close again.
        if (connection.Connected())
            connection.Close();
        throw;
    }
    MainFrm->setBusyCursor(false);
    // The grower's name and the season's, as typed, keep their own direction in the captions.
    MainFrm->setCaption(LangText(500) + u' ' + u"5.1.5"_s + u"    "_s
                        + Isolated(UserInfoQry->FieldByName(u"Name"_s).asString()));
    MainFrm->setSeasonLabel(LangText(501) + u":  "_s + Isolated(MainFrm->AYearName));
    // Needs the profile opened by LogInUser, for its marketers and status and for the ReadOnlyUser
    // flag set as it opened.
    SetMenusAfterLogin();
    MainFrm->SetStatusText(2, QString());
    MainFrm->SetStatusText(0, StatusText(583));
    // The board opens by itself only on the first completed login of a run, and only if the user's
    // setting is "1". LogInUser has stored its address by now. The count goes up after this test,
    // and a refused attempt never reaches it.
    if (RegReadString(RegRoot::CurrentUser, kVornKey, u"ReadNewsOnConnect"_s) == u"1"_s && ConnectCount == 0)
        MainFrm->ViewBoardActExecute();
    ++ConnectCount;
    MainFrm->setConnectButtonDown(true);
    MainFrm->setKeepAliveEnabled(true);
}

// Works in a fixed order: credentials, notice board, version, then data. Nothing of the account is
// loaded until the user and the version are accepted. A failure leaves by an exception, which
// Conn1AfterConnect handles.
void TData::LogInUser()
{
    TMainFrmBase& frm = *MainFrm;
    // Payment sources.
    PaymentSourceMemoQry->Close();
    // This list lives in memory only. It is built anew at each login, so its two names follow the
    // current language.
    PaymentSourceMemoQry->CreateDataSet();
    for (const auto& [code, text] : {std::pair{1, 301}, {2, 302}}) {
        PaymentSourceMemoQry->Append();
        PaymentSourceMemoQry->FieldByName(u"Code"_s).setValue(code);
        PaymentSourceMemoQry->FieldByName(u"Name"_s).setValue(LangText(text));
        PaymentSourceMemoQry->Post();
    }
    PaymentSourceMemoQry->First();

    // Login.
    GenQrySP->Close();
    GenQrySP->CommandType = cmdStoredProc;
    GenQrySP->CommandText = u"SP3A_Sec;1"_s;
    GenQrySP->clearParams();
    GenQrySP->addParam(u"@PId"_s, ftString, pdInput, frm.UserId, 50);
    GenQrySP->addParam(u"@PPass"_s, ftString, pdInput, frm.UserPassword, 50);
    GenQrySP->addParam(u"@PLang"_s, ftInteger, pdInputOutput, Lang);
    GenQrySP->addParam(u"@UserCode"_s, ftInteger, pdInput, frm.UserCode);
    GenQrySP->Open();
    // Does not return: it closes the query and the connection, then throws. The checks below can
    // therefore stand in sequence, each relying on the ones before it.
    const auto refuse = [&](const QString& text) {
        GenQrySP->Close();
        Conn1->Close();
        throw TDbError(text);
    };
    // Comes first because the next two checks read fields of the returned row.
    if (GenQrySP->IsEmpty())
        refuse(StatusText(585));
    if (const QString error = GenQrySP->FieldByName(u"Error"_s).asString(); !error.isEmpty())
        refuse(error);
    // A user and password the server accepts are not enough: the account it returns must be the
    // one that was asked for.
    if (GenQrySP->FieldByName(u"Code"_s).asInteger() != frm.UserCode)
        refuse(StatusText(587));
    // Copied before the query is closed and reused. The version check below needs the marketer.
    frm.GrowerCode = GenQrySP->FieldByName(u"GrowerCode"_s).asInteger();
    frm.MarketerCode = GenQrySP->FieldByName(u"MarketerCode"_s).asInteger();
    GenQrySP->Close();
    GenQrySP->clearParams();

    // The notice board's address.
    GenQrySP->CommandText = u"SP4_NewsURL"_s;
    GenQrySP->addParam(u"@PCode"_s, ftInteger, pdInput, frm.UserCode);
    GenQrySP->Open();
    const QString news = GenQrySP->IsEmpty() ? QString() : GenQrySP->FieldByName(u"NewsURL"_s).asString();
    // The registry is written only when the address differs. An account without one gets an empty
    // text, which replaces the address kept from an earlier account.
    if (news != RegReadString(RegRoot::CurrentUser, kVornKey, u"NewsURL"_s))
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"NewsURL"_s, news);
    GenQrySP->Close();
    GenQrySP->clearParams();

    // The version the server asks for.
    {
        TTvADODataSet version;
        version.CommandType = cmdStoredProc;
        version.CommandText = u"SP1A_GetVersion;1"_s;
        version.setConnection(Conn1);
        version.addParam(u"@PMarketer"_s, ftInteger, pdInput, frm.MarketerCode);
        version.addParam(u"@PUser"_s, ftInteger, pdInput, frm.UserCode);
        version.Open();
        // No row means no demand, so the program's own version is taken. The test is for a
        // difference and not for a newer version: with 5.1.5 running, 5.1.4 brings up the prompt
        // just as 5.1.6 does.
        const QString required = version.IsEmpty() ? u"5.1.5"_s : version.FieldByName(u"SystemVersion"_s).asString();
        if (required != u"5.1.5"_s) {
            const bool mandatory = version.FieldByName(u"UsersMustUpdateVersion"_s).asBoolean();
            const QString location = version.FieldByName(u"UpdateLocation"_s).asString();
            // Accepting ends the connect and the program and opens the download location, which
            // was read while the connection was still open. Declining an optional update goes on
            // with the login; declining a mandatory one closes the connection and the program
            // stays logged out.
            if (frm.ShowNewVersionPrompt(mandatory)) {
                Conn1->Close();
                frm.SetStatusText(2, LangText(406));
                opener().openUrl(QUrl::fromUserInput(location));
                frm.TerminateApplication();
                throw ConnectEnded();
            }
            if (mandatory) {
                Conn1->Close();
                throw ConnectEnded();
            }
        }
    }

    // The profile and the lookups.
    reopen(UserInfoQry);
    reopen(SoilTypesQry);
    GrowerTypesQry->Close();
    GrowerTypesQry->Open();   // its open sets @PUser and @PYear
    // Both feed lookup fields of the plots list, so they are open before it. A normal disconnect
    // closes them, so the next login reads them again.
    for (TTvADODataSet* ds : {FieldsTypesQry, ManagmentSystemsQry})
        if (!ds->Active())
            ds->Open();
    // The parameters are set while the list is closed, so the open reads this user's plots for
    // this season. Its AfterOpen then detaches the connection and sets the filter.
    FieldsQry->Close();
    FieldsQry->ParamByName(u"@PLang"_s).setValue(Lang);
    FieldsQry->ParamByName(u"@PUser"_s).setValue(frm.UserCode);
    FieldsQry->ParamByName(u"@PAYear"_s).setValue(frm.AYear);
    FieldsQry->Open();
    auto& hooks = cropRecordsHooks();
    if (hooks.ensurePlotsScreen)
        hooks.ensurePlotsScreen();
    // Needs the plots and the grower types open; with either closed it changes nothing.
    CopyFamilyPicturesToFields();

    SP1->Close();
    // Tells the server which version this user runs. It comes after the version check, so a
    // connect ended there records nothing.
    SP1->CommandText = u"SP2_SetUserVersion;1"_s;
    SP1->clearParams();
    SP1->addParam(u"@PUser"_s, ftInteger, pdInput, frm.UserCode);
    SP1->addParam(u"@PVersion"_s, ftString, pdInput, frm.VersionText, 50);
    SP1->ExecProc();

    if (hooks.ensureActivityEditor)
        hooks.ensureActivityEditor(*Conn1);
    for (TTvADODataSet* ds : {WindSpeedQry, TemperatureQry, CategoriesNamesQry, WaterTypesQry})
        reopen(ds);
}

// Starts by showing and enabling, then takes away by marketer, language and status. The order
// matters because a later rule overrides an earlier one. The names used here must exist in the
// main window, as item's result is used at once.
void TData::SetMenusAfterLogin()
{
    TMainFrmBase& frm = *MainFrm;
    const auto item = [&](const char* name) { return frm.component(QString::fromLatin1(name)); };
    frm.setMenuAttached(false);
    item("MnuBasics")->setVisible(true);
    item("ViewBoardAct")->setEnabled(true);
    for (QAction* menu : frm.topLevelMenus()) {
        // Enabling each top menu again undoes what status 7 or 8 disabled for an earlier account.
        // Outside language 1, only menus with a tag are shown.
        menu->setEnabled(true);
        menu->setVisible(Lang == 1 || tagOf(menu) != 0);
    }
    for (const char* name : kShownAfterLogin)
        setShown(item(name), true);

    const bool europgap = UserInfoQry->FieldByName(u"europgap"_s).asBoolean();
    QAction* europGap = item("mnuEuropGap");
    europGap->setEnabled(europgap);
    // The entry may have no submenu. Where it has one, its items follow the same permission.
    if (europGap->menu())
        for (QAction* sub : europGap->menu()->actions())
            sub->setEnabled(europgap);

    const QString marketers = UserInfoQry->FieldByName(u"MarketersList"_s).asString();
    for (const char* name : kAllMarketerMenus)
        setShown(item(name), false);
    if (IsInCommaList(u"1"_s, marketers)) {
        item("MnuPelko")->setEnabled(true);
        setShown(item("MnuPelko"), true);
    }
    if (IsInCommaList(u"100"_s, marketers))
        setShown(item("MnuKestrum"), true);
    for (const MarketerMenu& m : kMarketerMenus) {
        QAction* menu = item(m.menu);
        // A read-only user gets none of these menus. In language 2, an account with marketer 103
        // sees MnuDunvar only if that menu has a tag other than 0.
        if (IsInCommaList(QString::number(m.marketer), marketers) && !ReadOnlyUser
            && (Lang == 1 || tagOf(menu) != 0))
            setShown(menu, true);
    }
    for (const MarketerMenu& m : kMarketerPriceLists) {
        QAction* prices = item(m.menu);
        // The price lists follow marketer and language but not the read-only flag. The result is
        // set either way, so an earlier account's list is hidden again.
        const bool shown = IsInCommaList(QString::number(m.marketer), marketers) && (Lang == 1 || tagOf(prices) != 0);
        setShown(prices, shown);
        if (shown) {
            // Opened only when a caption needs the marketer's name, so accounts without these
            // lists do not fetch it here.
            if (!GrowerMarketersQry->Active())
                GrowerMarketersQry->Open();
            const QString name = GrowerMarketersQry->Lookup(u"Code"_s, m.marketer, u"Name"_s).toString();
            prices->setText(LangText(tagOf(prices)) + u' ' + Isolated(name));
        }
    }
    item("DailyActivityAddEditAct")->setEnabled(!ReadOnlyUser);
    item("Tam1Act")->setEnabled(!ReadOnlyUser);

    const int status = UserInfoQry->FieldByName(u"StatusCode"_s).asInteger();
    // Comes after the showing above so that it wins: btnBank is shown after each login and hidden
    // again here when Lang is above 1.
    if (Lang > 1)
        for (const char* name : kHiddenOutsideHebrew)
            setShown(item(name), false);
    if (status == 50)
        for (const char* name : kDisabledForStatus50)
            item(name)->setEnabled(false);
    if (status == 100 || status == 101) {
        for (const char* name : kHiddenForStatus100)
            setShown(item(name), false);
        // Shown for status 100 and 101 even when marketer 100 is not in the user's list.
        setShown(item("MnuKestrum"), true);
    } else if (status == 7 || (status == 8 && SuperUserMode)) {
        for (const char* name : kMainMenus)
            item(name)->setEnabled(false);
    }
    setShown(item("btnGrowersPortal"), UserInfoQry->FieldByName(u"VornGrowersUserCode"_s).asInteger() > 0);
    frm.bringOptionsToFront();
    frm.setMenuAttached(true);
}

// Runs while the connection is still open, because the user's activity has to be recorded through
// it. The screens and lists are closed after that. A silent reconnect skips it and keeps them.
void TData::Conn1BeforeDisconnect(TTvADOConnection&)
{
    if (Reconnecting || !MainFrm)
        return;
    MainFrm->setKeepAliveEnabled(false);
    MainFrm->setBusyCursor(true);
    SP1->Close();
    SP1->CommandText = u"SP32u_UserActivity;1"_s;
    SP1->clearParams();
    SP1->addParam(u"@PUser"_s, ftInteger, pdInput, MainFrm->UserCode);
    SP1->ExecProc();   // an error here ends the disconnect before anything closes
    closeScreensAndLists();
    MainFrm->setBusyCursor(false);
}

// Screens go first, since they show the lists closed after them. An error ends the rest of the
// closing but is swallowed, so it cannot stop the disconnect.
void TData::closeScreensAndLists()
{
    try {
        MainFrm->CloseAllForms();
        // Back to no filter, so the next account does not start with the choices of this one.
        ListFilterType = ListFilterCategory1 = ListFilterCategory2 = ListFilterCategory3 = 0;
        for (TTvADODataSet* ds : {UserInfoQry, FieldsTypesQry, FieldsQry, WorkersQry, WorkersGroupsQry,
                                  GrowersFamiliesQry, GrowerMarketersQry, MarketersProductsQry, ProductsQry,
                                  ProductsByDepartmentQry, ManagmentSystemsQry, SuppliersQry, ClientsQry,
                                  ExtMarketerProductsQry, ExtPalletsQry, InvoiceSubjectsQry, InstractorsQry,
                                  CategoriesNamesQry, Category1Qry, Category2Qry, Category3Qry, TypesCategoryQry,
                                  ClientsDQry, WaterTypesQry, GrowersQry, PackTreesQry})
            ds->Close();
        // And every other list of the account's rows (the protocols, sprayers, budget clauses,
        // ...), so a second account or a super user's switch never sees the first one's.
        for (TDataSet* ds : m_accountLists)
            ds->Close();
    } catch (...) {
    }
}

void TData::ConnectionLost()
{
    // Acts only when the connection is really down; an open one takes the ordinary disconnect.
    if (!MainFrm || Conn1->Connected())
        return;
    // Nothing reaches the server now: the user's activity goes unrecorded, and the screens
    // close without storing their layouts (their attempts neither log in nor speak up).
    struct QuietErrors final : QuestionSeam {
        // Taken when the object is made, before the constructor puts this object in its place, so
        // it holds the previous handler. The destructor gives that one back.
        QuestionSeam& outer = questions();
        QuietErrors() { setQuestions(this); }
        ~QuietErrors() override { setQuestions(&outer); }
        // Only error messages are silenced. Questions and dialogs still reach the user through the
        // previous handler.
        int ask(const Question& q) override { return outer.ask(q); }
        void showError(const QString&, const QString&) override {}
        int execDialog(QDialog& dialog) override { return outer.execDialog(dialog); }
    };
    MainFrm->setKeepAliveEnabled(false);
    // While this is set, the connection's own handlers return at once, so an attempt by a closing
    // screen starts neither a login nor another reconnect. The error silencing ends with the block
    // below, before the flag is lowered.
    Reconnecting = true;
    {
        QuietErrors quiet;
        closeScreensAndLists();
        try {
            Conn1->Close();   // in case a screen's attempt reached the server after all
        } catch (...) {
        }
    }
    Reconnecting = false;
    // Called directly because the event was ignored while the flag was up. The flag has to be down
    // first, or this call would return at once as well.
    Conn1AfterDisconnect(*Conn1);
}

// Brings the window back to its logged-out look. With no main window only the alert is cleared.
void TData::Conn1AfterDisconnect(TTvADOConnection&)
{
    if (Reconnecting)
        return;
    if (MainFrm) {
        MainFrm->setCaption(LangText(500) + u' ' + u"5.1.5"_s);
        MainFrm->SetStatusText(0, StatusText(582));
        MainFrm->SetStatusText(2, StatusText(584));
        MainFrm->releaseConnectButton();
        MainFrm->setMenuAttached(false);
        MainFrm->ShowLoggedOutMenus();
        MainFrm->setMenuAttached(true);
    }
    DesktopAlert.clear();
}

// Runs after each command. A failed one leads to a single silent close and open of the connection,
// with the session kept as it is.
void TData::Conn1ExecuteComplete(TTvADOConnection& connection, int, const TDbError* error,
                                 TEventStatus& status, const QString&)
{
    if (!error || Reconnecting)
        return;
    // Closing and opening fire the other handlers, and a failure on the way may come back here.
    // The flag makes them all return, so there is no logout, no login and no endless retry.
    Reconnecting = true;
    // Marks the error as handled. Only the connection is renewed here; the failed command is not
    // run again.
    status = esOK;
    try {
        connection.Close();
        connection.Open();
    } catch (...) {
        // Lowered before the error goes on, so a later failure can try again and a later connect
        // runs the full login.
        Reconnecting = false;
        throw;
    }
    Reconnecting = false;
}
