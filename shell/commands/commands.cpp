/*
 * Turns the rows of commandRows() into menu items, buttons and shared actions, and runs the
 * screen, report or link behind them. build() makes these objects once and files them in
 * m_commands by handler name; a click then passes through run(), execute() and runRow().
 * Availability takes a second path: reasonFor() works out why a command cannot run, and
 * applyAvailability() writes that onto its actions when a screen, handler or report runner
 * arrives. Both paths read the same row, so a disabled item and a direct call to execute() agree.
 */
#include "commands.h"
#include "links.h"

#include "shell/desktopalert.h"
#include "shell/seasons/seasonsfrm.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/screenregistry.h"
#include "framework/forms/tvbasicfrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/settings/installation.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/opener.h"
#include "framework/ui/questions.h"
#include "services/onlineservices/onlineservicecalls.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStyle>
#include <QToolBar>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {
// Dynamic property that holds the reason text on an item, button or action; empty or unset means
// available. applyAvailability() writes it and the guard on enabledChanged reads it.
const char* const kReasonProperty = "UnavailableReason";

bool inRow(unsigned flags, unsigned flag) { return (flags & flag) != 0; }

QString setting(const QString& name) { return Installation::value(name); }

// Addresses that come from a server or a setting open only as web or file addresses.
bool safeToOpen(const QUrl& url)
{
    // An address without a scheme fails here too. So does a mailto address, so the support mail
    // command in ownCommand() opens its address directly.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s || scheme == u"file"_s);
}

// Searches at any depth below the screen. A missing component throws instead of giving null, so a
// preset that names a renamed control stops the command with an error.
QObject& childOf(QWidget& screen, const QString& name)
{
    QObject* child = screen.findChild<QObject*>(name);
    if (!child)
        throw TDbError(u"The screen %1 has no component %2"_s.arg(QString::fromLatin1(screen.metaObject()->className()), name));
    return *child;
}

// Qt's setProperty() also returns false when a declared property cannot take the value. The
// table's numbers rely on its conversion: 0 and 1 become false and true for a property such as
// visible.
void setStrict(QObject& object, const QString& property, const QVariant& value)
{
    // A misspelt name must not pass as a dynamic property.
    if (object.metaObject()->indexOfProperty(property.toLatin1().constData()) < 0
        || !object.setProperty(property.toLatin1().constData(), value))
        throw TDbError(u"%1 has no property %2"_s.arg(object.objectName(), property));
}

// The direct connection makes the method finish before this returns, so the next preset or the
// showing of the screen finds its work done. The method must take no arguments and be a slot or
// marked invokable.
void invokeStrict(QObject& object, const QString& method)
{
    if (!QMetaObject::invokeMethod(&object, method.toLatin1().constData(), Qt::DirectConnection))
        throw TDbError(u"%1 cannot run %2"_s.arg(object.objectName(), method));
}

TTvADODataSet& dataSetOf(QWidget& screen, const QString& name)
{
    auto* dataSet = qobject_cast<TTvADODataSet*>(&childOf(screen, name));
    if (!dataSet)
        throw TDbError(u"%1 is not a dataset"_s.arg(name));
    return *dataSet;
}
} // namespace

// The constructor passes the window on as QObject parent, so the window deletes the table and the
// caller must not.
TCommandTable& buildCommandTable(QMainWindow& window, TMainFrmBase& frm, ScreenRegistry& registry)
{
    return *new TCommandTable(window, frm, registry);
}

TCommandTable::TCommandTable(QMainWindow& window, TMainFrmBase& frm, ScreenRegistry& registry)
    : QObject(&window), m_window(window), m_frm(frm), m_registry(registry)
{
    // find() looks for this name among a window's direct children, so both the name and the window
    // as parent have to stay.
    setObjectName(u"CommandTable"_s);
    build();
    m_listener = m_registry.subscribe([this](const QString&) { refreshAvailability(); });
}

TCommandTable::~TCommandTable()
{
    // The listener holds this pointer; left subscribed, it would be called on a deleted table at
    // the next registration. The registry must outlive the table.
    m_registry.unsubscribe(m_listener);
}

// The key is the row's item name, not the QMenu's object name: children of MnuPlan ask for
// MnuPlan, while the menu object is called MnuPlanMenu. An unknown name gives null.
QMenu* TCommandTable::menuOf(const QString& name)
{
    return m_menus.value(name);
}

// Works through the rows in order, so a menu has to come before the rows that name it as parent;
// otherwise menuOf() finds nothing and the item is made and connected but appears in no menu. The
// popup is entered in m_menus before the loop, because rows name it as parent though no row makes
// it.
void TCommandTable::build()
{
    QMenuBar* bar = m_window.menuBar();
    bar->setObjectName(u"MainMenu1"_s);
    bar->setLayoutDirection(Qt::RightToLeft);
    m_popup = new QMenu(&m_window);
    m_popup->setObjectName(u"ToolBarPopupMenu"_s);
    m_popup->setToolTipsVisible(true);
    m_menus.insert(m_popup->objectName(), m_popup);
    m_window.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_window, &QWidget::customContextMenuRequested, m_popup,
            [this](const QPoint& at) { m_popup->popup(m_window.mapToGlobal(at)); });
    // The installer may set up a hosted server while the program runs.
    connect(m_popup, &QMenu::aboutToShow, this, &TCommandTable::refreshAvailability);

    QToolBar* panel = m_window.findChild<QToolBar*>(u"sPanel1"_s);
    if (!panel) {
        panel = new QToolBar(&m_window);
        panel->setObjectName(u"sPanel1"_s);
        panel->setMovable(false);
        m_window.addToolBar(panel);
    }

    m_actionList = new QActionGroup(&m_window);
    m_actionList->setObjectName(u"ActionList1"_s);
    // A QActionGroup is exclusive by default and would allow one checked action at a time; here it
    // serves as a plain list.
    m_actionList->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    m_actionList->setProperty("Tag", -98);

    for (const CommandRow& row : commandRows()) {
        if (inRow(row.flags, ActionOnly)) {
            // The row goes in beside the runner that addAction() files under the same handler,
            // because refreshAvailability() dereferences the row of each entry. The pointer stays
            // good since commandRows() hands out one static vector.
            m_commands[row.handler].row = &row;
            addAction(row, nullptr);
            continue;
        }
        QAction* item = makeItem(row);
        if (row.kind == CommandKind::Menu) {
            auto* menu = new QMenu(&m_window);
            menu->setObjectName(row.item + u"Menu"_s);
            menu->setToolTipsVisible(true);
            item->setMenu(menu);
            m_menus.insert(row.item, menu);
        }
        if (row.parent.isEmpty()) {
            bar->addAction(item);
            m_topLevelMenus << item;
        } else if (inRow(row.flags, Button)) {
            // The Button flag decides, not the parent's name: sPanel1 is not in m_menus, so
            // menuOf() would find nothing for it.
            panel->addAction(item);
        } else if (QMenu* parent = menuOf(row.parent)) {
            parent->addAction(item);
        }
        if (row.kind == CommandKind::Menu || row.kind == CommandKind::Separator)
            continue;

        // A row without a handler is filed under its item name, so two such rows do not share one
        // entry under an empty key.
        Command& command = m_commands[row.handler.isEmpty() ? row.item : row.handler];
        // The first row of a handler stays unless it is a button's. For
        // DailyActivityAddEditActExecute the item N46 comes first, so btnDiaryAdd runs with that
        // item's screen, arguments and flags.
        if (!command.row || inRow(command.row->flags, Button))
            command.row = &row;   // the menu item's row rules over a button's
        command.runners << item;
        const QString handler = row.handler;
        if (!handler.isEmpty())
            connect(item, &QAction::triggered, this, [this, handler] { run(handler); });

        // The action is made whether or not the item follows it. The link runs one way, from
        // action to item, and copies state when the action next changes, not at once.
        QAction* action = addAction(row, item);
        if (action && inRow(row.flags, LinkedToAction)) {
            const bool ownCaption = inRow(row.flags, OwnCaption);
            connect(action, &QAction::changed, item, [action, item, ownCaption] {
                item->setVisible(action->isVisible());
                item->setEnabled(action->isEnabled());
                if (!ownCaption)
                    item->setText(action->text());
            });
        }
    }
    refreshAvailability();
}

// A handler such as SendActExecute gets the action SendAct; one ending in Click gets null. An
// action already in the group is returned as it is, since a second connection would run the
// command twice per trigger. Its caption comes from the first row's item, or stays empty without
// one.
QAction* TCommandTable::addAction(const CommandRow& row, QAction* item)
{
    const QString handler = row.handler;
    const QString actionName = actionOfHandler(handler);
    if (actionName.isEmpty())
        return nullptr;
    QAction* action = m_frm.makeComponent(actionName);
    if (!m_actionList->actions().contains(action)) {
        // SprayMetirialsByProtocolNew alone has a caption of its own beside its item's.
        action->setText(actionName == u"SprayMetirialsByProtocolNew"_s ? u"פרוטוקולי מגדל"_s
                                                                      : item ? item->text() : QString());
        action->setVisible(true);
        m_actionList->addAction(action);
        connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
        m_commands[handler].runners << action;
    }
    return action;
}

QAction* TCommandTable::makeItem(const CommandRow& row)
{
    QAction* item = m_frm.makeComponent(row.item);
    item->setProperty("Tag", row.tag);
    QString caption = row.caption;
    // A caption in the row wins. Without one, a tag of 223 loads text 10223; tag 0 leaves the item
    // without text.
    if (caption.isEmpty() && row.tag != 0)
        caption = LoadLangString(10000 + row.tag);   // the Hebrew text of its number
    // A separator's "-" is its caption in the table only: a menu would draw it as a heading.
    if (row.kind == CommandKind::Separator)
        item->setSeparator(true);
    else
        item->setText(caption);
    if (!row.shortcut.isEmpty())
        item->setShortcut(QKeySequence(row.shortcut));
    if (!row.hint.isEmpty()) {
        item->setToolTip(row.hint);
        // The status text takes the hint up to its first line break; the tooltip keeps all of it.
        item->setStatusTip(row.hint.section(u'\n', 0, 0));
    }
    // Kept apart from the tooltip, which applyAvailability() overwrites with the reason and later
    // restores from here.
    item->setProperty("Hint", row.hint);
    if (inRow(row.flags, Picture))
        item->setIcon(m_window.style()->standardIcon(QStyle::SP_DirLinkIcon));
    else if (inRow(row.flags, Button))
        item->setIcon(m_window.style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    item->setVisible(!inRow(row.flags, StartsHidden));
    item->setEnabled(!inRow(row.flags, NeverEnabled));
    return item;
}

// Checks the settings in needs first and names the first empty one; after that the kind decides.
// Kinds not listed in the switch, such as Own, count as available once their needs are met.
QString TCommandTable::reasonFor(const CommandRow& row) const
{
    // Shown as the disabled command's hint: in the user's language, naming no class. Never
    // empty, which would read as available: a language without the text takes English.
    const auto text = [](int number) {
        // With Lang 2, number 8601 becomes text 28601. A Lang below 1 counts as 1 and gives 18601,
        // with 28601 as the fallback.
        const QString own = LoadLangString((Lang < 1 ? 1 : Lang) * 10000 + number);
        return own.isEmpty() ? LoadLangString(20000 + number) : own;
    };
    const QString notBuilt = text(8601);
    const auto notSetUp = [&](const QString& name) { return text(8602).arg(name); };
    const auto missing = [&](const QString& screen) { return m_registry.has(screen) ? QString() : notBuilt; };
    for (const char* need : row.needs)
        if (setting(QString::fromLatin1(need)).isEmpty())
            return notSetUp(QString::fromLatin1(need));
    switch (row.kind) {
    case CommandKind::Single:
    case CommandKind::NewWindow:
    case CommandKind::Modal:
        return missing(row.screen);
    case CommandKind::Send:
        return missing(u"TSendFrm"_s);
    case CommandKind::WebReport:
        return m_webReports ? QString() : notBuilt;
    case CommandKind::PageReport:
        if (!m_registry.has(row.screen))
            return missing(row.screen);
        return m_pageReports ? QString() : notBuilt;
    case CommandKind::External:
        if (!m_handlers.contains(row.handler))
            return notBuilt;
        // A row that names a screen as well, like OptionsActExecute, waits for both the handler
        // and the screen.
        return row.screen.isEmpty() ? QString() : missing(row.screen);
    case CommandKind::Link:
        // For a link, screen holds the name of a setting, not of a screen.
        return setting(row.screen).isEmpty() ? notSetUp(row.screen) : QString();
    default:
        return {};
    }
}

// Enables a runner only on the change from missing to available, so a refresh leaves alone a
// command that was available all along and that the login's rules have disabled. Rows marked
// NeverEnabled or Inert keep the state makeItem() gave them.
void TCommandTable::applyAvailability(Command& command)
{
    const CommandRow& row = *command.row;
    if (inRow(row.flags, NeverEnabled) || row.kind == CommandKind::Inert)
        return;
    const QString reason = reasonFor(row);
    if (inRow(row.flags, AddressHint)) {
        // The address is the installation's, so it can change after the item was made.
        const QString address = setting(row.screen) + row.path;
        // Hint takes the address in either case, so the tooltip can be restored from it later;
        // while a reason stands, the loop below shows that instead.
        for (QAction* runner : command.runners) {
            runner->setProperty("Hint", address);
            runner->setStatusTip(address);
            if (reason.isEmpty())
                runner->setToolTip(address);
        }
    }
    for (QAction* runner : command.runners) {
        // Read before the property is overwritten, or the change back to available could not be
        // seen.
        const bool wasMissing = !runner->property(kReasonProperty).toString().isEmpty();
        // Set before the setEnabled() calls, because the guard reads it when enabledChanged
        // arrives: an old reason would switch the runner off again at once.
        runner->setProperty(kReasonProperty, reason);
        if (!reason.isEmpty()) {
            runner->setToolTip(reason);
            runner->setEnabled(false);
            // Keeps the guard to one connection per runner, however often a refresh finds the
            // command missing.
            if (!runner->property("GuardSet").toBool()) {
                runner->setProperty("GuardSet", true);
                // Whoever enables a command later (the login's menu rules) cannot enable a
                // command that would open nothing.
                connect(runner, &QAction::enabledChanged, runner, [runner](bool enabled) {
                    if (enabled && !runner->property(kReasonProperty).toString().isEmpty())
                        runner->setEnabled(false);
                });
            }
        } else if (wasMissing) {
            runner->setToolTip(runner->property("Hint").toString());
            runner->setEnabled(true);
        }
    }
}

void TCommandTable::refreshAvailability()
{
    for (Command& command : m_commands)
        applyAvailability(command);
}

// The two fixed texts cover what reasonFor() does not judge: a handler without a row and a row
// that is never enabled. Both are non-empty and so count as unavailable.
QString TCommandTable::unavailableReason(const QString& handler) const
{
    const auto it = m_commands.constFind(handler);
    if (it == m_commands.constEnd())
        return u"No command %1"_s.arg(handler);
    if (inRow(it->row->flags, NeverEnabled) || it->row->kind == CommandKind::Inert)
        return u"Never enabled"_s;
    return reasonFor(*it->row);
}

// A second call for the same handler replaces the first command. The name btnConnectClick matches
// no row; N74Click() looks it up directly.
void TCommandTable::setHandler(const QString& handler, std::function<void()> command)
{
    m_handlers.insert(handler, std::move(command));
    refreshAvailability();
}

void TCommandTable::setWebReportRunner(std::function<void(const QString&)> runner)
{
    m_webReports = std::move(runner);
    refreshAvailability();
}

void TCommandTable::setPageReportRunner(std::function<void(const QString&, const QString&)> runner)
{
    m_pageReports = std::move(runner);
    refreshAvailability();
}

TTvADOConnection& TCommandTable::connection() const
{
    if (m_connection)
        return *m_connection;
    if (!Data)
        throw TDbError(MessageText(9102));
    return *Data->Conn1;
}

void TCommandTable::run(const QString& handler)
{
    runGuarded([&] { execute(handler); });
}

// An unknown handler throws, while an unavailable command returns quietly. runRow() relies on this
// test: it calls the report runners and handlers unchecked, and an empty std::function would
// throw.
void TCommandTable::execute(const QString& handler)
{
    const auto it = m_commands.constFind(handler);
    if (it == m_commands.constEnd())
        throw TDbError(u"No command %1"_s.arg(handler));
    const QString reason = unavailableReason(handler);
    if (!reason.isEmpty())
        return;   // disabled: nothing pretends to open
    runRow(*it->row);
}

// Values are worked out when the command runs, not when the table is built, so a change of user,
// working year or language shows at the next opening, and Today is the day of the click.
QVariant TCommandTable::valueOf(const CommandValue& value) const
{
    switch (value.from) {
    case ValueFrom::Number: return value.number;
    case ValueFrom::Text: return LangText(value.number);
    case ValueFrom::UserCode: return m_frm.UserCode;
    case ValueFrom::AYear: return m_frm.AYear;
    case ValueFrom::Lang: return Lang;
    case ValueFrom::Today: return QDate::currentDate();
    case ValueFrom::UserInfo:
        return QVariant::fromValue<QObject*>(Data ? static_cast<QObject*>(Data->UserInfoQry) : nullptr);
    }
    return {};
}

QVariantMap TCommandTable::argsOf(const std::vector<CommandArg>& args) const
{
    QVariantMap map;
    for (const CommandArg& arg : args)
        map.insert(arg.name, valueOf(arg.value));
    return map;
}

// Applies the presets in list order, at each opening. A Param must come before the Reopen that
// runs the query with it, and Items before a currentIndex. The first failure throws, and the
// command then stops before showing the screen.
void TCommandTable::applyPresets(QWidget& screen, const std::vector<CommandPreset>& presets)
{
    for (const CommandPreset& p : presets) {
        switch (p.kind) {
        case CommandPreset::Field:
            setStrict(screen, p.name, valueOf(p.value));
            break;
        case CommandPreset::Control:
            setStrict(childOf(screen, p.target), p.name, valueOf(p.value));
            break;
        case CommandPreset::Call:
            invokeStrict(screen, p.name);
            break;
        case CommandPreset::Items: {
            auto* combo = qobject_cast<QComboBox*>(&childOf(screen, p.target));
            if (!combo)
                throw TDbError(u"%1 is not a combo box"_s.arg(p.target));
            combo->clear();
            combo->addItem(LangText(p.value.number));
            break;
        }
        case CommandPreset::Param:
            dataSetOf(screen, p.target).ParamByName(p.name).setValue(valueOf(p.value));
            break;
        case CommandPreset::Reopen: {
            TTvADODataSet& dataSet = dataSetOf(screen, p.target);
            dataSet.Close();
            dataSet.setConnection(&connection());
            // The connection is lent for this one opening; the scope guard takes it off again even
            // when Open() throws.
            const auto detach = qScopeGuard([&] { dataSet.setConnection(nullptr); });
            dataSet.Open();
            break;
        }
        case CommandPreset::Name:
            screen.setObjectName(p.target);
            break;
        }
    }
}

void TCommandTable::showScreen(QWidget& screen)
{
    screen.show();
    screen.raise();
    screen.activateWindow();
}

// Leaves showing the window to runRow(), because a modal screen is shown differently. The instance
// name lets one class have separate single windows: TInvoiceFrm opens under its own name and again
// as TpFrm.
QWidget* TCommandTable::openScreen(const CommandRow& row)
{
    const QVariantMap args = argsOf(row.args);
    const QString instance = row.instance.isEmpty() ? row.screen : row.instance;
    QWidget* screen = nullptr;
    if (row.kind == CommandKind::NewWindow) {
        screen = m_registry.create(row.screen, connection(), args);
        if (inRow(row.flags, KeepNewest))
            m_registry.keep(instance, screen);   // the earlier one stays open
    } else {
        // The old window is gone before single() is asked for one. Deleting null does nothing, so
        // the first opening needs no test.
        if (inRow(row.flags, FreeFirst))
            delete m_registry.existing(instance);
        screen = m_registry.single(row.screen, connection(), args, instance);
    }
    applyPresets(*screen, row.presets);
    return screen;
}

void TCommandTable::runRow(const CommandRow& row)
{
    if (row.messageFirst)
        tell(mtInformation, LangText(row.messageFirst));
    if (inRow(row.flags, AlertFirst))
        ShowDesktopAlert(LangText(545), LangText(546));
    // Set before the screen opens, so code that runs while it is being built finds the new
    // marketer. A missing argument would read as 0.
    if (inRow(row.flags, SetsMarketer))
        m_frm.CurrentMarketerCode = argsOf(row.args).value(u"MarketerCode"_s).toInt();

    switch (row.kind) {
    case CommandKind::Single:
    case CommandKind::NewWindow:
        showScreen(*openScreen(row));
        break;
    case CommandKind::Modal: {
        QWidget* screen = openScreen(row);
        if (auto* form = qobject_cast<TTVBasicFrm*>(screen))
            form->ShowModal();
        else if (auto* dialog = qobject_cast<QDialog*>(screen))
            questions().execDialog(*dialog);
        else
            showScreen(*screen);
        break;
    }
    case CommandKind::Send: {
        const QVariantMap args = argsOf(row.args);
        OpenSend(args.value(u"CardType"_s).toInt(), args.value(u"MarketerCode"_s).toInt(), {}, false);
        break;
    }
    case CommandKind::WebReport:
        m_webReports(row.screen);
        break;
    case CommandKind::PageReport:
        m_pageReports(row.handler, row.screen);
        break;
    case CommandKind::Link:
        openLink(row.screen, row.path);
        break;
    case CommandKind::External:
        m_handlers.value(row.handler)();
        break;
    case CommandKind::Own:
        ownCommand(row.handler);
        break;
    default:
        break;
    }
}

// Makes a new window on each call. Types 3, 10 and 11 share the marketer columns, and a type not
// listed gets no column setup. With ByPickDate the screen's OpenByPickDate receives ADate;
// otherwise ADate fills the date field, and an invalid date becomes today.
QWidget* TCommandTable::OpenSend(int CardType, int MarketerCode, const QDate& ADate, bool ByPickDate)
{
    // Set before create(), so a screen that reads the suffix while it is built finds its own card
    // type.
    m_frm.ScreenNameSuffix = QString::number(CardType);
    QWidget* send = m_registry.create(u"TSendFrm"_s, connection(),
                                      {{u"CardType"_s, CardType}, {u"MarketerCode"_s, MarketerCode}});
    switch (CardType) {
    case 1:
        invokeStrict(*send, u"SetupMarketingColumns"_s);
        break;
    case 2:
        invokeStrict(*send, u"SetupFlowersColumns"_s);
        break;
    case 3:
    case 10:
    case 11:
        invokeStrict(*send, u"SetupMarketerColumns"_s);
        setStrict(childOf(*send, u"lblChangeCardType"_s), u"visible"_s, true);
        break;
    case 4:
        invokeStrict(*send, u"SetupSortingColumns"_s);
        for (const QString& name : {u"PickDate"_s, u"Label12"_s, u"AddPickActivitylbl"_s})
            setStrict(childOf(*send, name), u"visible"_s, true);
        break;
    default:
        break;
    }
    // Type 1 gets text 2021 and type 4 text 2024; types 10 and 11 have numbers outside that run.
    send->setWindowTitle(LangText(CardType == 10 ? 2440 : CardType == 11 ? 2441 : 2020 + CardType));
    if (ByPickDate) {
        setStrict(childOf(*send, u"Panel1"_s), u"visible"_s, false);
        if (!QMetaObject::invokeMethod(send, "OpenByPickDate", Qt::DirectConnection, Q_ARG(QDate, ADate)))
            throw TDbError(u"The delivery note cannot list by pick date"_s);
    } else {
        setStrict(childOf(*send, u"ADate"_s), u"date"_s, ADate.isValid() ? ADate : QDate::currentDate());
    }
    showScreen(*send);
    return send;
}

TCommandTable& TCommandTable::find()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* table = window->findChild<TCommandTable*>(u"CommandTable"_s, Qt::FindDirectChildrenOnly))
            return *table;
    throw TDbError(MessageText(9106));
}

QWidget* TCommandTable::OpenMarketerSend(int MarketerCode)
{
    return OpenSend(3, MarketerCode, {}, false);
}

QWidget* TCommandTable::OpenGrowerPallets1(int MarketerCode)
{
    QWidget* screen = m_registry.create(u"TGrowerPallets1Frm"_s, connection(), {{u"MarketerCode"_s, MarketerCode}});
    m_registry.keep(u"TGrowerPallets1Frm"_s, screen);
    showScreen(*screen);
    return screen;
}

QWidget* TCommandTable::OpenImportData(int MarketerCode)
{
    QWidget* screen = m_registry.create(u"TImportDataFrm"_s, connection(), {{u"MarketerCode"_s, MarketerCode}});
    showScreen(*screen);
    return screen;
}

// Setting and path are joined as plain text, so the slash between them must come from exactly one
// of the two.
void TCommandTable::openLink(const QString& name, const QString& path)
{
    const QString base = setting(name);
    if (base.isEmpty())
        return;
    const QUrl url(base + path);
    if (safeToOpen(url))
        opener().openUrl(url);
}

void TCommandTable::ShowGrowersSite(int vornGrowersUserCode)
{
    const QString pass = GetGrowerPortalPass(vornGrowersUserCode);
    if (pass.isEmpty()) {
        tell(mtInformation, QString::fromUtf8(kGrowerPortalPassMissing));
        return;
    }
    QUrl url(setting(QString::fromLatin1(Links::kGrowersPortalHost)) + u"/login/SelectSystem.aspx"_s);
    // The pass travels as one query value, so no character of it can change the address.
    QUrlQuery query;
    // Encoded first because QUrlQuery leaves a plus sign as it stands, which servers commonly read
    // as a space; this way it travels as %2B.
    query.addQueryItem(u"V"_s, QString::fromLatin1(QUrl::toPercentEncoding(pass)));
    query.addQueryItem(u"Lang"_s, u"1"_s);
    query.addQueryItem(u"Company"_s, u"1"_s);
    url.setQuery(query);
    if (safeToOpen(url))
        opener().openUrl(url);
}

void TCommandTable::OpenHelpDocument(bool connected, const QString& helpLocation)
{
    if (!connected)
        throw TDbError(LangText(524));
    if (helpLocation.trimmed().isEmpty()) {
        tell(mtInformation, LangText(525));
        return;
    }
    // The file name is added straight after the location, which therefore has to end with its
    // separator. fromUserInput() takes a web address as well as a full file path.
    const QUrl url = QUrl::fromUserInput(helpLocation.trimmed() + u"Help.pdf"_s);
    if (safeToOpen(url))
        opener().openUrl(url);
}

// With the connect button up, this connects as the button would, or opens the bare connection when
// the main window has handed in no command. With it down, the connection is closed and opened
// again.
void TCommandTable::N74Click()
{
    if (!m_frm.connectButtonDown()) {
        m_frm.setConnectButtonDown(true);
        if (m_handlers.contains(u"btnConnectClick"_s))
            m_handlers.value(u"btnConnectClick"_s)();
        else
            connection().Open();
        return;
    }
    m_frm.setBusyCursor(true);
    if (Data)
        Data->Reconnecting = true;
    // Runs even when Open() throws; otherwise the busy cursor and the Reconnecting mark would
    // outlast a failed reconnect.
    const auto restore = qScopeGuard([this] {
        if (Data)
            Data->Reconnecting = false;
        m_frm.setBusyCursor(false);
    });
    connection().Close();
    connection().Open();
}

// A new row of kind Own needs a branch here, since a name that matches none does nothing. Without
// an open user record profile() gives an empty string, which toInt() turns into 0.
void TCommandTable::ownCommand(const QString& handler)
{
    const bool connected = Data && Data->Conn1->Connected();
    const auto profile = [](const QString& field) {
        return Data && Data->UserInfoQry->Active() ? Data->UserInfoQry->FieldByName(field).asString() : QString();
    };
    if (handler == u"ShowGrowersSiteActExecute"_s) {
        ShowGrowersSite(profile(u"VornGrowersUserCode"_s).toInt());
    } else if (handler == u"HelpActExecute"_s) {
        OpenHelpDocument(connected, profile(u"HelpLocation"_s));
    } else if (handler == u"WhatsNewActExecute"_s) {
        if (!connected)
            throw TDbError(LangText(524));
        openLink(QString::fromLatin1(Links::kMakerDownloads), u"/VornSetup/WhatsNew.pdf"_s);
    } else if (handler == u"MailToTavrenilActExecute"_s) {
        const QString mailbox = setting(QString::fromLatin1(Links::kSupportMailbox));
        if (mailbox.isEmpty())
            return;
        opener().openUrl(QUrl(u"mailto:"_s + mailbox + u"?SUBJECT="_s + LangText(519) + u' ' + m_frm.VersionText + u' '
                              + LangText(520) + QString::number(m_frm.UserCode)));
    } else if (handler == u"N74Click"_s) {
        N74Click();
    } else if (handler == u"KMZshowActExecute"_s) {
        // The season's row of the seasons list, read as the seasons screen reads it.
        TTvADODataSet seasons;
        seasons.CommandText = u"SP1000s_Seasons;1"_s;
        seasons.addParam(u"@PUser"_s, ftInteger, pdInput, m_frm.UserCode);
        seasons.setConnection(&connection());
        seasons.Open();
        seasons.setConnection(nullptr);
        // The rows are read after the connection is taken off. A year not found leaves the name
        // empty, just like a season without a file.
        const QString file = seasons.Locate(u"Code"_s, m_frm.AYear)
            ? seasons.FieldByName(u"LocationFile"_s).asString().trimmed() : QString();
        if (file.isEmpty()) {
            tell(mtInformation, LangText(8621));   // a click that shows nothing would look broken
            return;
        }
        // The file where the seasons screen's map finds it, its name one path segment.
        const QUrl url = TSeasonsFrm::LocationFileAddress(file);
        if (safeToOpen(url))
            opener().openUrl(url);
    }
}
