#include "mainfrm.h"

#include "desktopalert.h"
#include "shellicons.h"
#include "skins.h"
#include "tvmsgfrm.h"
#include "commands/commands.h"
#include "pagereports/pagereportcommands.h"
#include "webreports/noticeboard.h"
#include "webreports/webreportcommands.h"

#include "framework/data/dm.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/forms/modalhost.h"
#include "framework/forms/screenregistry.h"
#include "framework/forms/tvbasicfrm.h"
#include "framework/pickers/dateobjfrm.h"
#include "framework/pickers/yearselectfrm.h"
#include "framework/session/globals.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/settings/storedpassword.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/ui/textdirection.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
const QString kOptionsScreen = u"TOptionsFrm"_s;

struct Shortcut { const char* name; ShellIcon icon; int hint; };
const Shortcut kShortcuts[] = {
    {"btnDiaryAdd", ShellIcon::DiaryAdd, 591}, {"btnProductsOrders", ShellIcon::ProductsOrders, 592},
    {"btnSend", ShellIcon::Send, 594}, {"btnBank", ShellIcon::Bank, 593},
    {"btnSprayInstructions", ShellIcon::SprayInstructions, 1531}, {"btnGrowersPortal", ShellIcon::GrowersPortal, 2563},
};

int tagOf(const QAction* action) { return action->property("Tag").toInt(); }

// A stored number; a value that is not one counts as absent.
bool readStoredInt(const QString& key, const QString& name, int& value)
{
    bool ok = false;
    const int read = RegReadString(RegRoot::CurrentUser, key, name).trimmed().toInt(&ok);
    if (ok)
        value = read;
    return ok;
}

QToolButton* panelButton(QToolBar* panel, QAction* action)
{
    auto* button = qobject_cast<QToolButton*>(panel->widgetForAction(action));
    if (button)
        button->setAutoRaise(true);
    return button;
}

QWidget* spacer()
{
    auto* w = new QWidget;
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return w;
}
} // namespace

TMainFrm::TMainFrm(QWidget* parent) : QMainWindow(parent), m_timer1(new QTimer(this))
{
    setObjectName(u"MainFrm"_s);
    // The data module's connect events and the options form reach the window while it is
    // still being created.
    MainFrm = this;
    m_timer1->setObjectName(u"Timer1"_s);
    m_timer1->setInterval(300000);
    connect(m_timer1, &QTimer::timeout, this, [this] { runGuarded([this] { Timer1Timer(); }); });

    buildPanel();
    auto* bar = new QStatusBar(this);
    bar->setObjectName(u"StatusBar1"_s);
    bar->setSizeGripEnabled(false);
    setStatusBar(bar);
    QFont statusFont(u"Tahoma"_s);
    statusFont.setBold(true);
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(u"StatusPanel%1"_s.arg(i));
        m_panels[i]->setFont(statusFont);
        m_panels[i]->setContentsMargins(8, 0, 8, 0);
        QPalette red = m_panels[i]->palette();
        red.setColor(QPalette::WindowText, QColor(200, 0, 0));
        m_panels[i]->setPalette(red);
        if (i == 0)
            m_panels[i]->setMinimumWidth(160);
        if (i == 1)
            m_panels[i]->setMinimumWidth(60);
        bar->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    m_currentUser = new TDataSet(this);
    m_currentUser->setObjectName(u"CurrentUserQry"_s);
    m_currentUser->addField(u"Code"_s, ftInteger);
    m_currentUser->addField(u"Name"_s, ftWideString, 100);
    FormCreate();
}

TMainFrm::~TMainFrm()
{
    if (MainFrm == static_cast<TMainFrmBase*>(this))
        MainFrm = nullptr;
}

void TMainFrm::buildPanel()
{
    m_panel = new QToolBar(this);
    m_panel->setObjectName(u"sPanel1"_s);
    m_panel->setMovable(false);
    m_panel->setFloatable(false);
    m_panel->setIconSize(QSize(36, 36));
    m_panel->setContextMenuPolicy(Qt::NoContextMenu);

    m_btnConnect = new QToolButton(m_panel);
    m_btnConnect->setObjectName(u"btnConnect"_s);
    m_btnConnect->setCheckable(true);
    m_btnConnect->setAutoRaise(true);
    m_btnConnect->setIcon(shellIcon(ShellIcon::Connect));
    m_btnConnect->setIconSize(QSize(40, 40));
    m_panel->addWidget(m_btnConnect);
    connect(m_btnConnect, &QToolButton::clicked, this, [this] { runGuarded([this] { btnConnectClick(); }); });
    m_panel->addSeparator();
    // The command table's shortcut buttons come here (buildCommands).
    m_afterShortcuts = m_panel->addWidget(spacer());
    m_lblYear = new QLabel(m_panel);
    m_lblYear->setObjectName(u"lblYear"_s);
    m_lblYear->setAlignment(Qt::AlignCenter);
    QFont yearFont(u"Arial Narrow"_s);
    yearFont.setBold(true);
    yearFont.setPointSize(12);
    m_lblYear->setFont(yearFont);
    QAction* year = m_panel->addWidget(m_lblYear);
    year->setObjectName(u"lblYear"_s);
    year->setVisible(false);
    m_components.insert(u"lblYear"_s, year);
    m_panel->addWidget(spacer());

    m_usersCombo = new QComboBox(m_panel);
    m_usersCombo->setObjectName(u"UsersComboA"_s);
    m_usersCombo->setMaxVisibleItems(50);
    m_usersCombo->setMinimumWidth(220);
    QAction* users = m_panel->addWidget(m_usersCombo);
    users->setObjectName(u"UsersComboA"_s);
    users->setVisible(false);
    m_components.insert(u"UsersComboA"_s, users);
    connect(m_usersCombo, &QComboBox::activated, this, [this] { runGuarded([this] { UsersComboACloseUp(); }); });

    m_animate = new QProgressBar(m_panel);
    m_animate->setObjectName(u"Animate1"_s);
    m_animate->setRange(0, 0);
    m_animate->setTextVisible(false);
    m_animate->setFixedWidth(45);
    QAction* animate = m_panel->addWidget(m_animate);
    animate->setObjectName(u"Animate1"_s);
    animate->setVisible(false);
    m_components.insert(u"Animate1"_s, animate);

    m_panel->addSeparator();
    m_btnExit = new QToolButton(m_panel);
    m_btnExit->setObjectName(u"btnExit"_s);
    m_btnExit->setAutoRaise(true);
    m_btnExit->setIcon(shellIcon(ShellIcon::Exit));
    m_btnExit->setIconSize(QSize(36, 36));
    m_panel->addWidget(m_btnExit);
    connect(m_btnExit, &QToolButton::clicked, this, [this] { runGuarded([this] { ExitActExecute(); }); });

    // The panel is the window's whole body, between the menus and the status bar.
    setCentralWidget(m_panel);
}

void TMainFrm::buildCommands()
{
    m_table = &buildCommandTable(*this, *this, ScreenRegistry::instance());
    const auto own = [this](const QString& handler, void (TMainFrm::*command)()) {
        m_table->setHandler(handler, [this, command] { (this->*command)(); });
    };
    own(u"N22Click"_s, &TMainFrm::N22Click);
    own(u"OptionsActExecute"_s, &TMainFrm::OptionsActExecute);
    own(u"ExitActExecute"_s, &TMainFrm::ExitActExecute);
    // From the menu, an account without a board hears so; at connect nothing is said.
    m_table->setHandler(u"ViewBoardActExecute"_s, [this] {
        if (RegReadString(RegRoot::CurrentUser, kVornKey, u"NewsURL"_s).trimmed().isEmpty()) {
            tell(mtInformation, LangText(8620));
            return;
        }
        ViewBoardActExecute();
    });
    own(u"UseOLEDBprovider1Click"_s, &TMainFrm::UseOLEDBprovider1Click);
    own(u"UseSQLNativeclient1Click"_s, &TMainFrm::UseSQLNativeclient1Click);
    own(u"btnConnectClick"_s, &TMainFrm::btnConnectClick);
    m_table->setWebReportRunner([](const QString& action) {
        if (!runWebReportCommand(action))
            throw TDbError(u"No web report %1"_s.arg(action));
    });
    m_table->setPageReportRunner([](const QString& handler, const QString& screen) {
        if (!runPageReportCommand(handler, screen))
            throw TDbError(u"No page report %1"_s.arg(handler));
    });

    // The table puts its buttons at the panel's end: they belong beside the connect button.
    for (const Shortcut& s : kShortcuts) {
        QAction* action = component(QString::fromLatin1(s.name));
        action->setIcon(shellIcon(s.icon));
        m_panel->removeAction(action);
        m_panel->insertAction(m_afterShortcuts, action);
        if (QToolButton* button = panelButton(m_panel, action))
            button->setObjectName(action->objectName());
    }
    buildToolbarMenu();
}

void TMainFrm::buildToolbarMenu()
{
    QMenu* toolbar = component(u"MenuItem1"_s)->menu();
    if (!toolbar)
        return;
    // Hebrew captions here; TranslateMenus gives the others by the items' text numbers.
    const auto item = [toolbar](const QString& name, int tag) {
        QAction* action = toolbar->addAction(LoadLangString(10000 + tag));
        action->setObjectName(name);
        action->setProperty("Tag", tag);
        return action;
    };
    QAction* shortcuts = item(u"mnuShortcutsCheck"_s, 8614);
    shortcuts->setCheckable(true);
    shortcuts->setChecked(true);
    QAction* clock = item(u"mnuClockCheck"_s, 8615);
    clock->setCheckable(true);
    QAction* status = item(u"mnuStatusBarCheck"_s, 8616);
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    QAction* defaults = item(u"mnuRestoreDefaults"_s, 8617);
    connect(defaults, &QAction::triggered, this, [this] {
        placeAtTop(height());
    });
}

void TMainFrm::placeAtTop(int height)
{
    // The frame's corner, not the client's: the title bar stays on the screen.
    const QRect desk = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int frameWidth = frameGeometry().width() - geometry().width();
    resize(desk.width() - frameWidth, height);
    move(desk.topLeft());
}

void TMainFrm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The frame's size is known once the window shows: the whole of it fits the desktop.
    if (!m_framed) {
        m_framed = true;
        placeAtTop(height());
    }
}

QRect TMainFrm::barGeometry() const
{
    return frameGeometry();
}

void TMainFrm::FormCreate()
{
    // Taken before the skin is stored, which creates the key.
    const bool firstRun = !RegKeyExists(RegRoot::CurrentUser, kVornKey);

    // The window's components first: the menus, actions, buttons and pop-up menu that the
    // steps below translate, hint and show. The login's menu rules name some of them: a name
    // that is not among them stops the start here.
    buildCommands();
    for (const QString& name : TData::MenuComponentNames())
        component(name);

    // 1. The skin.
    QString skin = RegReadString(RegRoot::CurrentUser, kVornKey, u"Skin"_s);
    if (skin.isEmpty()) {
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"Skin"_s, kDefaultSkin);
        skin = RegReadString(RegRoot::CurrentUser, kVornKey, u"Skin"_s);
    }
    ApplySkin(skin == kNoSkin ? kNoSkin : skin);

    // 2.-4. The empty account record, the login state's start, the window's place.
    m_currentUser->CreateDataSet();
    LoginProfile = 1;
    AYear = -1;
    ScreenNameSuffix.clear();
    placeAtTop(sizeHint().height());

    // 5.-6. Language and direction.
    InitLanguage();
    const Qt::LayoutDirection direction = IsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    QApplication::setLayoutDirection(direction);
    setLayoutDirection(direction);
    menuBar()->setLayoutDirection(direction);
    // The panel mirrors with the language: the connect button at the leading edge, the exit
    // button at the trailing one.
    m_panel->setLayoutDirection(direction);
    m_lblYear->setLayoutDirection(direction);
    m_usersCombo->setLayoutDirection(direction);

    // 7. Menu texts in other languages.
    setMenuAttached(false);
    TranslateMenus();
    setMenuAttached(true);

    // 8.-10. Title, status texts (loaded with the language) and hints.
    // The title is the message boxes' (text 9998). It is not Qt's display name, which Qt would
    // add to every window's caption a second time.
    m_table->refreshAvailability();   // the disabled commands' hints in this language
    m_btnConnect->setToolTip(LangText(509));
    m_btnExit->setToolTip(LangText(589));
    for (const Shortcut& s : kShortcuts)
        component(QString::fromLatin1(s.name))->setToolTip(LangText(s.hint));

    // 11. The xml and tmp folders, under the install path or else the user's data folder.
    QString base = InstallPath();
    if (base.isEmpty()) {
        base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(base);
    }
    XmlFolder = QDir(base).filePath(u"xml"_s);
    TmpFolder = QDir(base).filePath(u"tmp"_s);
    for (const QString& folder : {XmlFolder, TmpFolder})
        if (!QDir(folder).exists())
            QDir().mkdir(folder);   // a failure shows up where the folder is used

    // 12.-14.
    VersionText = u"5.1.5"_s;
    setMenuAttached(false);
    ShowLoggedOutMenus();
    setMenuAttached(true);
    SetStatusText(0, StatusText(582));

    // 15. The stored login profile.
    if (!firstRun) {
        int user = -1;
        if (readStoredInt(kVornKey, u"UserCode"_s, user)) {
            UserCode = user;
        } else {
            UserCode = -1;
            AskForLoginSetup();
        }
        // Read after the question, so that what the options form just stored is taken.
        UserId = RegReadString(RegRoot::CurrentUser, kVornKey, u"UserId"_s);
        UserPassword = ReadStoredPassword(1);
        int season = -1;
        if (readStoredInt(kVornKey, u"AYear"_s, season))
            AYear = season;
        if (!(Data && Data->Conn1->Connected()))
            SetStatusText(2, StatusText(584));
    } else {
        SetStatusText(2, StatusText(581));
        AskForLoginSetup();
    }

    // 16.-18.
    setCaption(LangText(500) + u' ' + u"5.1.5"_s);
    ChosenSeason = 0;
    XmlHttp = new QNetworkAccessManager(this);
}

void TMainFrm::TranslateMenus()
{
    if (Lang <= 1)
        return;
    const std::function<void(QAction*, int)> translate = [&](QAction* item, int level) {
        if (tagOf(item) == 0)
            item->setVisible(false);
        else if (!item->isSeparator())   // a separator's text "-" is no caption
            item->setText(LoadLangString(Lang * 10000 + tagOf(item)));
        if (level < 3 && item->menu())
            for (QAction* child : item->menu()->actions())
                translate(child, level + 1);
    };
    for (QAction* top : topLevelMenus())
        translate(top, 1);
    // The pop-up menu speaks the user's language too.
    if (QMenu* popup = m_table ? m_table->popupMenu() : nullptr)
        for (QAction* item : popup->actions())
            translate(item, 2);
}

void TMainFrm::AskForLoginSetup()
{
    CreateTvDialogFrm();
    if (tell(mtInformation, LangText(518), mbYes | mbNo) != mrYes)
        return;
    if (showOptionsForm(true))
        SetStatusText(2, StatusText(584));
}

bool TMainFrm::showOptionsForm(bool loginPage)
{
    ScreenRegistry& registry = ScreenRegistry::instance();
    if (!Data || !registry.has(kOptionsScreen))
        return false;
    QWidget* options = registry.single(kOptionsScreen, *Data->Conn1);
    if (loginPage) {
        if (auto* page = options->findChild<QWidget*>(u"TabSheet1"_s))
            if (auto* pages = options->findChild<QTabWidget*>())
                pages->setCurrentWidget(page);
        if (auto* userCode = options->findChild<QWidget*>(u"edtUserCode"_s))
            userCode->setFocus();
    }
    int result = 0;
    if (auto* screen = qobject_cast<TTVBasicFrm*>(options))
        result = screen->ShowModal();
    else if (auto* dialog = qobject_cast<QDialog*>(options))
        result = questions().execDialog(*dialog);
    return result == mrOk;
}

void TMainFrm::OptionsActExecute()
{
    showOptionsForm(false);
}

void TMainFrm::ExitActExecute()
{
    close();
}

void TMainFrm::SetStatusText(int index, const QString& text)
{
    if (index >= 0 && index < int(m_panels.size()))
        m_panels[size_t(index)]->setText(text);
}

void TMainFrm::setBusyAnimation(bool running)
{
    m_components.value(u"Animate1"_s)->setVisible(running);
    m_animate->setRange(0, running ? 0 : 1);
}

void TMainFrm::btnConnectClick()
{
    if (!Data)
        return;
    TTvADOConnection& conn = *Data->Conn1;
    if (connectButtonDown()) {
        m_btnConnect->setEnabled(false);
        // A failed or cancelled connect leaves the button up and usable again.
        const auto restore = qScopeGuard([this, &conn] {
            m_btnConnect->setEnabled(true);
            setBusyAnimation(false);
            if (!conn.Connected())
                m_btnConnect->setChecked(false);
        });
        // Asked when the profile keeps no password, or none could be kept.
        if (RegReadString(RegRoot::CurrentUser, kVornKey, u"DoNotSavePassword"_s) == u"1"_s
            || UserPassword.isEmpty()) {
            QInputDialog box(this);
            box.setObjectName(u"PasswordBox"_s);
            box.setWindowTitle(LangText(8618));
            box.setLabelText(LangText(8619));
            box.setTextEchoMode(QLineEdit::Password);
            box.setTextValue(QString());
            if (questions().execDialog(box) != QDialog::Accepted)
                return;   // cancelled: no connect with an empty password
            UserPassword = box.textValue();
        }
        setBusyAnimation(true);
        conn.Open();
        if (!conn.Connected())
            return;
        m_btnConnect->setToolTip(LangText(502));
        m_table->refreshAvailability();   // what the login stored (the board, the profile)
        greet();
        m_btnConnect->setEnabled(true);
        setBusyAnimation(false);
        TDateObjFrm::instance(conn);
        checkSeason();
    } else {
        conn.Close();
        m_btnConnect->setToolTip(LangText(509));
    }
    // A season is still missing: the picker once more (only while connected; after a
    // disconnect there is nothing to pick from).
    if (AYear == -1 && conn.Connected())
        N22Click();
}

void TMainFrm::greet()
{
    auto* alert = qobject_cast<TDesktopAlert*>(DesktopAlert.data());
    if (!alert) {
        alert = new TDesktopAlert;
        DesktopAlert = alert;
    }
    const TDataSet& profile = *Data->UserInfoQry;
    const int count = profile.Active() ? profile.FieldByName(u"MessageCount"_s).asInteger() : 0;
    disconnect(alert, &TDesktopAlert::messageClicked, nullptr, nullptr);
    if (count <= 0) {
        TDesktopAlert::Look look;
        look.from = QColor(227, 244, 228);
        look.to = QColor(82, 188, 87);
        look.fontSize = 11;
        look.bold = true;
        look.width = 480;
        look.centred = true;
        look.durationMs = 1400;
        try {
            alert->showAlert(look, LangText(508) + u"     "_s + LangText(501) + u' ' + Isolated(AYearName));
        } catch (...) {
            // A greeting that cannot show is no reason to stop the connect.
        }
        return;
    }
    QAction* messages = component(u"MessagesAct"_s);
    connect(alert, &TDesktopAlert::messageClicked, messages, &QAction::trigger);
    TDesktopAlert::Look look;
    look.from = QColor(255, 255, 236);
    look.to = QColor(232, 251, 0);
    look.header = LangText(504);
    look.fontSize = 11;
    look.textColor = QColor(0, 0, 128);
    look.durationMs = 3000;
    alert->showAlert(look, count == 1 ? LangText(505)
                                      : LangText(506) + u' ' + QString::number(count) + LangText(507));
    messages->trigger();
}

void TMainFrm::checkSeason()
{
    TDataSet& seasons = *Data->SeasonsQry;
    if (seasons.IsEmpty()) {
        createFirstSeason();
        Question q;
        q.type = mtInformation;
        q.text = LangText(2300);
        q.buttons = mbOK;
        q.box = QuestionBox::MessageForm;
        questions().ask(q);
        seasons.Close();
        seasons.Open();
        seasons.First();
        CommitSeasonAndReconnect();
    } else if (AYear != -1) {
        if (!seasons.Locate(u"Code"_s, AYear))
            N22Click();
    } else {
        N22Click();
    }
}

void TMainFrm::createFirstSeason()
{
    TTvADOStoredProc proc(*Data->Conn1, u"SP1000i_Seasons;1"_s, this);
    proc.addParam(u"@PUser"_s, ftInteger, pdInput, UserCode);
    proc.addParam(u"@PName"_s, ftString, pdInput, QString(), 50);
    proc.ExecProc();
}

void TMainFrm::N22Click()
{
    if (!Data)
        return;
    SeasonBeforePicker = AYear != 0 ? QString::number(AYear)
                                    : RegReadString(RegRoot::CurrentUser, kVornKey, u"AYear"_s);
    TDataSet& seasons = *Data->SeasonsQry;
    seasons.Close();
    seasons.Open();
    // A picker that closed is on its way out: a new one lists the seasons just read.
    if (!YearSelectFrm || YearSelectFrm->testAttribute(Qt::WA_DeleteOnClose))
        YearSelectFrm = new TYearSelectFrm(*Data->Conn1, seasons);
    if (YearSelectFrm->ShowModal() != mrOk)
        return;
    // The report criteria dialog keeps the season it was made with: the next report makes
    // it anew.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"RangeFrm"_s) {
            w->close();
            delete w;
            break;
        }
    if (SeasonBeforePicker.toInt() != ChosenSeason && ChosenSeason != 0)
        CommitSeasonAndReconnect();
}

void TMainFrm::CommitSeasonAndReconnect()
{
    const TDataSet& seasons = *Data->SeasonsQry;
    AYear = seasons.FieldByName(u"Code"_s).asInteger();
    AYearName = seasons.FieldByName(u"Name"_s).asString();
    const QString key = LoginProfile == 1 ? kVornKey : kSecondUserKey;
    RegWriteString(RegRoot::CurrentUser, key, u"AYear"_s, QString::number(AYear));
    RegWriteString(RegRoot::CurrentUser, key, u"AYearName"_s, AYearName);
    if (QWidget* options = ScreenRegistry::instance().existing(kOptionsScreen))
        if (auto* box = options->findChild<QLineEdit*>(u"edtAyear"_s))
            box->setText(AYearName);
    Data->Conn1->Close();
    setConnectButtonDown(true);
    btnConnectClick();
}

void TMainFrm::CloseAllForms()
{
    if (Data && Data->ProtocolsQry && Data->ProtocolsQry->Active())
        Data->ProtocolsQry->Close();
    for (const Shortcut& s : kShortcuts)
        component(QString::fromLatin1(s.name))->setVisible(false);
    component(u"lblYear"_s)->setVisible(false);

    const auto isForm = [this](QWidget* w) {
        if (w == this || !w->isWindow())
            return false;
        switch (w->windowType()) {
        case Qt::Window: case Qt::Dialog: case Qt::Sheet: case Qt::Drawer: case Qt::Tool: break;
        default: return false;   // menus, tooltips and pop-up lists are no screens
        }
        return w->objectName() != u"MainFrm"_s && w->objectName() != u"OptionsFrm"_s
            && !w->findChild<QWidget*>(u"OptionsFrm"_s, Qt::FindDirectChildrenOnly);
    };
    // Closing one screen can close or free others: walk the list anew after each.
    QSet<QWidget*> handled;
    for (;;) {
        QWidget* next = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (isForm(w) && !handled.contains(w)) {
                next = w;
                break;
            }
        if (!next)
            break;
        handled.insert(next);
        QPointer<QWidget> form(next);
        form->close();
        // A screen that only hid itself is freed; a dialog in its modal loop belongs to the
        // caller that shows it.
        if (form && QApplication::topLevelWidgets().contains(form.data())
            && !form->testAttribute(Qt::WA_ShowModal) && !qobject_cast<TModalHost*>(form.data()))
            delete form.data();
    }
}

void TMainFrm::ShowLoggedOutMenus()
{
    for (QAction* top : topLevelMenus())
        top->setVisible(false);
    component(u"N22"_s)->setVisible(false);
    for (const char* name : {"MnuSystem", "MnuOptions", "MnuExit", "MnuHelp", "MnuShowBoard", "MnuEmailTavrenil"})
        component(QString::fromLatin1(name))->setVisible(true);
    QAction* guide = component(u"MnuHelpOnLine"_s);
    guide->setVisible(Lang == 1 || tagOf(guide) != 0);
    bringOptionsToFront();
}

void TMainFrm::ViewBoardActExecute()
{
    viewNoticeBoard();
}

void TMainFrm::Timer1Timer()
{
    // No reconnect may drop an open transaction under its caller.
    if (!Data || !Data->Conn1->Connected() || Data->Conn1->InTransaction())
        return;
    TTvADOConnection& conn = *Data->Conn1;
    try {
        QList<DbParam> none;
        conn.execute({cmdText, u"Select 'Testing Connection...'"_s, conn.CommandTimeout}, none, nullptr);
        return;
    } catch (const TDbError&) {
    }
    Data->Reconnecting = true;
    try {
        conn.Close();
        conn.Open();
    } catch (const TDbError& e) {
        Data->Reconnecting = false;
        // Screens that look connected over a closed connection would fail at every step: log
        // out as a disconnect does, and say why.
        Data->ConnectionLost();
        questions().showError(e.userText(), e.details());
        return;
    }
    Data->Reconnecting = false;
}

void TMainFrm::resetAccountsCombo()
{
    // The first fill is the super user's own list; later switches ask for it by his code.
    if (SuperUserMode && m_superUserCode < 0)
        m_superUserCode = UserCode;
    const QSignalBlocker quiet(m_usersCombo);
    m_usersCombo->clear();
    if (!Data || !Data->SuperUserQry->Active())
        return;
    TDataSet& list = *Data->SuperUserQry;
    const TField& code = list.FieldByName(u"UserCode"_s);
    const TField& name = list.FieldByName(u"Name"_s);
    for (int i = 0; i < list.RecordCount(); ++i) {
        const int row = list.storeRowAt(i);
        m_usersCombo->addItem(name.valueAtRow(row).toString(), code.valueAtRow(row));
    }
    m_usersCombo->setCurrentIndex(-1);
}

void TMainFrm::refillAccounts()
{
    if (!Data || m_superUserCode < 0 || !Data->Conn1->Connected())
        return;
    TTvADODataSet& list = *Data->SuperUserQry;
    SuperUserListLoading = true;
    const auto done = qScopeGuard([&list] {
        list.setConnection(nullptr);
        SuperUserListLoading = false;
    });
    list.Close();
    list.setConnection(Data->Conn1);
    list.ParamByName(u"@PSuperUser"_s).setValue(m_superUserCode);
    list.Open();
    resetAccountsCombo();
    const QSignalBlocker quiet(m_usersCombo);
    m_usersCombo->setCurrentIndex(m_usersCombo->findData(UserCode));
}

void TMainFrm::UsersComboACloseUp()
{
    if (!Data || m_usersCombo->currentIndex() < 0 || m_usersCombo->currentText().isEmpty())
        return;
    TDataSet& list = *Data->SuperUserQry;
    if (!list.Active() || !list.Locate(u"UserCode"_s, m_usersCombo->currentData()))
        return;
    const int picked = list.FieldByName(u"UserCode"_s).asInteger();
    if (picked == UserCode || SuperUserListLoading)
        return;
    if (Data->Conn1->Connected())
        Data->Conn1->Close();
    UserCode = picked;
    UserId = list.FieldByName(u"UserID"_s).asString();
    UserPassword = list.FieldByName(u"UserPassword"_s).asString();
    m_currentUser->First();
    m_currentUser->IsEmpty() ? m_currentUser->Append() : m_currentUser->Edit();
    m_currentUser->FieldByName(u"Code"_s).setValue(picked);
    m_currentUser->FieldByName(u"Name"_s).setValue(list.FieldByName(u"Name"_s).asString());
    m_currentUser->Post();
    setConnectButtonDown(true);
    btnConnectClick();
    update();
    // Each password in the list logs in once: the list is asked for again after a switch.
    refillAccounts();
}

void TMainFrm::UseOLEDBprovider1Click()
{
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s, u"746"_s);
}

void TMainFrm::UseSQLNativeclient1Click()
{
    RegWriteString(RegRoot::CurrentUser, kVornKey, u"RemoteDB"_s, u"747"_s);
}

bool TMainFrm::FormCloseQuery()
{
    if (connectButtonDown() && Data)
        Data->Conn1->Close();
    return true;
}

void TMainFrm::FormClose()
{
    try {
        if (Data && Data->Conn1->Connected())
            Data->Conn1->Close();
    } catch (...) {
        // The program ends either way.
    }
}

void TMainFrm::closeEvent(QCloseEvent* event)
{
    runGuarded([this] { FormCloseQuery(); });   // an error is shown, and the window still closes
    FormClose();
    event->accept();
    Q_EMIT mainWindowClosed();
}

bool TMainFrm::connectButtonDown() const
{
    return m_btnConnect->isChecked();
}

void TMainFrm::releaseConnectButton()
{
    // Every disconnect comes here, also those that no click made (a lost connection, a
    // failed reconnect after a season change or an account switch).
    m_btnConnect->setChecked(false);
    m_btnConnect->setToolTip(LangText(509));
}

void TMainFrm::setConnectButtonDown(bool down)
{
    m_btnConnect->setChecked(down);
}

void TMainFrm::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TMainFrm::setSeasonLabel(const QString& text)
{
    m_lblYear->setText(text);
}

QAction* TMainFrm::component(const QString& name)
{
    if (QAction* action = m_components.value(name))
        return action;
    throw TDbError(u"The main window has no component %1"_s.arg(name));
}

QAction* TMainFrm::makeComponent(const QString& name)
{
    QAction*& action = m_components[name];
    if (!action) {
        action = new QAction(this);
        action->setObjectName(name);
        action->setVisible(false);
    }
    return action;
}

QList<QAction*> TMainFrm::topLevelMenus()
{
    return m_table ? m_table->topLevelMenus() : QList<QAction*>();
}

void TMainFrm::setMenuAttached(bool attached)
{
    menuBar()->setUpdatesEnabled(attached);
}

void TMainFrm::setKeepAliveEnabled(bool enabled)
{
    enabled ? m_timer1->start() : m_timer1->stop();
}

void TMainFrm::setAccountsComboVisible(bool visible)
{
    m_components.value(u"UsersComboA"_s)->setVisible(visible);
}

void TMainFrm::bringOptionsToFront()
{
    if (QWidget* options = ScreenRegistry::instance().existing(kOptionsScreen))
        if (options->isVisible())
            options->window()->raise();
}

void TMainFrm::setBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool TMainFrm::ShowNewVersionPrompt(bool mandatory)
{
    TTvMsgFrm prompt(mandatory, this);
    return questions().execDialog(prompt) == QDialog::Accepted;
}

void TMainFrm::TerminateApplication()
{
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

QString TMainFrm::statusText(int index) const
{
    return index >= 0 && index < int(m_panels.size()) ? m_panels[size_t(index)]->text() : QString();
}
