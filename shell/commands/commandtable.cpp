/*
 * Holds the program's commands as data: rows for menus, items, separators, buttons and actions
 * without an item, in the order in which they are placed. Small builder functions fill the fields
 * that a kind of row needs, and buildRows() strings the rows together menu by menu. commandRows()
 * builds the list on its first call and then hands out the same vector, into which the command
 * table keeps pointers. Nothing here opens a screen or reads a setting: the rows carry names and
 * numbers, which are looked up when a command is checked or run.
 */
#include "commandtable.h"
#include "links.h"

#include "framework/settings/installation.h"

using namespace Qt::StringLiterals;

namespace {
using K = CommandKind;
using P = CommandPreset;

// Numbers also serve as switches: num(0) and num(1) reach a property such as visible or enabled as
// false and true through Qt's conversion.
CommandValue num(int n) { return {ValueFrom::Number, n}; }
// For values known only at run time; TCommandTable::valueOf() reads the user, year, language or
// date when the command runs and ignores the 0.
CommandValue from(ValueFrom source) { return {source, 0}; }
// The spelling of the name matters: runRow() looks up MarketerCode for the main window and for
// delivery notes, and an argument under another name would read as 0 there.
CommandArg marketer(int code) { return {u"MarketerCode"_s, num(code)}; }

// A menu starts hidden unless flags are passed, so a call that gives 0 makes one that is visible
// from the start, as for the system, favourites and help menus. The name is what child rows give
// as their parent, so the menu's row has to come before theirs.
CommandRow menu(const QString& parent, const QString& name, int tag, const QString& caption, unsigned flags = StartsHidden)
{
    return {.parent = parent, .item = name, .tag = tag, .caption = caption, .kind = K::Menu, .flags = flags};
}

// The kind, not the dash, is what makes makeItem() set a separator. A separator has no handler and
// gets no command entry.
CommandRow sep(const QString& parent, const QString& name, int tag = 0)
{
    return {.parent = parent, .item = name, .tag = tag, .caption = u"-"_s, .kind = K::Separator};
}

// Without an instance name the window is filed under its class name, so two rows that name the
// same screen share one window and differ by their presets. Arguments are not a parameter here; a
// row that needs them gets them set before it is added.
CommandRow single(const QString& parent, const QString& name, int tag, const QString& caption, const QString& handler,
                  const QString& screen, std::vector<CommandPreset> presets = {}, unsigned flags = 0)
{
    return {.parent = parent, .item = name, .tag = tag, .caption = caption, .kind = K::Single, .handler = handler,
            .screen = screen, .presets = std::move(presets), .flags = flags};
}

// The report's action name is stored twice: in screen, which runRow() hands to the web report
// runner, and with Execute added as the handler. actionOfHandler() takes the ending off again, so
// StockAct gives the handler StockActExecute and the action StockAct.
CommandRow web(const QString& parent, const QString& name, int tag, const QString& caption, const QString& action,
               unsigned flags = 0)
{
    return {.parent = parent, .item = name, .tag = tag, .caption = caption, .kind = K::WebReport,
            .handler = action + u"Execute"_s, .screen = action, .flags = flags};
}

// The row names no screen: runRow() reads the two arguments and calls OpenSend(), and reasonFor()
// checks for TSendFrm by itself. Both argument names must stay as they are, since a missing one
// reads as 0.
CommandRow send(const QString& parent, const QString& name, int tag, const QString& caption, const QString& handler,
                int cardType, int marketerCode)
{
    return {.parent = parent, .item = name, .tag = tag, .caption = caption, .kind = K::Send, .handler = handler,
            .args = {{u"CardType"_s, num(cardType)}, marketer(marketerCode)}};
}

// The screen field carries the name of the setting that holds the address, and path is added after
// its value. While that setting is empty the item is disabled, and its tooltip names the setting.
CommandRow link(const QString& parent, const QString& name, int tag, const QString& caption, const QString& handler,
                const char* setting, const QString& path = {}, unsigned flags = 0)
{
    return {.parent = parent, .item = name, .tag = tag, .caption = caption, .kind = K::Link, .handler = handler,
            .screen = QString::fromLatin1(setting), .flags = flags, .path = path};
}

// By default the command is carried out in TCommandTable::ownCommand(), which must know the
// handler's name. With External the command has to come in through setHandler(), and the item is
// disabled until then. An Inert row does nothing.
CommandRow own(const QString& parent, const QString& name, int tag, const QString& caption, const QString& handler,
               CommandKind kind = K::Own, unsigned flags = 0)
{
    return {.parent = parent, .item = name, .tag = tag, .caption = caption, .kind = kind, .handler = handler,
            .flags = flags};
}

// The item is enabled once both the screen and the page report runner are there. The runner
// receives the handler as well as the screen, so it can tell apart two reports that use one
// screen.
CommandRow pageReport(const QString& parent, const QString& name, int tag, const QString& caption,
                      const QString& handler, const QString& screen)
{
    return {.parent = parent, .item = name, .tag = tag, .caption = caption, .kind = K::PageReport, .handler = handler,
            .screen = screen};
}

// The marketer commands, each for the code it is given.
// The forecast window is one for all marketers; the command's code and flag are set on it at
// every show, so a later marketer's command does not work on the first marketer's settings.
CommandRow forecast(const QString& parent, const QString& name, const QString& handler, int code, bool quorvane)
{
    // The code is needed as an argument too, because SetsMarketer makes runRow() read it from
    // there. For code 104 the argument, the preset and the main window's CurrentMarketerCode all
    // end up as 104.
    return {.parent = parent, .item = name, .caption = u"תחזית קטיף"_s, .kind = K::Single, .handler = handler,
            .screen = u"TGrowerOrders1Frm"_s,
            .args = {{u"UseQuorvane"_s, num(quorvane)}, marketer(code)},
            .presets = {{P::Field, {}, u"MarketerCode"_s, num(code)}, {P::Field, {}, u"UseQuorvane"_s, num(quorvane)}},
            .flags = SetsMarketer};
}

CommandRow orders(const QString& parent, const QString& name, const QString& handler, int code)
{
    // The presets choose the command's marketer in the combo and then lock it, at each opening, so
    // the user cannot switch to another marketer inside a window opened for this one.
    return {.parent = parent, .item = name, .caption = u"הזמנות שווק"_s, .kind = K::Single, .handler = handler,
            .screen = u"TGrowersSidurFrm"_s, .args = {marketer(code)},
            .presets = {{P::Control, u"cmbMarketer"_s, u"keyValue"_s, num(code)},
                        {P::Control, u"cmbMarketer"_s, u"enabled"_s, num(0)}},
            .flags = SetsMarketer};
}

// The daily orders of a marketer without a menu of its own, under marketing: the login shows it
// for a marketer of the grower's list, with the marketer's name after its caption.
CommandRow namedOrders(int code, const QString& handler)
{
    // Starts from the ordinary orders row and changes only what differs. Code 107 gives the item
    // name MnuGrowersSidur107.
    CommandRow row = orders(u"MnuMarketing"_s, u"MnuGrowersSidur%1"_s.arg(code), handler, code);
    row.tag = 1870;
    row.caption = u"הזמנות יומיות"_s;
    // Added to the flags, not assigned: an assignment would drop SetsMarketer, and the main window
    // would keep the previous marketer's code.
    row.flags |= StartsHidden;
    return row;
}

// Each click opens another window, so the pallets of several marketers can stand side by side;
// KeepNewest files the latest one under the class name. TCommandTable::OpenGrowerPallets1() does
// the same for other screens, so the two should change together.
CommandRow pallets(const QString& parent, const QString& name, const QString& handler, int code,
                   const QString& caption = u"עדכון חלקות בתעודות כניסה"_s, const QString& hint = {})
{
    return {.parent = parent, .item = name, .caption = caption, .kind = K::NewWindow, .handler = handler,
            .screen = u"TGrowerPallets1Frm"_s, .args = {marketer(code)}, .flags = KeepNewest, .hint = hint};
}

// Opens a new window each time, but without KeepNewest, just as TCommandTable::OpenImportData()
// does for other screens.
CommandRow import(const QString& parent, const QString& name, const QString& handler, int code)
{
    return {.parent = parent, .item = name, .caption = u"יבוא תעודות כניסה"_s, .kind = K::NewWindow,
            .handler = handler, .screen = u"TImportDataFrm"_s, .args = {marketer(code)}};
}

// The code travels as CompanyCode here, so marketer() cannot be used: it would give the argument
// the wrong name.
CommandRow mapping(const QString& parent, const QString& name, const QString& handler, int code, unsigned flags = 0)
{
    return {.parent = parent, .item = name, .caption = u"סנכרון חלקות עם קוורביין"_s, .kind = K::NewWindow,
            .handler = handler, .screen = u"TFieldsSyncFrm"_s, .args = {{u"CompanyCode"_s, num(code)}},
            .flags = flags};
}

// Card type 3 selects the marketer columns in OpenSend(). OpenMarketerSend() uses the same type,
// so a screen that calls it opens the same kind of note as the menu.
CommandRow toMarketer(const QString& parent, const QString& name, const QString& handler, int code,
                      const QString& caption = u"תעודות משלוח למשווק"_s)
{
    return send(parent, name, 0, caption, handler, 3, code);
}

// A marketer's fruit price lists: one window for all marketers, reading the lists of the
// marketer whose command showed it. `named`: the login adds the marketer's name to the caption.
CommandRow prices(const QString& parent, int code, bool named = false)
{
    // Item and handler are named from the code: 103 gives MnuGrowersPrices103 and
    // MnuGrowersPrices103Click. Two rows with one code would share a handler, and the first would
    // then rule for both. As the handler ends in Click, it gets no entry in the action list.
    const QString item = u"MnuGrowersPrices%1"_s.arg(code);
    return {.parent = parent, .item = item, .tag = 2252, .caption = u"מחירוני פרי"_s, .kind = K::Single,
            .handler = item + u"Click"_s, .screen = u"TGrowersPricesFrm"_s, .args = {marketer(code)},
            .presets = {{P::Call, {}, u"ShowMarketerLists"_s}}, .flags = SetsMarketer | (named ? StartsHidden : 0u)};
}

// Takes the row by value and returns it, so it can be wrapped around a builder that has no hint
// parameter.
CommandRow withHint(CommandRow row, const QString& hint)
{
    row.hint = hint;
    return row;
}

const QString kEntryHint = u"מסך זה מאפשר עדכון חלקה בתעודת הכניסה שנקלטה אצל המשווק"_s;

// The order of the rows is part of the data, since TCommandTable::build() places them as they
// come: a menu first, then its items. Handler names tie rows together, and repeating one is how a
// button shares a command with a menu item. A new command therefore needs a handler name of its
// own, or the earlier row would run in its place.
std::vector<CommandRow> buildRows()
{
    std::vector<CommandRow> r;
    const auto add = [&](CommandRow row) { r.push_back(std::move(row)); };
    // Name of the menu being filled. It is set anew at the head of a block; a row added before
    // that would land in the previous menu.
    QString m;

    m = u"MnuSystem"_s;
    add(menu({}, m, 1, u"&מערכת"_s, 0));
    // The change of working year is not built into the command table, so this item stays disabled
    // until setHandler() is called for N22Click.
    add(own(m, u"N22"_s, 100, u"החלף שנת עבודה"_s, u"N22Click"_s, K::External));
    // An External row that also names a screen: the item waits for the handler and for TOptionsFrm
    // to be registered.
    add({.parent = m, .item = u"MnuOptions"_s, .tag = 101, .caption = u"אפשרויות"_s, .kind = K::External,
         .handler = u"OptionsActExecute"_s, .screen = u"TOptionsFrm"_s, .shortcut = u"Alt+O"_s});
    add({.parent = m, .item = u"MnuExit"_s, .tag = 102, .caption = u"יציאה"_s, .kind = K::External,
         .handler = u"ExitActExecute"_s, .shortcut = u"Alt+X"_s});

    m = u"MnuBasics"_s;
    add(menu({}, m, 2, u"&נתוני יסוד"_s));
    {
        // single() has no shortcut parameter, so the row is completed before it is added.
        CommandRow fields = single(m, u"MnuFields"_s, 110, u"הגדרת חלקות"_s, u"FieldsActExecute"_s, u"TFieldsFrm"_s);
        fields.shortcut = u"Alt+F"_s;
        add(fields);
    }
    add(single(m, u"N150"_s, 131, u"קטגוריות חלקות"_s, u"FieldsCategoriesActExecute"_s, u"TCategoriesFrm"_s));
    add(sep(m, u"N23"_s, 111));
    add(single(m, u"MnuWorkersGroups"_s, 112, u"קבוצות עובדים"_s, u"WorkersGroupsActExecute"_s, u"TWorkersGroupsFrm"_s));
    add(single(m, u"MnuWorkers"_s, 113, u"עובדים"_s, u"WorkersActExecute"_s, u"TWorkersFrm"_s));
    add(single(m, u"MnuInstractors"_s, 130, u"גורמים מקצועיים"_s, u"InstractorsActExecute"_s, u"TInstractorsFrm"_s));
    add(sep(m, u"N24"_s, 114));
    add(single(m, u"mnuSuppliers"_s, 115, u"ספקים"_s, u"SuppliersActExecute"_s, u"TSuppliersFrm"_s));
    add(single(m, u"MnuProducts"_s, 116, u"תשומות"_s, u"ProductsActExecute"_s, u"TProductsFrm"_s));
    add(sep(m, u"N14"_s, 117));
    add(single(m, u"MnuAccounts"_s, 118, u"חשבונות בנק"_s, u"BankAccountsActExecute"_s, u"TBankAccountFrm"_s));
    add(single(m, u"MnuInvoiceSubjects"_s, 0, u"רשימת נושאים לחשבוניות/יומן בנק"_s, u"InvoiceSubjectsActExecute"_s,
               u"TInvoiceSubjectsFrm"_s));
    add(sep(m, u"N3"_s, 119));
    add(single(m, u"MnuClients"_s, 120, u"לקוחות"_s, u"ClientsActExecute"_s, u"TClientsFrm"_s));
    add(single(m, u"MnuMarketersProducts"_s, 121, u"מוצרים לשווק"_s, u"MarketersProductsActExecute"_s,
               u"TMarketersProductsFrm"_s));
    add(sep(m, u"N43"_s, 122));
    add(single(m, u"MnuSubOp"_s, 123, u"רשימת פעילויות לפי נושאים"_s, u"FieldsOpActExecute"_s, u"TGrowerFielsOpFrm"_s));
    add(single(m, u"N88"_s, 124, u"סעיפים תקציביים"_s, u"BudgetClausesPerUserActExecute"_s,
               u"TBudgetClausesPerUserFrm"_s));
    add(sep(m, u"s100"_s, 125));
    // The item follows its action's visibility and enabled state but keeps its own caption,
    // because addAction() gives this one action a different text. Without OwnCaption the first
    // change of the action would overwrite the caption.
    add(single(m, u"N189"_s, 2520, u"ניהול רשימות חומרי הדברה"_s, u"SprayMetirialsByProtocolNewExecute"_s,
               u"TSprayMetirialsByProtocolNewFrm"_s, {}, LinkedToAction | OwnCaption));
    add(sep(m, u"N167"_s));
    add(single(m, u"SeasonsAct1"_s, 128, u"עונות"_s, u"SeasonsActExecute"_s, u"TSeasonsFrm"_s));
    add(single(m, u"N116"_s, 2332, u"משקים"_s, u"GrowersActExecute"_s, u"TGrowersFrm"_s));
    add(sep(m, u"N190"_s));
    {
        CommandRow protocols = single(m, u"ProtocolsAct1"_s, 126, u"רשימת פרוטוקולי ריסוס - ישן"_s,
                                      u"ProtocolsActExecute"_s, u"TProtocolsFrm"_s);
        // The marketer code is an argument, so it is set on the row after single() has built it.
        // messageFirst makes runRow() show text 550 before the window opens.
        protocols.args = {marketer(0)};
        protocols.messageFirst = 550;
        add(protocols);
    }
    add(single(m, u"N67"_s, 127, u"חומרי הדברה לפי פרוטוקול - ישן"_s, u"SprayMetirialsPerProtocolActExecute"_s,
               u"TSprayMetirialsByProtocolFrm"_s));

    m = u"MnuPlan"_s;
    add(menu({}, m, 3, u"תכנון"_s));
    add(single(m, u"N32"_s, 135, u"תכנון קטיף"_s, u"PickPlanActExecute"_s, u"TPickPlanFrm"_s));
    add(sep(m, u"N70"_s, 136));
    // Plan and diary are one screen told apart by Status: 1 here, 2 for MnuDiaryWater. As both
    // rows open new windows, the two can be on screen together.
    add({.parent = m, .item = u"N13"_s, .tag = 137, .caption = u"תכנון השקייה ודישון"_s, .kind = K::NewWindow,
         .handler = u"WaterPlanActExecute"_s, .screen = u"TDiaryWaterFrm"_s, .args = {{u"Status"_s, num(1)}}});
    add(sep(m, u"N72"_s, 138));
    // Order matters: ViewOnly is set before bindQry1 is called, so the call runs with the flag in
    // place. The two controls are made visible after that.
    add(single(m, u"N84"_s, 140, u"פרוטוקולי ריסוס"_s, u"SprayProtocolsRActExecute"_s, u"TSprayAsistFrm"_s,
               {{P::Field, {}, u"ViewOnly"_s, num(1)}, {P::Call, {}, u"bindQry1"_s},
                {P::Control, u"Label2"_s, u"visible"_s, num(1)}, {P::Control, u"CMBProtocols"_s, u"visible"_s, num(1)}}));

    m = u"MnuVorn"_s;
    add(menu({}, m, 4, u"משקי"_s));
    // A submenu follows the same rule as a top menu: its row comes before its items. With flags 0
    // it appears as soon as the menu around it is shown.
    add(menu(m, u"mnuPackingHouse"_s, 145, u"בית אריזה"_s, 0));
    // The items below take this name as parent while m stays on the outer menu, which the rows
    // after them need again.
    const QString ph = u"mnuPackingHouse"_s;
    add(single(ph, u"N34"_s, 151, u"ניטור מלכודות עכברים"_s, u"RodentControlExecute"_s, u"TRodentControlFrm"_s));
    add(single(ph, u"N35"_s, 152, u"חלוקת פלסטר כחול"_s, u"PlasterDistActExecute"_s, u"TPlasterDistFrm"_s));
    add(single(ph, u"N36"_s, 153, u"חלוקת כלי עבודה"_s, u"ToolsDistActExecute"_s, u"TToolsDistFrm"_s));
    add(single(ph, u"mnuDiaryMaintPH"_s, 154, u"יומן אחזקה ונקיון"_s, u"DiaryMaintPHactExecute"_s, u"TDiaryMaintFrm"_s,
               {{P::Control, u"cmbMaintGroups"_s, u"keyValue"_s, num(8)}}));
    add(single(ph, u"DiaryPackHouseAct1"_s, 145, u"בית אריזה"_s, u"DiaryPackHouseActExecute"_s, u"TPackHouseFrm"_s));
    add(sep(m, u"N18"_s, 146));
    add(single(m, u"MnuWorkersTimeSheet"_s, 147, u"שכר"_s, u"WorkersSeleryActExecute"_s, u"TWorkersSeleryFrm"_s));
    add(sep(m, u"N26"_s, 148));
    add(single(m, u"MnuDiaryMaint"_s, 149, u"יומן אחזקה"_s, u"DiaryMaintActExecute"_s, u"TDiaryMaintFrm"_s));
    add(sep(m, u"N1"_s, 150));
    add(single(m, u"N49"_s, 0, u"תפוקת עובדים"_s, u"WorkersPowerActExecute"_s, u"TWorkersPowerFrm"_s));

    m = u"MnuDiarys"_s;
    add(menu({}, m, 5, u"יומני גידול"_s));
    // AlertFirst makes runRow() show the desktop alert before the screen opens. The button
    // btnDiaryAdd shares this handler and so runs from this row.
    add(single(m, u"N46"_s, 155, u"הוספת פעילות יומית"_s, u"DailyActivityAddEditActExecute"_s,
               u"TDiaryWorkEditAddFrm"_s, {}, AlertFirst));
    add(single(m, u"N28"_s, 156, u"יומן פעילות יומי"_s, u"DialyWorkActExecute"_s, u"TDiaryWorkFrm"_s));
    add(single(m, u"NnuFieldActivitySnap"_s, 157, u"תקציר פעילות לחלקה"_s, u"FieldActivitySnapActExecute"_s,
               u"TFieldActivitySnapFrm"_s));
    add(sep(m, u"N4"_s, 158));
    // User, year, language and date are read at each opening, so a window left open since another
    // working year gets the present values. The grower's label and field are hidden by the same
    // list.
    add(single(m, u"N100"_s, 159, u"ביקורי מדריך/אגרונום"_s, u"InstructorVisitsActExecute"_s, u"TInstructorVisitsFrm"_s,
               {{P::Field, {}, u"UserCode"_s, from(ValueFrom::UserCode)},
                {P::Field, {}, u"AYear"_s, from(ValueFrom::AYear)},
                {P::Field, {}, u"MarketerCode"_s, num(0)},
                {P::Field, {}, u"Lang"_s, from(ValueFrom::Lang)},
                {P::Control, u"HQryLuUser"_s, u"lookupDataSet"_s, from(ValueFrom::UserInfo)},
                {P::Control, u"lblGrower"_s, u"visible"_s, num(0)},
                {P::Control, u"edtGrower"_s, u"visible"_s, num(0)},
                {P::Control, u"edtDate"_s, u"date"_s, from(ValueFrom::Today)}}));
    add(sep(m, u"N145"_s, 148));
    add({.parent = m, .item = u"MnuDiaryWater"_s, .tag = 160, .caption = u"יומן השקייה ודישון"_s, .kind = K::NewWindow,
         .handler = u"DiaryWaterActExecute"_s, .screen = u"TDiaryWaterFrm"_s, .args = {{u"Status"_s, num(2)}}});
    // Hidden by its own flag, separately from its menu, so showing the menu does not bring up this
    // item.
    add(single(m, u"N147"_s, 1979, u"יומן השקייה ודישון יומי"_s, u"DiaryWaterDailyActExecute"_s,
               u"TDiaryWaterDailyFrm"_s, {}, StartsHidden));
    add(pageReport(m, u"WaterPlanRptAct1"_s, 1986, u"גרף צריכת מים יומי"_s, u"WaterPlanRptActExecute"_s,
                   u"TWaterPlanR1Frm"_s));
    add(sep(m, u"N146"_s, 148));
    add(single(m, u"MnuDiarySpray"_s, 161, u"הוראות ריסוס פתוחות"_s, u"DiarySprayActExecute"_s,
               u"TSprayInstructionsFrm"_s));
    add(single(m, u"N80"_s, 174, u"יומן גידול עונתי"_s, u"DiaryViewActExecute"_s, u"TDiaryViewFrm"_s));
    add(single(m, u"N135"_s, 162, u"יומן ריסוס (לצפייה בלבד)"_s, u"SprayViewActExecute"_s, u"TSprayViewFrm"_s));
    {
        CommandRow post = single(m, u"N152"_s, 180, u"טיפולים אחרי קטיף"_s, u"PostHarvestActExecute"_s,
                                 u"TPostHarvestFrm"_s);
        post.args = {{u"MachineSerial"_s, num(0)}};
        add(post);
    }
    add(single(m, u"MnuDiaryPetsMonitor"_s, 163, u"יומן פיקוח מזיקים"_s, u"DiaryPetsMonitorActExecute"_s,
               u"TDiaryPetsMonitorFrm"_s));
    add(single(m, u"MnuDiaryGroundCheck"_s, 164, u"יומן בדיקות קרקע/משאב"_s, u"DiaryGroundCheckActExecute"_s,
               u"TDiaryGroundCheckFrm"_s));
    // The item takes visibility, enabled state and caption from SprayCombinationsAct whenever that
    // action changes; the alert comes before the screen.
    add(single(m, u"N168"_s, 2450, u"שילובים של חומרי הדברה"_s, u"SprayCombinationsActExecute"_s,
               u"TSprayMaterialsCombinationFrm"_s, {}, AlertFirst | LinkedToAction));
    add(sep(m, u"N61"_s, 165));
    add(single(m, u"N138"_s, 166, u"סקרי סיכונים"_s, u"RisksActExecute"_s, u"TRisksFrm"_s));
    // The query's parameters are filled first, and Reopen then closes and opens Qry1 with them.
    // Placed before a Param, Reopen would run the query with the value of an earlier opening.
    add(single(m, u"N62"_s, 167, u"סיכונים סביבתיים/חלקות חדשות"_s, u"NewFieldActExecute"_s, u"TNewFieldFrm"_s,
               {{P::Param, u"Qry1"_s, u"@PUser"_s, from(ValueFrom::UserCode)},
                {P::Param, u"Qry1"_s, u"@PYear"_s, from(ValueFrom::AYear)},
                {P::Reopen, u"Qry1"_s, {}}}));
    add(single(m, u"N2"_s, 168, u"הוספת הדרכה/הסמכה"_s, u"AddClassActExecute"_s, u"TAddClassFrm"_s));
    add(single(m, u"MnuWorkersClasses"_s, 169, u"יומן הדרכות והסמכות עובדים"_s, u"WorkersClassesActExecute"_s,
               u"TWorkersClassesFrm"_s));
    add(sep(m, u"N68"_s, 170));
    add(web(m, u"InstructorVisitsRAct1"_s, 172, u"דו\"ח בקורי מדריך/אגרונום"_s, u"InstructorVisitsRAct"_s));
    add(web(m, u"N128"_s, 173, u"דו\"ח פעילות לעובד"_s, u"WorkerActivityRAct"_s));
    add(web(m, u"N184"_s, 2500, u"דו\"ח סיכום תשומות נדרשות להוראות ריסוס פתוחות"_s, u"MaterialsListFromOpenSDAct"_s,
            LinkedToAction));

    m = u"MnuMarketing"_s;
    add(menu({}, m, 7, u"שווק"_s));
    add(single(m, u"N29"_s, 185, u"קליטת פרי בבית האריזה (ממגדלים אחרים)"_s, u"PackHouseEnterActExecute"_s,
               u"TPackHouseEnterFrm"_s));
    // The tag is the same text number as the window title: OpenSend() adds the card type to 2020,
    // which gives 2024 for type 4.
    add(send(m, u"SendTpPackHouseMnu"_s, 2024, u"ת.משלוח למיון"_s, u"SendTpPackHouseMnuClick"_s, 4, 0));
    add(send(m, u"MnuSend"_s, 186, u"ת.משלוח - לשווק"_s, u"SendActExecute"_s, 1, 0));
    // CardType 1 marks the invoice use of this screen; the TP1 row uses 2. DateRange is put back
    // to today at each opening, even when the window was left open on another date.
    add(single(m, u"mnuInvoice"_s, 187, u"חשבוניות לקוח/משווק"_s, u"InvoiceActExecute"_s, u"TInvoiceFrm"_s,
               {{P::Field, {}, u"CardType"_s, num(1)}, {P::Control, u"DateRange"_s, u"date"_s, from(ValueFrom::Today)}}));
    add(web(m, u"N38"_s, 188, u"דו\"ח משלוחים"_s, u"Send1RptAct"_s));
    add(sep(m, u"N37"_s, 189));
    add(send(m, u"N79"_s, 190, u"ת.משלוח פרחים"_s, u"SendFloowersActExecute"_s, 2, 0));
    {
        // CardType is set to 2 before SetupFlowersColumns is called, so the column setup finds the
        // type in place. The Name preset gives the window the object name TpFrm.
        CommandRow tp = single(m, u"TP1"_s, 191, u"קליטת TP"_s, u"TpActExecute"_s, u"TInvoiceFrm"_s,
                               {{P::Name, u"TpFrm"_s, {}}, {P::Field, {}, u"CardType"_s, num(2)},
                                {P::Call, {}, u"SetupFlowersColumns"_s},
                                {P::Control, u"DateRange"_s, u"date"_s, from(ValueFrom::Today)}});
        // Without this the registry would be asked for TInvoiceFrm, and these presets would land
        // on the open invoice window.
        tp.instance = u"TpFrm"_s;
        add(tp);
    }
    add(sep(m, u"N78"_s, 193));
    add(web(m, u"N39"_s, 194, u"דו\"ח סיכום אריזות מת.משלוח"_s, u"Pack1RptAct"_s));
    add(web(m, u"N45"_s, 195, u"דו\"ח השוואתי - ת.משלוח/חשבוניות"_s, u"CompareSend1Act"_s));
    add(sep(m, u"N16"_s, 196));
    add(web(m, u"N17"_s, 197, u"דו\"ח הכנסות משווק"_s, u"IncomeReport1Act"_s));
    add(pageReport(m, u"Graph001Act1"_s, 198, u"גרף סיכום  שווק לפי חלקות"_s, u"Graph001ActExecute"_s,
                   u"TGraph001MarketingResultsFrm"_s));
    add(pageReport(m, u"Graph002Act1"_s, 199, u"גרף סיכום  שווק לפי זנים"_s, u"Graph002ActExecute"_s,
                   u"TGraph002MarketingResultsFrm"_s));
    add(pageReport(m, u"N109"_s, 200, u"גרף התפלגות שווק לפי מוצרים"_s, u"Graph003ActExecute"_s,
                   u"TGraph003WeightPerProductPieRFrm"_s));
    add(sep(m, u"N56"_s, 201));
    // ReloadMessages is called at each opening, also on a window that is already there.
    add(single(m, u"N77"_s, 202, u"הודעות משווק"_s, u"MessagesActExecute"_s, u"TMarketerMessagesFrm"_s,
               {{P::Call, {}, u"ReloadMessages"_s}}));
    add(single(m, u"N65"_s, 203, u"תלונות לקוח"_s, u"ComplaintsActExecute"_s, u"TComplaintsFrm"_s));
    {
        // Another row further down uses this screen class too and hides some of its controls.
        // FreeFirst deletes the old window, so this command begins with a fresh one. The presets
        // put one text in the type list before choosing index 0, which an empty combo box would
        // not have.
        CommandRow stickers = single(m, u"N108"_s, 204, u"הפקת מדבקות"_s, u"GrowersStickersGeneralActExecute"_s,
                                     u"TGrowerStickersCreateFrm"_s,
                                     {{P::Field, {}, u"MarketerCode"_s, num(0)},
                                      {P::Control, u"ADate"_s, u"date"_s, from(ValueFrom::Today)},
                                      {P::Items, u"cmbStickerType"_s, {}, num(575)},
                                      {P::Control, u"cmbStickerType"_s, u"currentIndex"_s, num(0)},
                                      {P::Control, u"cmbStickerType"_s, u"enabled"_s, num(1)},
                                      {P::Control, u"edtDailyCode"_s, u"enabled"_s, num(1)},
                                      {P::Control, u"edtGrowerNo"_s, u"enabled"_s, num(1)},
                                      {P::Control, u"edtGrowerName"_s, u"enabled"_s, num(1)}},
                                     FreeFirst);
        stickers.args = {marketer(0)};
        add(stickers);
    }

    m = u"MnuSup"_s;
    add(menu({}, m, 6, u"ספקים"_s));
    add(single(m, u"MnuProductsOrders"_s, 175, u"ניהול הזמנות"_s, u"ProductsOrdersActExecute"_s, u"TProductsOrdersFrm"_s));
    add(single(m, u"MnuProductsInvoice"_s, 176, u"חשבוניות ספקים"_s, u"ProductsInvoiceActExecute"_s,
               u"TProductsInvoiceFrm"_s));
    add(sep(m, u"N42"_s, 177));
    add(web(m, u"MnuProductsOrdersR"_s, 178, u"דו\"ח יומן רכש"_s, u"ProductsOrdersRAct"_s));
    add(web(m, u"N87"_s, 179, u"מלאי"_s, u"StockAct"_s));

    m = u"MnuMoney"_s;
    add(menu({}, m, 8, u"כספי"_s));
    add(single(m, u"MnuBankDiary"_s, 260, u"יומן תנועות בנק"_s, u"BankDiaryActExecute"_s, u"TBankDiaryFrm"_s));
    add(sep(m, u"N25"_s, 261));
    add(web(m, u"MnuTazrim"_s, 262, u"דו\"ח תזרים מזומנים"_s, u"tazrimRAct"_s));
    add(web(m, u"MnuVatR"_s, 263, u"דו\"ח חשבוניות/מע\"מ"_s, u"VatRAct"_s));
    add(web(m, u"N118"_s, 205, u"דו\"ח חשבוניות לקוח - סיכומי"_s, u"InvoicesTaxRActExecute"_s, LinkedToAction));

    m = u"MnuTam"_s;
    add(menu({}, m, 9, u"תמחיר"_s));
    add(single(m, u"N21"_s, 270, u"עדכון מחירי תשומות"_s, u"Tam1ActExecute"_s, u"TTam1Frm"_s));
    add(single(m, u"ExpensesAct1"_s, 274, u"יומן הוצאות"_s, u"ExpensesActExecute"_s, u"TExpensesFrm"_s));
    add(sep(m, u"N59"_s, 271));
    add(web(m, u"ExpensesAct3"_s, 275, u"דוח הוצאות"_s, u"ExpensesRptAct"_s));
    add(web(m, u"MnuTamR1"_s, 272, u"דו\"ח עלות עבודה"_s, u"WorkCostRptAct"_s));
    add(web(m, u"N89"_s, 273, u"ריכוז הוצאות לחלקה"_s, u"Tam2RptAct"_s));
    add(web(m, u"N137"_s, 0, u"דו\"ח הוצאות ישירות - לפי תשומה"_s, u"ExpensesByProductRAct"_s));

    m = u"mnuEuropGap"_s;
    add(menu({}, m, 10, u"תקני איכות"_s));
    {
        // Captions are Hebrew in UTF-8 and go through fromUtf8(), while item and action names are
        // plain Latin and go through fromLatin1(). A Hebrew text read the second way would come
        // out garbled.
        struct Report { const char* item; int tag; const char* caption; const char* action; };
        // Tags run without a gap from 277 for the first report to 292 for the sixteenth, and the
        // captions carry the numbers 1 to 16. A report put in between means renumbering the
        // captions after it.
        static const Report reports[] = {
            {"N53", 277, "1.  דו\"ח חלקות", "europ5Act"},
            {"N210", 278, "2. הזמנות ובדיקות קבלה", "europ2NAct"},
            {"N19", 279, "3.  נתוח סיכונים לגושים ולחלקות חדשות", "europ8Act"},
            {"N410", 280, "4.  הדרכת עובדים", "europ4nAct"},
            {"N110", 281, "5.  הסטוריה של חלקה", "europ5Nact"},
            {"N55", 282, "6.  דו\"ח יומן גידול", "europ6Act"},
            {"N50", 283, "7.  יומן השקייה ודישון", "europ7Nact"},
            {"N54", 284, "8.  יומן פיקוח מזיקים", "europ8Nact"},
            {"N48", 285, "9.  דו\"ח יומן ריסוס", "europ1Act"},
            {"N101", 286, "10. דו\"ח מלאי", "europ2Act"},
            {"N111", 287, "11. יומן אחזקה ומעקב טיפולים", "europ11Nact"},
            {"N51", 288, "12. דו\"ח טיפולים אחרי קטיף", "europ3Act"},
            {"N52", 289, "13. דו\"ח עקיבות - קטיף ומשלוח", "europ4Act"},
            {"N142", 290, "14. תלונות לקוח", "europ14N"},
            {"N71", 291, "15. רשימת עובדים", "europ7Act"},
            {"N161", 292, "16. סקרי סיכונים", "EurepRisksRptAct"},
        };
        for (const Report& rep : reports)
            add(web(m, QString::fromLatin1(rep.item), rep.tag, QString::fromUtf8(rep.caption),
                    QString::fromLatin1(rep.action)));
    }

    m = u"MnuKestrum"_s;
    add(menu({}, m, 11, u"קסטרום"_s));
    add(link(m, u"N102"_s, 221, u"לאתר קסטרום באינטרנט..."_s, u"GoToKestrumWebSiteActExecute"_s, Links::kKestrumSite));
    add(sep(m, u"N97"_s, 222));
    {
        // The forms' captions are their texts (223 to 241).
        struct Form { const char* item; const char* action; };
        // The order decides the captions, since a form's text number comes from its position: N5
        // gets tag 223 and text 10223, and the nineteenth entry, N37401, gets tag 241 and text
        // 10241. Moving or inserting an entry shifts the captions after it.
        static const Form forms[] = {
            {"N5", "KestrumTofes1Act"}, {"N27", "KestrumTofes2Act"}, {"N31", "KestrumTofes3Act"},
            {"N151", "KestrumTofes15Act"}, {"N81", "KestrumTofes8Act"}, {"N121", "KestrumTofes12Act"},
            {"N131", "KestrumTofes13Act"}, {"N141", "KestrumTofes14Act"}, {"N191", "KestrumTofes19Act"},
            {"N201", "KestrumTofes20Act"}, {"N211", "KestrumTofes21Act"}, {"N221", "KestrumTofes22Act"},
            {"N222", "KestrumTofes23Act"}, {"N30", "KestrumTofes24Act"}, {"N251", "KestrumTofes25Act"},
            {"N261", "KestrumTofes26Act"}, {"N271", "KestrumTofes27Act"}, {"N311", "KestrumTofes31Act"},
            {"N37401", "KestrumRisksRptAct"},
        };
        // The loop uses tag++, which hands out the number before raising it, so the first form
        // gets 223 itself. The empty caption passed to web() is what makes makeItem() load the
        // text.
        int tag = 223;
        for (const Form& form : forms)
            add(web(m, QString::fromLatin1(form.item), tag++, {}, QString::fromLatin1(form.action)));
    }
    add(sep(m, u"N41"_s, 241));
    add(web(m, u"N49101819321"_s, 242, u"יומני אחזקה ובקרת תהליכים (טפסים 4,9,10,16,17,18,32,33,34,35)"_s,
            u"KestrumMaintRAct"_s));

    // From here on the marketers' menus repeat one pattern with parts left out: forecast, orders,
    // delivery notes, pallets, mapping, import and prices. Within a block the builders get the
    // same marketer code; a row copied from another block needs its code, item name and handler
    // changed.
    m = u"MnuKVR"_s;
    add(menu({}, m, 13, u"KVR"_s));
    add(withHint(link(m, u"N105"_s, 0, u"לאתר KVR באינטרנט"_s, u"N105Click"_s, Links::kKvrSite), u"לאתר KVR באינטרנט"_s));
    add(sep(m, u"N90"_s));
    add(forecast(m, u"N76"_s, u"GrowersOrdersKVRActExecute"_s, 104, true));
    add(toMarketer(m, u"N92"_s, u"SendExternalKVRActExecute"_s, 104, u"תעודת משלוח למשווק"_s));
    {
        // Uses the same sticker screen as N108 with other controls: the type combo is hidden and
        // cmbSelectSticker shown instead. MarketerCode is set before StickersNamesQry is reopened,
        // so whatever the query takes from it is already 104.
        CommandRow print = single(m, u"kvrPrint"_s, 0, u"הדפסת מדבקות"_s, u"kvrPrintClick"_s,
                                  u"TGrowerStickersCreateFrm"_s,
                                  {{P::Control, u"cmbStickerType"_s, u"visible"_s, num(0)},
                                   {P::Control, u"cmbSelectSticker"_s, u"visible"_s, num(1)},
                                   {P::Field, {}, u"MarketerCode"_s, num(104)},
                                   {P::Control, u"edtClient"_s, u"visible"_s, num(0)},
                                   {P::Control, u"lblClient"_s, u"visible"_s, num(0)},
                                   {P::Reopen, u"StickersNamesQry"_s, {}},
                                   {P::Control, u"PrintersCombo"_s, u"visible"_s, num(1)},
                                   {P::Control, u"lblPrinter"_s, u"visible"_s, num(1)}});
        print.args = {marketer(104)};
        add(print);
    }
    add(sep(m, u"N85"_s));
    add(pallets(m, u"N86"_s, u"N86Click"_s, 104));
    // The code is given as a preset, so it is set again whenever the single window is opened, not
    // just when it is made.
    add(single(m, u"KVRPalletsToGrowersAct1"_s, 0, u"יבוא ת.כניסה מ KVR"_s, u"KVRPalletsToGrowersActExecute"_s,
               u"TMarketerPalletsImportFrm"_s, {{P::Field, {}, u"MarketerCode"_s, num(104)}}));
    add(mapping(m, u"N96"_s, u"N96Click"_s, 104));

    m = u"MnuDunvar"_s;
    add(menu({}, m, 0, u"דונבר"_s));
    add(link(m, u"N15"_s, 0, u"."_s, u"N15Click"_s, Links::kDunvarSite, {}, Picture));
    add(forecast(m, u"N11"_s, u"GrowersOrdersDunvarActExecute"_s, 103, true));
    add(orders(m, u"N69"_s, u"N69Click"_s, 103));
    add(toMarketer(m, u"N73"_s, u"N73Click"_s, 103));
    // This handler ends in Execute, so there is an action for the item to follow. The mapping rows
    // whose handler ends in Click have none, and they pass no LinkedToAction.
    add(mapping(m, u"N130"_s, u"SyncFields103ActExecute"_s, 103, LinkedToAction));
    add(sep(m, u"N60"_s));
    add(pallets(m, u"N95"_s, u"N95Click"_s, 103, u"עדכון חלקות בתעודות כניסה"_s, kEntryHint));
    add(import(m, u"N155"_s, u"N155Click"_s, 103));
    add(prices(m, 103));

    m = u"MnuSoltem"_s;
    add(menu({}, m, 0, u"פלפל סולטם"_s));
    // A picture alone, with no caption, tag or handler. The command is therefore filed under its
    // item name, and the Inert kind makes applyAvailability() pass it by.
    add(own(m, u"MnuSoltemLogo"_s, 0, {}, {}, K::Inert, Picture));
    add(forecast(m, u"N132"_s, u"N132Click"_s, 429, true));
    add(orders(m, u"N133"_s, u"N133Click"_s, 429));
    add(toMarketer(m, u"N134"_s, u"N134Click"_s, 429));
    add(mapping(m, u"N124"_s, u"SyncFields429ActExecute"_s, 429, LinkedToAction));
    add(sep(m, u"N83"_s));
    add(pallets(m, u"N93"_s, u"N93Click"_s, 429, u"עדכון חלקות בתעודות כניסה"_s, kEntryHint));
    add(import(m, u"N183"_s, u"N183Click"_s, 429));

    m = u"MnuBrivane"_s;
    add(menu({}, m, 0, u"Brivane"_s));
    // This is the one forecast row that passes false as its last argument, so UseQuorvane is set
    // to 0 when the shared window is opened from here.
    add(forecast(m, u"N162"_s, u"N162Click"_s, 112, false));
    add(orders(m, u"N164"_s, u"N164Click"_s, 112));
    add(toMarketer(m, u"N165"_s, u"N165Click"_s, 112));
    add(prices(m, 112));

    m = u"MnuPelko"_s;
    add(menu({}, m, 18, u"ענבי פלקו"_s));
    add(withHint(link(m, u"MnuPelkoLogo"_s, 0, u"."_s, u"MnuPelkoLogoClick"_s, Links::kPelkoSite, {}, Picture),
                 u"לאתר ענבי פלקו"_s));
    {
        // forecast() fixes the caption, so it is replaced before the row is added; code, presets
        // and flags stay as built.
        CommandRow pelko = forecast(m, u"N40"_s, u"N40Click"_s, 1, true);
        pelko.caption = u"תחזית - קוורביין"_s;
        add(pelko);
    }
    add(pallets(m, u"N10"_s, u"PelkoZembraPalletsActExecute"_s, 1, u"משטחים יומיים"_s));
    add(mapping(m, u"N119"_s, u"SyncFields1ActExecute"_s, 1, LinkedToAction));
    add(import(m, u"N163"_s, u"N163Click"_s, 1));
    add(sep(m, u"N7"_s));
    // As the first row with this handler, it makes the action ShowGrowersSiteAct and gives it its
    // caption. The button btnGrowersPortal follows that action later on.
    add(own(m, u"N112"_s, 0, u"פורטל מגדלים"_s, u"ShowGrowersSiteActExecute"_s));
    // The rows of this submenu write out N9 as their parent, because m still names the menu around
    // it.
    add(menu(m, u"N9"_s, 0, u"תוכנה ישנה"_s, 0));
    add(web(u"N9"_s, u"N8"_s, 0, u"סיכום שווק למגדל"_s, u"GrowerTotalRptAct"_s));
    add(web(u"N9"_s, u"N12"_s, 0, u"פירוט שווק לפי משטחים"_s, u"GrowerPalletsRptAct"_s));
    add(withHint(single(u"N9"_s, u"N6"_s, 0, u"פירוט משלוחים יומי"_s, u"GrowerPalletsActExecute"_s,
                        u"TGrowerPalletsFrm"_s),
                 u"פירוט משטחים יומי"_s));
    add(web(u"N9"_s, u"N82"_s, 0, u"תנועות אריזה "_s, u"ZjGrowerdPackRefAct"_s));
    add(pageReport(u"N9"_s, u"N20"_s, 0, u"דו\"ח סווג, מגדל מול כל המגדלים"_s, u"GrapeSizeRptActExecute"_s,
                   u"TGrapeSizeRFrm"_s));

    m = u"MnuTarpol"_s;
    add(menu({}, m, 0, u"טרפול הדרים"_s));
    add(forecast(m, u"N156"_s, u"N156Click"_s, 116, true));
    add(orders(m, u"N157"_s, u"N157Click"_s, 116));
    add(toMarketer(m, u"N158"_s, u"N158Click"_s, 116));
    add(sep(m, u"N33"_s));
    add(pallets(m, u"N44"_s, u"N44Click"_s, 116, u"עדכון חלקות בתעודות כניסה"_s, kEntryHint));
    add(mapping(m, u"N144"_s, u"SyncFields116ActExecute"_s, 116, LinkedToAction));
    add(import(m, u"N181"_s, u"N181Click"_s, 116));

    m = u"MnuVinsk"_s;
    add(menu({}, m, 0, u"Vinsk Export"_s));
    add(forecast(m, u"N169"_s, u"N169Click"_s, 125, true));
    add(orders(m, u"N171"_s, u"N171Click"_s, 125));
    add(toMarketer(m, u"N173"_s, u"N173Click"_s, 125, u"תעודת משלוח למשווק"_s));
    add(sep(m, u"N176"_s));
    add(pallets(m, u"N179"_s, u"N179Click"_s, 125));
    add(mapping(m, u"N177"_s, u"N177Click"_s, 125));
    add(import(m, u"N180"_s, u"N180Click"_s, 125));

    m = u"MnuZantori"_s;
    add(menu({}, m, 0, u"Merund Export"_s));
    // Card type 10 gets the marketer columns like type 3 but a title of its own, text 2440, the
    // number that also stands here as tag.
    add(send(m, u"MnuPallets"_s, 2440, u"בניית משטחים למלאי"_s, u"PalletsActExecute"_s, 10, 130));
    add(toMarketer(m, u"N172"_s, u"N172Click"_s, 130, u"תעודת משלוח למשווק"_s));
    add(sep(m, u"N175"_s));
    add(pallets(m, u"N178"_s, u"N178Click"_s, 130));
    add(mapping(m, u"N174"_s, u"N174Click"_s, 130));

    m = u"MnuQuell"_s;
    add(menu({}, m, 0, u"Quell"_s));
    add(link(m, u"MnuQuellLogo"_s, 0, u"."_s, u"MnuQuellLogoClick"_s, Links::kQuellLogin, {}, Picture));
    add(toMarketer(m, u"QuellSend"_s, u"QuellSendClick"_s, 50, u"תעודת משלוח"_s));

    m = u"MnuNoxley"_s;
    add(menu({}, m, 0, u"Noxley"_s));
    // The tooltip is the address itself, filled in by applyAvailability() from the setting, so the
    // row gives no hint.
    add(link(m, u"mnuNoxleyLogo"_s, 0, u"."_s, u"mnuNoxleyLogoClick"_s, Links::kNoxleySite, {},
             Picture | AddressHint));
    add(toMarketer(m, u"MnuNoxleySend"_s, u"MnuNoxleySendClick"_s, 132, u"תעודות משלוח"_s));

    m = u"MnuIvoleno"_s;
    add(menu({}, m, 0, u"Ivoleno"_s));
    // Shown but not usable: makeItem() disables it at once, and applyAvailability() passes it by,
    // so a refresh does not enable it. With no handler, a click would have nothing to run either.
    add(own(m, u"MnuPalletsIvren"_s, 0, u"בניית משטחים למלאי"_s, {}, K::Inert, NeverEnabled));
    // Card type 11 shares the marketer columns too, and its window title is text 2441.
    add(send(m, u"PalletWarhsTransfer"_s, 0, u"העברה בין מחסנים"_s, u"PalletWarhsTransferActExecute"_s, 11, 114));
    add({.parent = m, .item = u"N170"_s, .caption = u"מלאי מחסנים משווק"_s, .kind = K::NewWindow,
         .handler = u"WarhsInventoryViewActExecute"_s, .screen = u"TWarhsInventoryViewFrm"_s, .args = {marketer(114)}});
    add(toMarketer(m, u"N185"_s, u"N185Click"_s, 114, u"תעודת משלוח למשווק"_s));
    add(sep(m, u"N186"_s));
    add(pallets(m, u"N187"_s, u"N187Click"_s, 114));
    add(mapping(m, u"N188"_s, u"N188Click"_s, 114));
    add(prices(m, 114));
    // The price lists of marketers without a menu of their own close the marketing menu, after
    // its own items (the screen's first command is then a marketer's own).
    for (const int code : {102, 107})
        add(prices(u"MnuMarketing"_s, code, true));
    // Although added here, these two rows go to the marketing menu: a row may name an earlier menu
    // as parent, and its place there follows the order of adding. They therefore stand after the
    // price lists.
    add(namedOrders(107, u"GrowersSidurFraskActExecute"_s));
    add(namedOrders(110, u"CoOpGrowersOrdersExecute"_s));

    m = u"MnuFavorits"_s;
    add(menu({}, m, 20, u"מועדפים"_s, 0));
    // With tag 250 an empty caption would load text 10250; the dot prevents that and leaves the
    // link icon to mark the item.
    add(link(m, u"MnuEurep"_s, 250, u"."_s, u"MnuEurepClick"_s, Links::kGlobalGapSite, {}, Picture));
    add(sep(m, u"N99"_s));
    add(link(m, u"N166"_s, 0, u"החברה להגנת הטבע"_s, u"N166Click"_s, Links::kNatureSociety));
    add(sep(m, u"N159"_s, 255));
    add(link(m, u"N154"_s, 264, u"מזג אויר"_s, u"WeatherActExecute"_s, Links::kWeatherSite));
    add(sep(m, u"N103"_s));
    // The path starts with a slash and is added directly to the setting's value, so that value
    // should end without one.
    add(link(m, u"N64"_s, 254, u"שערי חליפין"_s, u"N64Click"_s, Links::kCentralBank,
             u"/he/Markets/ExchangeRates/Pages/Default.aspx"_s));
    add(sep(m, u"N139"_s, 255));
    add({.parent = m, .item = u"N75"_s, .caption = u"קבלת התראות באמצעות Parlendo"_s, .kind = K::NewWindow,
         .handler = u"N75Click"_s, .screen = u"TNotificationsFrm"_s});
    add(sep(m, u"N104"_s));
    add(single(m, u"N94"_s, 252, u"תיקית מסמכים אישית"_s, u"UsersDocActExecute"_s, u"TUserDocsFrm"_s));
    add(sep(m, u"N106"_s));
    add(single(m, u"N140"_s, 256, u"קבצים"_s, u"FilesActExecute"_s, u"TFilesMessagesFrm"_s));
    add(sep(m, u"N107"_s));
    // Visibility, enabled state and caption come from BuildMapAct when it changes, so whoever
    // switches the action switches this item too.
    add(single(m, u"n47"_s, 0, u"בניית מפת שטחים"_s, u"BuildMapActExecute"_s, u"TLocationMapFrm"_s, {},
               LinkedToAction | Picture));
    add(sep(m, u"N113"_s));
    // Runs in ownCommand(), which looks up the file of the working year by itself, so the row
    // names no screen. OwnCaption keeps this text when the action changes.
    add(own(m, u"N66"_s, 0, u"הצגת מפת שטחים"_s, u"KMZshowActExecute"_s, K::Own, LinkedToAction | OwnCaption | Picture));
    add(single(m, u"MnuKmzUpload"_s, 0, u"טעינת קובץ מיקום לעונה"_s, u"KmzUploadActExecute"_s, u"TKMZuploadFrm"_s));

    m = u"MnuHelp"_s;
    add(menu({}, m, 19, u"עזרה"_s, 0));
    add(link(m, u"MnuZembraSite"_s, 0, u"לאתר טברניל"_s, u"MnuZembraSiteClick"_s, Links::kMakerSite));
    // Two separate conditions: the item is hidden until something shows it, and disabled until a
    // command for ViewBoardActExecute is handed in.
    add(own(m, u"MnuShowBoard"_s, 210, u"הצג לוח מודעות"_s, u"ViewBoardActExecute"_s, K::External, StartsHidden));
    {
        // The hint has two lines: the tooltip shows both, the status text only the part before the
        // line break.
        CommandRow mail = withHint(own(m, u"MnuEmailTavrenil"_s, 211, u"בקשה לסיוע טכני מטברניל"_s,
                                       u"MailToTavrenilActExecute"_s),
                                   u"משלוח שאלות, הצעות ובעיות לטברניל\nדואר ישלח בהצלחה רק כאשר חיבור ה VPN מנותק"_s);
        // Own commands otherwise count as available, so the setting is listed to disable the item
        // while no mailbox is named. The list holds names of settings, not their values.
        mail.needs = {Links::kSupportMailbox};
        add(mail);
    }
    add(sep(m, u"N57"_s, 212));
    // Nothing is listed as needed, because the help location comes from the user's profile and not
    // from the installation; OpenHelpDocument() shows a message when it is empty.
    add(own(m, u"MnuHelpOnLine"_s, 0, u"חוברת הדרכה"_s, u"HelpActExecute"_s));
    {
        CommandRow whatsNew = own(m, u"N136"_s, 0, u"מה חדש בוורן"_s, u"WhatsNewActExecute"_s);
        // openLink() does nothing on an empty setting. Listing the setting disables the item, so a
        // click does not pass without effect.
        whatsNew.needs = {Links::kMakerDownloads};
        add(whatsNew);
    }
    add(link(m, u"N153"_s, 218, u"עזרה מקוונת"_s, u"N153Click"_s, Links::kQuorvaneSite, u"/files/teamviewerqs.exe"_s));
    add(sep(m, u"N63"_s));

    // The shortcut buttons of the top panel, hidden until a connect shows them.
    const auto button = [&](const QString& name, const QString& hint, const QString& handler, CommandKind kind,
                            const QString& screen, std::vector<CommandArg> args = {}, unsigned flags = 0) {
        // The hint doubles as the caption. Each of the buttons below repeats the handler of a menu
        // item, whose row is the one that runs, so a change of screen, arguments or flags has to
        // be made in the menu row to take effect.
        add({.parent = u"sPanel1"_s, .item = name, .caption = hint, .kind = kind, .handler = handler, .screen = screen,
             .args = std::move(args), .flags = Button | StartsHidden | flags, .hint = hint});
    };
    button(u"btnDiaryAdd"_s, u"קיצור להוספת פעילות יומית"_s, u"DailyActivityAddEditActExecute"_s, K::Single,
           u"TDiaryWorkEditAddFrm"_s, {}, AlertFirst);
    button(u"btnProductsOrders"_s, u"קיצור לניהול הזמנות"_s, u"ProductsOrdersActExecute"_s, K::Single,
           u"TProductsOrdersFrm"_s);
    // Card type 1 and marketer 0 repeat the MnuSend row, which shares this handler.
    button(u"btnSend"_s, u"ת.משלוח - לשווק"_s, u"SendActExecute"_s, K::Send, {},
           {{u"CardType"_s, num(1)}, marketer(0)});
    button(u"btnBank"_s, u"קיצור ליומן בנק"_s, u"BankDiaryActExecute"_s, K::Single, u"TBankDiaryFrm"_s);
    button(u"btnSprayInstructions"_s, u"הוראות ריסוס"_s, u"DiarySprayActExecute"_s, K::Single,
           u"TSprayInstructionsFrm"_s);
    // LinkedToAction makes the button follow the visibility, enabled state and caption of the
    // action that the N112 row made.
    button(u"btnGrowersPortal"_s, u"פורטל מגדלים"_s, u"ShowGrowersSiteActExecute"_s, K::Own, {}, {}, LinkedToAction);

    // The web reports that screens of other subsystems run from their print buttons, by the
    // action's name; they have no item of their own.
    for (const QString& action : {u"FieldsRAct"_s, u"WorkersListRAct"_s, u"PackHouseEnterExternalRAct"_s,
                                  u"SelerysTotalsAct"_s})
        add({.kind = K::WebReport, .handler = action + u"Execute"_s, .screen = action, .flags = ActionOnly});

    // The right-click menu of the main window.
    m = u"ToolBarPopupMenu"_s;
    // The parent is the popup that build() enters in its menu list before it reads the rows, so no
    // menu row is needed for it.
    add(menu(m, u"MenuItem1"_s, 8610, u"סרגלי כלים"_s, StartsHidden | Popup));
    // Works even when no connect command has been handed in, since N74Click() then opens the
    // connection itself.
    add(own(m, u"N74"_s, 8611, u"רענון חיבור לבסיס הנתונים"_s, u"N74Click"_s, K::Own, Popup));
    // A profile whose hosted server this computer lacks would lock the user out of the local
    // database at the next connect: the items wait until the installation names that server.
    {
        // The empty caption makes makeItem() load text 18612, which is 10000 plus the tag.
        CommandRow oledb = own(m, u"UseOLEDBprovider1"_s, 8612, {}, u"UseOLEDBprovider1Click"_s, K::External, Popup);
        // Both settings must be filled; while either is empty, the tooltip names the first empty
        // one. Availability is refreshed as the popup opens, so a setting filled in meanwhile
        // counts at the next right click.
        oledb.needs = {Installation::kServer746, Installation::kSqlLogin};
        add(oledb);
        CommandRow native = own(m, u"UseSQLNativeclient1"_s, 8613, {}, u"UseSQLNativeclient1Click"_s, K::External,
                                Popup);
        native.needs = {Installation::kConnectionString747};
        add(native);
    }
    return r;
}
} // namespace

// Built on the first call and kept for the life of the program. The command table stores pointers
// to these rows, so the vector must not be rebuilt or changed afterwards.
const std::vector<CommandRow>& commandRows()
{
    static const std::vector<CommandRow> rows = buildRows();
    return rows;
}

// Gives SendAct for SendActExecute and an empty string for N22Click, which addAction() takes to
// mean that the handler has no action. The 7 is the length of Execute, so the ending and the
// number have to change together.
QString actionOfHandler(const QString& handler)
{
    if (!handler.endsWith(u"Execute"_s))
        return {};
    return handler.chopped(7);
}
