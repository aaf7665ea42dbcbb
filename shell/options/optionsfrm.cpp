/*
 * Runs the options window, whose boxes are kept in two places with different timing. Settings such
 * as the printer, logo and skin go to the registry as soon as the user changes them, so Cancel
 * does not undo them. Boxes of the user's profile go through editProfile into a pending edit of
 * the open query, which OK sends with a stored procedure and Cancel drops. Login boxes wait for
 * OK, where storeLogin saves them. The constructor builds the pages, fills them and only then
 * connects the handlers; each show refills the profile boxes.
 */
#include "optionsfrm.h"

#include "shell/skins.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/screenregistry.h"
#include "framework/reports/tvbasicrptfrm.h"
#include "framework/session/openformatrun.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/keyring.h"
#include "framework/settings/registry.h"
#include "framework/settings/storedpassword.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/questions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStorageInfo>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// The form built last, or null; the constructor sets it and the destructor clears it.
TOptionsFrm* OptionsFrm = nullptr;

namespace {
// Name of the dynamic property that carries a widget's text number; tagged writes it and translate
// reads it.
constexpr char kTag[] = "Tag";
// Where the left-to-right layout puts the boxes of each group, from the left edge.
constexpr int kLabelLeft = 10;
constexpr int kUserBoxesLeft = 165;
constexpr int kClockBoxesLeft = 110;
constexpr int kPropertiesLeft = 50;

// One logo setting: its registry name and the number stored when the user has none yet.
struct LogoValue {
    const char16_t* name;
    int defaultValue;
};
// The order X, Y, W, H is shared by the box arrays in fillLogo and connectHandlers, which pair
// entries by index; reordering one without the others stores a width as a height.
constexpr LogoValue kLogoValues[] = {
    {u"UserLogoX", 185}, {u"UserLogoY", 6}, {u"UserLogoW", 394}, {u"UserLogoH", 97}};

// Pseudo file systems are no place for export files.
bool isDrive(const QStorageInfo& volume)
{
    static const QStringList pseudo = {u"tmpfs"_s, u"devtmpfs"_s, u"proc"_s, u"sysfs"_s, u"cgroup"_s,
                                       u"cgroup2"_s, u"devpts"_s, u"squashfs"_s, u"ramfs"_s, u"efivarfs"_s};
    // Readiness is checked next to validity because a mounted volume may still be unable to serve
    // files; the type name is compared without regard to case.
    return volume.isValid() && volume.isReady()
        && !pseudo.contains(QString::fromLatin1(volume.fileSystemType()), Qt::CaseInsensitive);
}

// The platform's conversion error, as OK and the profile switch raise it.
int toInteger(const QString& text)
{
    // Surrounding spaces are accepted, anything else is not: " 12 " gives 12, while "12a" and an
    // empty text both raise the error. Callers that allow an empty box must test for it first.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw TDbError(u"'%1' is not a valid integer value"_s.arg(text));
    return value;
}

QString readUser(const QString& key, const QString& name)
{
    return RegReadString(RegRoot::CurrentUser, key, name);
}

void writeUser(const QString& key, const QString& name, const QString& value)
{
    RegWriteString(RegRoot::CurrentUser, key, name, value);
}

// The stored value, the default stored first when there is none.
QString readOrStore(const QString& key, const QString& name, const QString& defaultValue)
{
    // Only a missing value gets the default. One that exists is returned as it stands, so callers
    // still have to cope with odd contents.
    if (!RegValueExists(RegRoot::CurrentUser, key, name))
        writeUser(key, name, defaultValue);
    return readUser(key, name);
}

QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

// Gives a new widget its object name and text number and hands it back, so creation fits in one
// expression. Tag 0 means no translation: translate skips it and the text passed here stays in
// every language.
template <typename W>
W* tagged(W* widget, const QString& name, int tag, const QString& text = {})
{
    widget->setObjectName(name);
    widget->setProperty(kTag, tag);
    // Tab pages and group boxes have no setText, so for them this branch is not compiled;
    // translate sets their captions by other calls.
    if constexpr (requires { widget->setText(text); }) {
        if (!text.isEmpty())
            widget->setText(text);
    }
    return widget;
}

QLabel* addRow(QGridLayout* grid, QWidget* parent, const QString& labelName, int tag, QWidget* box,
               const QString& text = {})
{
    auto* label = tagged(new QLabel(parent), labelName, tag, text);
    label->setBuddy(box);
    // Read once, before anything is added: placing the label grows the grid, and a second call
    // would put the box one row lower than its label.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return label;
}

QLineEdit* lineEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QSpinBox* spinBox(QWidget* parent, const QString& name, int maximum)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    // The range has to be set before a value is, since a spin box starts with a maximum of 99 and
    // would cut the default logo width of 394 down to that.
    box->setRange(0, maximum);
    return box;
}
} // namespace

// The order matters: the pages create the widgets, FormCreate fills them, and connectHandlers
// comes last.
TOptionsFrm::TOptionsFrm(TTvADOConnection& connection, QWidget* parent)
    : TTVBasicFrm(connection, u"OptionsFrm"_s, QSize(620, 520), parent)
{
    OptionsFrm = this;
    setWindowTitle(LoadLangString(language() * 10000 + 1130));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PageControl1"_s);
    buildLoginPage();
    buildUserDataPage();
    buildNoticesPage();
    buildSystemDataPage();
    buildPropertiesPage();
    buildExportPage();

    auto* panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    auto* buttons = new QHBoxLayout(panel);
    m_btnCommit = tagged(new QPushButton(panel), u"btnCommit"_s, 405);
    m_btnCommit->setDefault(true);
    m_btnRollBack = tagged(new QPushButton(panel), u"btnRollBack"_s, 717);
    buttons->addStretch();
    buttons->addWidget(m_btnCommit);
    buttons->addWidget(m_btnRollBack);
    buttons->addStretch();

    auto* root = new QVBoxLayout(this);
    root->addWidget(m_pages, 1);
    root->addWidget(panel);
    // Filling before connecting keeps setValue, setText and setChecked from reaching the handlers,
    // which would write each loaded value straight back to the registry.
    FormCreate();
    connectHandlers();
}

TOptionsFrm::~TOptionsFrm()
{
    // A form built later may already have taken the pointer over, and then it must stay.
    if (OptionsFrm == this)
        OptionsFrm = nullptr;
}

// --- the pages --------------------------------------------------------------------------

void TOptionsFrm::buildLoginPage()
{
    m_tabSheet1 = tagged(new QWidget(m_pages), u"TabSheet1"_s, 1131);
    m_pages->addTab(m_tabSheet1, QString());
    auto* group = tagged(new QGroupBox(m_tabSheet1), u"GroupBox1"_s, 1131);
    auto* grid = new QGridLayout(group);
    m_edtUserCode = lineEdit(group, u"edtUserCode"_s);
    m_edtUserName = lineEdit(group, u"edtUserName"_s);
    m_edtPass = lineEdit(group, u"edtPass"_s);
    m_edtPass->setEchoMode(QLineEdit::Password);
    // A "*" for each character under every skin. Qt reads a box's own rule for the character
    // only at a style change, and a box made while a skin's style sheet is in force gets none.
    m_edtPass->setStyleSheet(u"lineedit-password-character: 42;"_s);
    // Polishing comes first so that the rule just set is in force when the style change event
    // arrives. sendEvent delivers at once and does not take ownership, which is why the event can
    // live on the stack.
    m_edtPass->ensurePolished();
    QEvent restyled(QEvent::StyleChange);
    QCoreApplication::sendEvent(m_edtPass, &restyled);
    m_edtAyear = lineEdit(group, u"edtAyear"_s);
    m_edtAyear->setReadOnly(true);
    addRow(grid, group, u"lblUserCode"_s, 1132, m_edtUserCode);
    addRow(grid, group, u"lblUserName"_s, 1133, m_edtUserName);
    addRow(grid, group, u"lblPass"_s, 1134, m_edtPass);
    addRow(grid, group, u"lblAyear"_s, 1135, m_edtAyear);
    m_btnChangeUser = new QPushButton(group);
    m_btnChangeUser->setObjectName(u"btnChangeUser"_s);
    // The checked state is the only record of which login profile is in use: activeProfile,
    // storeLogin and btnChangeUserClick all derive it from here. It starts unchecked, which is
    // profile 1.
    m_btnChangeUser->setCheckable(true);
    m_cbDoNotSavePassword = tagged(new QCheckBox(group), u"cbDoNotSavePassword"_s, 1138);
    m_lblNoKeyring = new QLabel(group);
    m_lblNoKeyring->setObjectName(u"lblNoKeyring"_s);
    m_lblNoKeyring->setWordWrap(true);
    m_lblNoKeyring->setStyleSheet(u"color: maroon;"_s);
    m_lblNoKeyring->hide();
    // The three widgets below the boxes are placed relative to this one reading, since the grid
    // grows with each of them.
    int row = grid->rowCount();
    grid->addWidget(m_btnChangeUser, row, 1);
    grid->addWidget(m_cbDoNotSavePassword, row + 1, 1);
    grid->addWidget(m_lblNoKeyring, row + 2, 0, 1, 2);

    m_skinsCombo = new QComboBox(m_tabSheet1);
    m_skinsCombo->setObjectName(u"SkinsCombo"_s);
    m_skinsCombo->setLayoutDirection(Qt::LeftToRight);
    m_button1 = new QPushButton(LoadLangString(language() * 10000 + 8626), m_tabSheet1);   // in the user's words
    m_button1->setObjectName(u"Button1"_s);
    auto* skins = new QHBoxLayout;
    skins->addWidget(m_skinsCombo, 1);
    skins->addWidget(m_button1);
    auto* page = new QVBoxLayout(m_tabSheet1);
    page->addWidget(group);
    page->addLayout(skins);
    page->addStretch();
}

void TOptionsFrm::buildUserDataPage()
{
    m_tabUserData = tagged(new QWidget(m_pages), u"TabUserData"_s, 1146);
    m_pages->addTab(m_tabUserData, QString());
    auto* group = tagged(new QGroupBox(m_tabUserData), u"GroupBox2"_s, 1139);
    auto* grid = new QGridLayout(group);
    // Read back by setLeftToRightLayout; a grid without this property gets a plain spacing there
    // instead of a fixed column.
    grid->setProperty("boxesLeft", kUserBoxesLeft);
    m_edtName = lineEdit(group, u"edtName"_s);
    // The name is shown from the profile but not edited here; updateUserInfo does not send it
    // either.
    m_edtName->setReadOnly(true);
    m_edtEngName = lineEdit(group, u"edtEngName"_s);
    m_edtAddress = lineEdit(group, u"edtAddress"_s);
    m_edtEmail = lineEdit(group, u"edtEmail"_s);
    m_edtId = lineEdit(group, u"edtId"_s);
    m_edtVatNo = lineEdit(group, u"edtVatNo"_s);
    m_edtTel1 = lineEdit(group, u"edtTel1"_s);
    m_edtEngAddress = lineEdit(group, u"edtEngAddress"_s);
    m_edtGrowerGGN = lineEdit(group, u"edtGrowerGGN"_s);
    addRow(grid, group, u"lblName"_s, 1140, m_edtName);
    addRow(grid, group, u"lblEngName"_s, 1141, m_edtEngName);
    addRow(grid, group, u"lblAddress"_s, 1142, m_edtAddress);
    addRow(grid, group, u"lblEngAddress"_s, 1162, m_edtEngAddress);
    addRow(grid, group, u"lblEmail"_s, 1143, m_edtEmail);
    addRow(grid, group, u"lblId"_s, 1144, m_edtId);
    addRow(grid, group, u"lblVatNo"_s, 1145, m_edtVatNo);
    addRow(grid, group, u"lblTel1"_s, 1159, m_edtTel1);
    addRow(grid, group, u"lblGrowerGGN"_s, 1164, m_edtGrowerGGN);
    auto* page = new QVBoxLayout(m_tabUserData);
    page->addWidget(group);
    page->addStretch();
}

void TOptionsFrm::buildNoticesPage()
{
    m_tabSheet3 = tagged(new QWidget(m_pages), u"TabSheet3"_s, 1147);
    m_pages->addTab(m_tabSheet3, QString());
    auto* group = tagged(new QGroupBox(m_tabSheet3), u"GroupBox3"_s, 1148);
    auto* grid = new QGridLayout(group);
    m_edtURL = lineEdit(group, u"edtURL"_s);
    m_edtURL->setReadOnly(true);
    m_edtURL->setLayoutDirection(Qt::LeftToRight);
    addRow(grid, group, u"lblURL"_s, 1150, m_edtURL);
    m_cbReadNewsOnConnect = tagged(new QCheckBox(group), u"cbReadNewsOnConnect"_s, 1149);
    m_bitBtn3 = tagged(new QPushButton(group), u"BitBtn3"_s, 1151);
    // rowCount() is deliberately asked again on the next line: the check box has added a row by
    // then, so the button lands below it.
    grid->addWidget(m_cbReadNewsOnConnect, grid->rowCount(), 1);
    grid->addWidget(m_bitBtn3, grid->rowCount(), 1);
    auto* page = new QVBoxLayout(m_tabSheet3);
    page->addWidget(group);
    page->addStretch();
}

void TOptionsFrm::buildSystemDataPage()
{
    m_tabSystemData = tagged(new QWidget(m_pages), u"TabSystemData"_s, 1152);
    m_pages->addTab(m_tabSystemData, QString());

    auto* clock = tagged(new QGroupBox(m_tabSystemData), u"GroupBox4"_s, 1153);
    auto* clockGrid = new QGridLayout(clock);
    clockGrid->setProperty("boxesLeft", kClockBoxesLeft);
    m_edtClockType = lineEdit(clock, u"edtClockType"_s);
    m_fileEdit1 = lineEdit(clock, u"FileEdit1"_s);
    m_dirEdit1 = lineEdit(clock, u"DirEdit1"_s);
    // Paths read from left to right even when the rest of the form runs the other way.
    for (QLineEdit* e : {m_fileEdit1, m_dirEdit1})
        e->setLayoutDirection(Qt::LeftToRight);
    addRow(clockGrid, clock, u"lblClockType"_s, 1154, m_edtClockType);
    addRow(clockGrid, clock, u"lblClockFile"_s, 1155, m_fileEdit1);
    addRow(clockGrid, clock, u"lblClockFolder"_s, 1156, m_dirEdit1);

    auto* printers = tagged(new QGroupBox(m_tabSystemData), u"GroupBox5"_s, 1503);
    auto* printersGrid = new QGridLayout(printers);
    printersGrid->setProperty("boxesLeft", kClockBoxesLeft);
    m_printersCombo = new QComboBox(printers);
    m_printersCombo->setObjectName(u"PrintersCombo"_s);
    m_printCopies = spinBox(printers, u"PrintCopies"_s, 99);
    // The helper's range starts at 0, but a print run needs at least one copy, so the range
    // becomes 1 to 99.
    m_printCopies->setMinimum(1);
    m_rbZPL = new QRadioButton(u"ZPL"_s, printers);
    m_rbZPL->setObjectName(u"rbZPL"_s);
    // The two radio buttons share a parent, so Qt makes them exclusive; checking one clears the
    // other.
    m_rbZPL->setChecked(true);
    m_rbDriver = new QRadioButton(u"Driver"_s, printers);
    m_rbDriver->setObjectName(u"rbDriver"_s);
    addRow(printersGrid, printers, u"lblPrinter"_s, 1502, m_printersCombo);
    addRow(printersGrid, printers, u"lblCopies"_s, 2222, m_printCopies);
    auto* types = new QHBoxLayout;
    types->addWidget(m_rbZPL);
    types->addWidget(m_rbDriver);
    types->addStretch();
    printersGrid->addLayout(types, printersGrid->rowCount(), 1);

    auto* logo = tagged(new QGroupBox(m_tabSystemData), u"GroupBox6"_s, 2220);
    auto* logoGrid = new QGridLayout(logo);
    logoGrid->setProperty("boxesLeft", kClockBoxesLeft);
    m_userLogo = lineEdit(logo, u"UserLogo"_s);
    m_userLogo->setLayoutDirection(Qt::LeftToRight);
    m_userLogoX = spinBox(logo, u"UserLogoX"_s, 5000);
    m_userLogoY = spinBox(logo, u"UserLogoY"_s, 5000);
    m_userLogoW = spinBox(logo, u"UserLogoW"_s, 5000);
    m_userLogoH = spinBox(logo, u"UserLogoH"_s, 5000);
    addRow(logoGrid, logo, u"lblUserLogo"_s, 2221, m_userLogo);
    auto* place = new QHBoxLayout;
    // X, Y, W, H from left to right, matching the text of the label beside them.
    for (QSpinBox* b : {m_userLogoX, m_userLogoY, m_userLogoW, m_userLogoH})
        place->addWidget(b);
    // Carries no tag, so translate leaves its text the same in every language.
    auto* placeLabel = new QLabel(u"X, Y, W, H"_s, logo);
    placeLabel->setObjectName(u"lblUserLogoPlace"_s);
    const int row = logoGrid->rowCount();
    logoGrid->addWidget(placeLabel, row, 0);
    logoGrid->addLayout(place, row, 1);

    auto* page = new QVBoxLayout(m_tabSystemData);
    page->addWidget(clock);
    page->addWidget(printers);
    page->addWidget(logo);
    page->addStretch();
}

void TOptionsFrm::buildPropertiesPage()
{
    m_tabProperties = tagged(new QWidget(m_pages), u"TabProperties"_s, 2150);
    m_pages->addTab(m_tabProperties, QString());
    auto* group = tagged(new QGroupBox(m_tabProperties), u"GroupBox7"_s, 1157);
    auto* box = new QVBoxLayout(group);
    box->setObjectName(u"PropertiesLayout"_s);
    m_ckbCloseFields = tagged(new QCheckBox(group), u"CkbCloseFields"_s, 1603);
    // Never offered to the user, yet kept: FormShow still sets it from the profile's
    // ShowFieldCloseAndRecreate.
    m_ckbCloseFields->hide();
    m_cbDoNotPrintUserDetailsInSendR = tagged(new QCheckBox(group), u"cbDoNotPrintUserDetailsInSendR"_s, 2151);
    m_cbActivateDiscountsOnSend = tagged(new QCheckBox(group), u"cbActivateDiscountsOnSend"_s, 2223);
    m_cbUpdateOrdersPricesInProducts = tagged(new QCheckBox(group), u"cbUpdateOrdersPricesInProducts"_s, 2224);
    m_cbDoNotPrintUserDetailsInWorkerSalaryR =
        tagged(new QCheckBox(group), u"cbDoNotPrintUserDetailsInWorkerSalaryR"_s, 2152);
    // Tag 0 together with a fixed text: this caption and the next two do not change with the
    // language.
    m_cbHideFieldsListInSprayCmd1R = tagged(new QCheckBox(group), u"cbHideFieldsListInSprayCmd1R"_s, 0,
                                            u"הסתר את רשימת החלקות בכותרת הוראת הריסוס באנגלית"_s);
    m_cbSprays = tagged(new QCheckBox(group), u"cbSprays"_s, 0, u"חלוקת כמויות שווה בין המרססים"_s);
    m_cbSkipFieldMessage = tagged(new QCheckBox(group), u"CBSkipFieldMessage"_s, 0,
                                  u"דלג על הודעת שינוי חלקות ביומן הפעילות"_s);
    for (QCheckBox* c : {m_ckbCloseFields, m_cbDoNotPrintUserDetailsInSendR, m_cbActivateDiscountsOnSend,
                         m_cbUpdateOrdersPricesInProducts, m_cbDoNotPrintUserDetailsInWorkerSalaryR,
                         m_cbHideFieldsListInSprayCmd1R, m_cbSprays, m_cbSkipFieldMessage})
        box->addWidget(c);

    // Made without a parent, because box->addLayout below adopts it; the widgets themselves belong
    // to the group.
    auto* grid = new QGridLayout;
    // setLeftToRightLayout recognises this grid by its name and gives it a narrower spacing, as it
    // does with PropertiesLayout for the margin. Renaming either one silently drops that
    // adjustment.
    grid->setObjectName(u"PropertiesBoxes"_s);
    m_edtFertsAmount = lineEdit(group, u"edtFertsAmount"_s);
    m_edtFertsAmount->setMaximumWidth(60);
    m_edtGrowerGGCertified = new QPlainTextEdit(group);
    m_edtGrowerGGCertified->setObjectName(u"edtGrowerGGCertified"_s);
    m_edtGrowerGGCertified->setMaximumHeight(70);
    m_sendRType = lineEdit(group, u"SendRType"_s);
    m_sendRType->setReadOnly(true);
    m_sendRType->setMaximumWidth(60);
    addRow(grid, group, u"lblFertsAmount"_s, 2200, m_edtFertsAmount);
    addRow(grid, group, u"lblGrowerGGCertified"_s, 1166, m_edtGrowerGGCertified);
    addRow(grid, group, u"lblSendRType"_s, 0, m_sendRType, u"סוג הדפסת תעודת משלוח:"_s);
    grid->setColumnStretch(1, 1);
    box->addLayout(grid);

    auto* page = new QVBoxLayout(m_tabProperties);
    page->addWidget(group);
    page->addStretch();
}

void TOptionsFrm::buildExportPage()
{
    m_tabExportData = tagged(new QWidget(m_pages), u"TabExportData"_s, 6307);
    m_pages->addTab(m_tabExportData, QString());
    auto* grid = new QGridLayout(m_tabExportData);
    auto* heading = tagged(new QLabel(m_tabExportData), u"lblExportTitle"_s, 6300);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // The heading takes row 0 across both columns, so the rows added later start at 1: drive 1,
    // dates 2 and 3, buttons 4.
    grid->addWidget(heading, 0, 0, 1, 2);
    m_selectDrive = new QComboBox(m_tabExportData);
    m_selectDrive->setObjectName(u"SelectDrive"_s);
    m_selectDrive->setLayoutDirection(Qt::LeftToRight);
    m_fromDate = new QDateEdit(m_tabExportData);
    m_fromDate->setObjectName(u"FromDate"_s);
    m_toDate = new QDateEdit(m_tabExportData);
    m_toDate->setObjectName(u"ToDate"_s);
    for (QDateEdit* d : {m_fromDate, m_toDate}) {
        d->setCalendarPopup(true);
        SetDateFormat(*d);
    }
    addRow(grid, m_tabExportData, u"lblSelectDrive"_s, 6301, m_selectDrive);
    addRow(grid, m_tabExportData, u"lblFromDate"_s, 6302, m_fromDate);
    addRow(grid, m_tabExportData, u"lblToDate"_s, 6303, m_toDate);
    m_jvXPButton1 = tagged(new QPushButton(m_tabExportData), u"JvXPButton1"_s, 6304);
    m_jvXPButton2 = tagged(new QPushButton(m_tabExportData), u"JvXPButton2"_s, 6305);
    m_btnITConfirmData = tagged(new QPushButton(m_tabExportData), u"btnITConfirmData"_s, 6306);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_jvXPButton1, m_jvXPButton2, m_btnITConfirmData})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, grid->rowCount(), 0, 1, 2);
    // The stretch goes to the first unused row, here 5, which takes up the spare height and keeps
    // the boxes together at the top.
    grid->setRowStretch(grid->rowCount(), 1);
}

// The export and its two reports belong to the finance screens: each button is on once its part
// is in the program.
void TOptionsFrm::enableExportButtons()
{
    // Called at each FormShow rather than once, so the buttons follow what is registered at that
    // moment.
    const ScreenRegistry& registry = ScreenRegistry::instance();
    m_jvXPButton1->setEnabled(bool(openFormatRun()));
    m_jvXPButton2->setEnabled(registry.has(u"TExportDataRFrm"_s));
    m_btnITConfirmData->setEnabled(registry.has(u"TITConfirmDataFrm"_s));
}

// Collects the boxes into one request and hands it to the registered runner. The runner may be
// absent, and the only thing that keeps this from being called then is the button's enabled state
// from enableExportButtons.
void TOptionsFrm::JvXPButton1Click()
{
    OpenFormatRequest request;
    request.userCode = userCode();
    request.mountPoint = m_selectDrive->currentText();
    request.fromDate = m_fromDate->date();
    request.toDate = m_toDate->date();
    // The number read from the profile at the last FormShow, not the text now in the VAT box.
    request.vatNo = m_vatNo;
    request.filesDir = m_filesDir;
    request.now = QDateTime::currentDateTime();
    openFormatRun()(connection(), request);
}

void TOptionsFrm::JvXPButton2Click()
{
    // The form's class is not known here, so the registry makes it by name. The QPointer turns
    // null if the report deletes itself, and the delete in the guard then does nothing.
    QPointer<QWidget> report = ScreenRegistry::instance().create(u"TExportDataRFrm"_s, connection(), window());
    // Frees the report on every way out, including an error raised by Preview and a report that
    // fails the cast below.
    const auto freed = qScopeGuard([&] { delete report.data(); });
    if (auto* holder = qobject_cast<TTvBasicRptFrm*>(report.data()))
        holder->Preview();
}

void TOptionsFrm::btnITConfirmDataClick()
{
    // A window of the form's own, so it answers while the form is shown modally.
    QWidget* summary = ScreenRegistry::instance().single(u"TITConfirmDataFrm"_s, connection(), window());
    // Called by name for the same reason the form is made by name; it refreshes a window that may
    // have been open since an earlier click. Nothing is freed here, unlike in JvXPButton2Click.
    QMetaObject::invokeMethod(summary, "ReopenData");
    summary->show();
    summary->raise();
    summary->activateWindow();
}

// --- creation ---------------------------------------------------------------------------

void TOptionsFrm::FormCreate()
{
    // The skins: none, or one of the main window's.
    m_skinsCombo->addItem(kNoSkin);
    m_skinsCombo->addItems(SkinNames());
    // Stored before it is read just below, so that the first run selects the entry for no skin
    // instead of leaving the box blank.
    if (!RegValueExists(RegRoot::CurrentUser, kVornKey, u"Skin"_s))
        writeUser(kVornKey, u"Skin"_s, kNoSkin);
    // By the exact name: two skins differ only by case.
    m_skinsCombo->setCurrentIndex(m_skinsCombo->findText(readUser(kVornKey, u"Skin"_s)));

    m_pages->setCurrentIndex(0);

    // No keyring: a password cannot be kept, so it is asked at every connect.
    m_keyringAnswers = Keyring::read(StoredPasswordName(1)).available;
    Loading = true;
    if (RegKeyExists(RegRoot::CurrentUser, kVornKey)) {
        // These are the values of profile 1, in step with the switch button, which is still
        // unchecked at this point.
        m_edtUserCode->setText(readUser(kVornKey, u"UserCode"_s));
        m_edtAyear->setText(readUser(kVornKey, u"AYearName"_s));
        m_edtUserName->setText(readUser(kVornKey, u"UserId"_s));
        m_edtPass->setText(m_keyringAnswers ? ReadStoredPassword(1) : readUser(kVornKey, u"UserPassword"_s));
        m_edtURL->setText(readUser(kVornKey, u"NewsURL"_s));
        m_cbReadNewsOnConnect->setChecked(readUser(kVornKey, u"ReadNewsOnConnect"_s) == u"1"_s);
    }
    Loading = false;
    m_cbDoNotSavePassword->setChecked(readUser(kVornKey, u"DoNotSavePassword"_s) == u"1"_s);
    showKeyringState();

    // Translation has to follow the building of the widgets, since it walks the form's children
    // and their tags.
    translate();
    if (!IsRightToLeft)
        setLeftToRightLayout();

    fillPrinters();
    fillLogo();
    fillPerUserChecks();
    // Text that is not a number becomes 0, and the box's own range then corrects it: 0 is shown as
    // 1, and 150 as 99.
    m_printCopies->setValue(readOrStore(kVornKey, u"PalletPrinterCopies"_s, u"1"_s).toInt());
    // Any stored text other than ZPL selects the driver, including the word DRIVER that the
    // handler writes.
    const QString printType = readOrStore(kVornKey, u"PalletPrinterPrintType"_s, u"ZPL"_s);
    (printType == u"ZPL"_s ? m_rbZPL : m_rbDriver)->setChecked(true);
    m_sendRType->setText(readUser(perUserKey(), u"SendRType"_s));

    // The export: the volumes to write on, and today. The export setting is sent as it stands,
    // no folder.
    m_filesDir = readUser(kExportDataKey, u"FilesDir"_s);
    // The entry is the mount point itself, which JvXPButton1Click passes on as request.mountPoint.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (isDrive(volume))
            m_selectDrive->addItem(volume.rootPath());
    m_fromDate->setDate(QDate::currentDate());
    m_toDate->setDate(QDate::currentDate());
}

// Sets the caption of the switch button and, when no keyring answers, forces the "do not save"
// choice: the setting is stored as 1, the box is checked and locked, and the notice appears.
// Nothing here unlocks it again. It runs at creation and again when storing a password fails.
void TOptionsFrm::showKeyringState()
{
    m_btnChangeUser->setText(LoadLangString(language() * 10000 + (m_btnChangeUser->isChecked() ? 1137 : 1136)));
    if (m_keyringAnswers)
        return;
    // Written only when it differs, so an unchanged setting causes no write.
    if (readUser(kVornKey, u"DoNotSavePassword"_s) != u"1"_s)
        writeUser(kVornKey, u"DoNotSavePassword"_s, u"1"_s);
    m_cbDoNotSavePassword->setChecked(true);
    m_cbDoNotSavePassword->setEnabled(false);
    m_lblNoKeyring->setText(language() == 1
        ? u"אין במחשב זה מאגר סיסמאות מוגן: הסיסמה אינה נשמרת ותתבקש בכל התחברות."_s
        : u"No keyring answers on this computer: the password is not stored and is asked at every connect."_s);
    m_lblNoKeyring->show();
}

void TOptionsFrm::translate()
{
    // Each language has a block of 10000 texts and the tag is the offset in it: in language 1, tag
    // 1131 is text 11131. Tags therefore have to stay below 10000.
    const int base = language() * 10000;
    for (QWidget* w : findChildren<QWidget*>()) {
        // A widget without the property yields 0 and is skipped, just like one tagged 0 on
        // purpose.
        const int tag = w->property(kTag).toInt();
        if (tag <= 0)
            continue;
        const QString text = LoadLangString(base + tag);
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(text);
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            group->setTitle(text);
    }
    // A page's caption belongs to the tab widget and not to the page, so the loop above cannot set
    // it; the tag is taken from the page here.
    for (int i = 0; i < m_pages->count(); ++i)
        if (const int tag = m_pages->widget(i)->property(kTag).toInt(); tag > 0)
            m_pages->setTabText(i, LoadLangString(base + tag));
    m_edtName->setToolTip(LoadLangString(base + 1160));
    for (QLineEdit* e : {m_edtEngName, m_edtAddress, m_edtEmail, m_edtId, m_edtVatNo, m_edtTel1})
        e->setToolTip(LoadLangString(base + 1161));
    m_edtEngAddress->setToolTip(LoadLangString(base + 1163));
    m_edtGrowerGGN->setToolTip(LoadLangString(base + 1165));
}

// Labels at the left edge and their boxes to their right, at the places the form keeps.
void TOptionsFrm::setLeftToRightLayout()
{
    setLayoutDirection(Qt::LeftToRight);
    for (QGridLayout* grid : findChildren<QGridLayout*>()) {
        const int boxesLeft = grid->property("boxesLeft").toInt();
        QMargins margins = grid->contentsMargins();
        margins.setLeft(kLabelLeft);
        grid->setContentsMargins(margins);
        // The column is widened so that the boxes start at the wanted distance from the edge. With
        // 165 and a spacing of 6 it gets 165 - 10 - 6 = 149, and 10 + 149 + 6 is 165 again. It is
        // a minimum, so a longer label still pushes its boxes to the right.
        if (boxesLeft > 0)
            grid->setColumnMinimumWidth(0, boxesLeft - kLabelLeft - grid->horizontalSpacing());
        else if (grid->objectName() == u"PropertiesBoxes"_s)
            grid->setHorizontalSpacing(5);
        else
            grid->setHorizontalSpacing(10);
    }
    // A vertical layout is not among the grids handled above, so its margin is set separately.
    if (auto* properties = m_tabProperties->findChild<QVBoxLayout*>(u"PropertiesLayout"_s)) {
        QMargins margins = properties->contentsMargins();
        margins.setLeft(kPropertiesLeft);
        properties->setContentsMargins(margins);
    }
}

void TOptionsFrm::fillPrinters()
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    m_printersCombo->addItems(names);
    // A printer chosen earlier stays stored even if it is not installed now: findText then gives
    // -1, the box is blank and the setting is not replaced.
    if (RegValueExists(RegRoot::CurrentUser, kVornKey, u"BarCodePrinter2"_s)) {
        m_printersCombo->setCurrentIndex(m_printersCombo->findText(readUser(kVornKey, u"BarCodePrinter2"_s)));
        return;
    }
    // What the box shows is what is stored: the system's default printer, else the first.
    QString chosen = QPrinterInfo::defaultPrinterName();
    // Covers both a default that is not in the list and no default at all. With no printers,
    // value(0) gives an empty string instead of reading past the end.
    if (!names.contains(chosen))
        chosen = names.value(0);
    writeUser(kVornKey, u"BarCodePrinter2"_s, chosen);
    m_printersCombo->setCurrentIndex(m_printersCombo->findText(chosen));
}

void TOptionsFrm::fillLogo()
{
    const QString key = perUserKey();
    m_userLogo->setText(readUser(key, u"LogoPath"_s));
    // Same order as kLogoValues: index 2 is the width box, stored as UserLogoW with 394 as its
    // first value.
    QSpinBox* const boxes[] = {m_userLogoX, m_userLogoY, m_userLogoW, m_userLogoH};
    for (size_t i = 0; i < std::size(kLogoValues); ++i) {
        const QString name = QString::fromUtf16(kLogoValues[i].name);
        boxes[i]->setValue(readOrStore(key, name, QString::number(kLogoValues[i].defaultValue)).toInt());
    }
}

// Loads the per-user check boxes from the registry. A box counts as checked only when the stored
// text is exactly "1", so other contents show as unchecked. The names have to match the table in
// connectHandlers, which writes them.
void TOptionsFrm::fillPerUserChecks()
{
    const QString key = perUserKey();
    m_cbDoNotPrintUserDetailsInSendR->setChecked(readOrStore(key, u"DoNotPrintUserDetailsInSendR"_s, u"0"_s) == u"1"_s);
    m_cbDoNotPrintUserDetailsInWorkerSalaryR->setChecked(readUser(key, u"DoNotPrintUserDetailsInWorkerSalaryR"_s) == u"1"_s);
    m_cbHideFieldsListInSprayCmd1R->setChecked(readOrStore(key, u"HideFieldsListInSprayCmd1R"_s, u"0"_s) == u"1"_s);
    m_cbSprays->setChecked(readOrStore(key, u"DivideAmountToSprays"_s, u"0"_s) == u"1"_s);
    // These two show what is stored, so a click never writes the opposite of what the user sees.
    m_cbActivateDiscountsOnSend->setChecked(readUser(key, u"ActivateDiscountsOnSend"_s) == u"1"_s);
    m_cbSkipFieldMessage->setChecked(readUser(key, u"SkipFieldsChangeMessageYoman"_s) == u"1"_s);
}

// Wires the boxes to their stores. The choice of signal matters: activated, clicked and textEdited
// fire only for the user, so the form can set those boxes at any time, while textChanged,
// valueChanged and toggled also fire when code sets the value and need a guard flag or to be
// connected after the filling.
void TOptionsFrm::connectHandlers()
{
    // Handlers may throw, toInteger for one, and an exception must not travel through Qt's signal
    // delivery; each button's handler therefore runs inside runGuarded.
    const auto guarded = [this](void (TOptionsFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    connect(m_btnCommit, &QPushButton::clicked, this, guarded(&TOptionsFrm::btnCommitClick));
    connect(m_btnRollBack, &QPushButton::clicked, this, guarded(&TOptionsFrm::btnRollbackClick));
    connect(m_btnChangeUser, &QPushButton::clicked, this, guarded(&TOptionsFrm::btnChangeUserClick));
    connect(m_button1, &QPushButton::clicked, this, guarded(&TOptionsFrm::Button1Click));
    connect(m_jvXPButton1, &QPushButton::clicked, this, guarded(&TOptionsFrm::JvXPButton1Click));
    connect(m_jvXPButton2, &QPushButton::clicked, this, guarded(&TOptionsFrm::JvXPButton2Click));
    connect(m_btnITConfirmData, &QPushButton::clicked, this, guarded(&TOptionsFrm::btnITConfirmDataClick));
    // The season box is read-only, but code can still change it, so it is watched too;
    // setSeasonName raises Loading to keep its own change from counting.
    for (QLineEdit* e : {m_edtUserCode, m_edtUserName, m_edtPass, m_edtAyear})
        connect(e, &QLineEdit::textChanged, this, &TOptionsFrm::loginBoxChanged);

    connect(m_skinsCombo, &QComboBox::activated, this, [this] {
        // Stored before it is applied, so the choice is kept for the next start.
        writeUser(kVornKey, u"Skin"_s, m_skinsCombo->currentText());
        ApplySkin(m_skinsCombo->currentText());
    });
    connect(m_cbDoNotSavePassword, &QCheckBox::clicked, this, [this](bool checked) {
        // Takes effect at once rather than at OK. Clearing the box stores no password by itself;
        // storeLogin does that when the user confirms.
        writeUser(kVornKey, u"DoNotSavePassword"_s, flag(checked));
        // A password the user asked not to keep is not kept.
        if (checked) {
            // Both places a password can come from are cleared, for the profile now selected: 0
            // reads from the second user's key, 1 from kVornKey.
            Keyring::remove(StoredPasswordName(activeProfile()));
            RegDeleteValue(RegRoot::CurrentUser, activeProfile() == 0 ? kSecondUserKey : kVornKey, u"UserPassword"_s);
        }
    });
    connect(m_cbReadNewsOnConnect, &QCheckBox::clicked, this,
            [](bool checked) { writeUser(kVornKey, u"ReadNewsOnConnect"_s, flag(checked)); });
    connect(m_bitBtn3, &QPushButton::clicked, this, [] {
        // The main window may not exist, and then the button does nothing.
        if (MainFrm)
            runGuarded([] { MainFrm->ViewBoardActExecute(); });
    });

    connect(m_edtClockType, &QLineEdit::textChanged, this, [this](const QString& text) {
        // With no open profile there is nothing to edit or show. The mute covers the reopening of
        // the query in btnCommitClick.
        if (m_clockTypeMuted || !profile())
            return;
        bool ok = false;
        const int type = text.trimmed().toInt(&ok);
        // While the boxes are being filled the type came from the row itself, so writing it back
        // would only open a needless edit.
        if (ok && !m_fillingProfile)
            editProfile(u"ClockType"_s, type);
        // Runs for unreadable text too: a failed conversion leaves type at 0, which blanks and
        // disables both location boxes until a number is typed.
        ShowClockLocation(type);
    });
    connect(m_printersCombo, &QComboBox::activated, this,
            [this] { writeUser(kVornKey, u"BarCodePrinter2"_s, m_printersCombo->currentText()); });
    connect(m_printCopies, &QSpinBox::valueChanged, this,
            [](int copies) { writeUser(kVornKey, u"PalletPrinterCopies"_s, QString::number(copies)); });
    // One connection serves both buttons, since picking the driver switches this one off and so
    // reports false.
    connect(m_rbZPL, &QRadioButton::toggled, this, [](bool zpl) {
        writeUser(kVornKey, u"PalletPrinterPrintType"_s, zpl ? u"ZPL"_s : u"DRIVER"_s);
    });
    // Saved with each keystroke, so a half-typed path is stored for a moment as well.
    connect(m_userLogo, &QLineEdit::textEdited, this,
            [this](const QString& path) { writeUser(perUserKey(), u"LogoPath"_s, path); });
    QSpinBox* const logoBoxes[] = {m_userLogoX, m_userLogoY, m_userLogoW, m_userLogoH};
    for (size_t i = 0; i < std::size(kLogoValues); ++i) {
        const QString name = QString::fromUtf16(kLogoValues[i].name);
        connect(logoBoxes[i], &QSpinBox::valueChanged, this,
                [this, name](int value) { writeUser(perUserKey(), name, QString::number(value)); });
    }
    // Pairs each box with its registry name. The two do not always look alike, as with m_cbSprays
    // and DivideAmountToSprays.
    const std::pair<QCheckBox*, QString> perUser[] = {
        {m_cbDoNotPrintUserDetailsInSendR, u"DoNotPrintUserDetailsInSendR"_s},
        {m_cbDoNotPrintUserDetailsInWorkerSalaryR, u"DoNotPrintUserDetailsInWorkerSalaryR"_s},
        {m_cbHideFieldsListInSprayCmd1R, u"HideFieldsListInSprayCmd1R"_s},
        {m_cbSprays, u"DivideAmountToSprays"_s},
        {m_cbActivateDiscountsOnSend, u"ActivateDiscountsOnSend"_s},
        {m_cbSkipFieldMessage, u"SkipFieldsChangeMessageYoman"_s}};
    for (const auto& [box, name] : perUser)
        connect(box, &QCheckBox::clicked, this,
                [this, name = name](bool checked) { writeUser(perUserKey(), name, flag(checked)); });

    // The boxes of the profile write into it; the server has them at OK.
    connect(m_cbUpdateOrdersPricesInProducts, &QCheckBox::clicked, this,
            [this](bool checked) { runGuarded([&] { editProfile(u"UpdateOrdersPricesInProducts"_s, checked); }); });
    // Only boxes whose text goes into the row unchanged are listed. Numbers need a conversion and
    // have handlers of their own.
    const std::pair<QLineEdit*, QString> bound[] = {
        {m_edtEngName, u"EngName"_s}, {m_edtAddress, u"Address"_s}, {m_edtEmail, u"Email"_s},
        {m_edtId, u"id"_s}, {m_edtVatNo, u"VatNo"_s}, {m_edtTel1, u"Tel1"_s},
        {m_edtEngAddress, u"EngAddress"_s}, {m_edtGrowerGGN, u"GrowerGGN"_s}};
    for (const auto& [box, name] : bound)
        connect(box, &QLineEdit::textEdited, this,
                [this, name = name](const QString& text) { runGuarded([&] { editProfile(name, text); }); });
    connect(m_edtFertsAmount, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        // Text that is not a number, such as an emptied box, leaves the row at its last good
        // value. Typing 12 writes 1 and then 12. OK reads the box itself, so an empty one raises
        // the conversion error there.
        if (const int kinds = text.trimmed().toInt(&ok); ok)
            runGuarded([&] { editProfile(u"FertsAmount"_s, kinds); });
    });
    // This signal also fires on setPlainText, so fillUserBoxes would start an edit here if
    // editProfile did not check m_fillingProfile.
    connect(m_edtGrowerGGCertified, &QPlainTextEdit::textChanged, this, [this] {
        runGuarded([&] { editProfile(u"GrowerGGCertified"_s, m_edtGrowerGGCertified->toPlainText()); });
    });
}

// --- showing ----------------------------------------------------------------------------

void TOptionsFrm::showEvent(QShowEvent* event)
{
    // Runs at each showing, not just the first: the form is hidden rather than destroyed on
    // closing, and the profile may have been opened, closed or changed in between.
    TTVBasicFrm::showEvent(event);
    runGuarded([this] {
        FormShow();
        FormActivate();
    });
}

// Adapts the form to whether a profile is open. Without one, the four pages that need it are
// hidden and only the login and notices pages remain; with one, the pages return and their boxes
// are filled from the row.
void TOptionsFrm::FormShow()
{
    enableExportButtons();
    TTvADODataSet* p = profile();
    const int pages[] = {m_pages->indexOf(m_tabUserData), m_pages->indexOf(m_tabSystemData),
                         m_pages->indexOf(m_tabProperties), m_pages->indexOf(m_tabExportData)};
    if (!p) {
        for (int page : pages)
            m_pages->setTabVisible(page, false);
        return;
    }
    m_ckbCloseFields->setChecked(p->FieldByName(u"ShowFieldCloseAndRecreate"_s).asBoolean());
    // The export page appears only in language 1; the other three appear whenever there is a
    // profile.
    for (int page : pages)
        m_pages->setTabVisible(page, page != m_pages->indexOf(m_tabExportData) || language() == 1);
    m_cbUpdateOrdersPricesInProducts->setChecked(p->FieldByName(u"UpdateOrdersPricesInProducts"_s).asBoolean());
    // Kept for the export request, which is built later from this member.
    m_vatNo = p->FieldByName(u"VatNo"_s).asString();
    fillUserBoxes();
}

void TOptionsFrm::FormActivate()
{
    TTvADODataSet* p = profile();
    if (!p)
        return;
    // Enabled before the location boxes are set, as the type decides which of those the user may
    // edit.
    m_edtClockType->setEnabled(true);
    ShowClockLocation(p->FieldByName(u"ClockType"_s).asInteger());
    m_cbUpdateOrdersPricesInProducts->setChecked(p->FieldByName(u"UpdateOrdersPricesInProducts"_s).asBoolean());
}

// The data-aware boxes show the profile's row.
void TOptionsFrm::fillUserBoxes()
{
    TTvADODataSet* p = profile();
    if (!p)
        return;
    // Setting the clock type and the certificate text fires their textChanged handlers. The flag
    // makes these leave the row alone, and the guard lowers it even if reading a field throws.
    m_fillingProfile = true;
    const auto done = qScopeGuard([this] { m_fillingProfile = false; });
    const auto text = [&](const char16_t* name) { return p->FieldByName(QString::fromUtf16(name)).asString(); };
    m_edtName->setText(text(u"Name"));
    m_edtEngName->setText(text(u"EngName"));
    m_edtAddress->setText(text(u"Address"));
    m_edtEmail->setText(text(u"Email"));
    m_edtId->setText(text(u"id"));
    m_edtVatNo->setText(text(u"VatNo"));
    m_edtTel1->setText(text(u"Tel1"));
    m_edtEngAddress->setText(text(u"EngAddress"));
    m_edtGrowerGGN->setText(text(u"GrowerGGN"));
    // Its handler still runs during the filling and calls ShowClockLocation, so the location boxes
    // follow the type.
    m_edtClockType->setText(text(u"ClockType"));
    m_edtFertsAmount->setText(text(u"FertsAmount"));
    m_edtGrowerGGCertified->setPlainText(text(u"GrowerGGCertified"));
}

// Shows the stored clock location in the box that fits the type. Types 1 to 10 use a file and 11
// upwards a folder, so 5 enables the file box and 12 the folder box. Zero or less enables neither.
// The box that is not used is blanked. A path typed afterwards is not written to the row;
// updateUserInfo takes it from the box at OK.
void TOptionsFrm::ShowClockLocation(int ClockType)
{
    // Without a profile the location is empty, but the boxes are still enabled by type.
    TTvADODataSet* p = profile();
    const QString location = p ? p->FieldByName(u"ClockFileLocation"_s).asString() : QString();
    const bool folder = ClockType >= 11;
    const bool file = ClockType >= 1 && ClockType <= 10;
    m_fileEdit1->setText(file ? location : QString());
    m_fileEdit1->setEnabled(file);
    m_dirEdit1->setText(folder ? location : QString());
    m_dirEdit1->setEnabled(folder);
}

// Changes the season text without it counting as a change of login, which would make OK
// disconnect.
void TOptionsFrm::setSeasonName(const QString& name)
{
    // The former value is put back instead of false, so a call made in the middle of a load does
    // not end that load's protection.
    const bool loading = Loading;
    Loading = true;
    m_edtAyear->setText(name);
    Loading = loading;
}

// Notes that the login differs from the one in use. While disconnected there is no session to
// drop, so nothing is noted.
void TOptionsFrm::loginBoxChanged()
{
    if (!Loading && connection().Connected())
        LoginChanged = true;
}

// --- the profile switch and the buttons -------------------------------------------------

void TOptionsFrm::btnChangeUserClick()
{
    // The open session belongs to the profile being left, so it ends before the other login is
    // loaded.
    if (connection().Connected())
        connection().Close();
    // By the time clicked arrives, the button already has its new state, so this is the profile
    // being switched to: checked is 0, unchecked is 1.
    const bool second = m_btnChangeUser->isChecked();
    const int loginProfile = second ? 0 : 1;
    const QString key = second ? kSecondUserKey : kVornKey;
    m_btnChangeUser->setText(LoadLangString(language() * 10000 + (second ? 1137 : 1136)));
    Loading = true;
    // Lowers the flag on the early return below and also when toInteger rejects a stored number.
    const auto loaded = qScopeGuard([this] { Loading = false; });
    m_edtUserCode->setText(readUser(key, u"UserCode"_s));
    m_edtUserName->setText(readUser(key, u"UserId"_s));
    m_edtPass->setText(m_keyringAnswers ? ReadStoredPassword(loginProfile) : readUser(key, u"UserPassword"_s));
    m_edtAyear->setText(readUser(key, u"AYearName"_s));
    if (!MainFrm)
        return;
    if (RegValueExists(RegRoot::CurrentUser, key, u"AYear"_s)) {
        MainFrm->AYear = toInteger(readUser(key, u"AYear"_s));
        MainFrm->AYearName = readUser(key, u"AYearName"_s);
    } else {
        // No season is stored for this profile, so -1 replaces the number of the previous one;
        // AYearName keeps its value.
        MainFrm->AYear = -1;
    }
    MainFrm->LoginProfile = loginProfile;
    // An empty code is skipped because toInteger would raise an error on it; the main window then
    // keeps the code it had.
    if (!m_edtUserCode->text().trimmed().isEmpty())
        MainFrm->UserCode = toInteger(m_edtUserCode->text());
    MainFrm->UserId = m_edtUserName->text();
    MainFrm->UserPassword = m_edtPass->text();
}

void TOptionsFrm::Button1Click()
{
    // Reconnects by closing and opening again, with the login details the connection already uses.
    connection().Close();
    connection().Open();
}

// OK. A changed login first sends the profile's edits and then disconnects; after that the login
// is stored, and a profile that is still open is sent and read again. An error on the way, such as
// a clock type that is not a number, leaves before finish, so the form is not closed with a
// result.
void TOptionsFrm::btnCommitClick()
{
    // Remembers that the edits went out before the disconnect, so they are not sent a second time
    // further down.
    bool userInfoSent = false;
    if (LoginChanged && connection().Connected()) {
        // The disconnect closes the profile: its edits go to the server first, or they are lost.
        if (profile()) {
            updateUserInfo();
            userInfoSent = true;
        }
        LoginChanged = false;
        // Out of sight while the disconnect runs; the user connects again with the new details.
        window()->hide();
        connection().Close();
    }
    // In this mode the login in the boxes is not written to the registry or passed to the main
    // window.
    if (!SuperUserMode)
        storeLogin();
    // The profile is asked for again because the Close above may have ended it, and an earlier
    // pointer would then refer to a closed query.
    if (TTvADODataSet* p = profile(); p && !userInfoSent) {
        updateUserInfo();
        m_clockTypeMuted = true;
        const auto unmute = qScopeGuard([this] { m_clockTypeMuted = false; });
        // The stored procedure has already saved the values, so the pending edit has done its work
        // as a buffer. It is dropped, and the reopening reads the row as the server now has it.
        if (p->isEditing())
            p->Cancel();
        p->Close();
        p->Open();   // its open attaches it to the connection again
    }
    finish(mrOk);
}

// Saves the login of the selected profile and gives it to the main window. With the code, name or
// password empty it does nothing at all, so an incomplete login never replaces a stored one; the
// news setting is skipped then too.
void TOptionsFrm::storeLogin()
{
    const QString code = m_edtUserCode->text().trimmed();
    const QString id = m_edtUserName->text();
    const QString password = m_edtPass->text();
    if (code.isEmpty() || id.isEmpty() || password.isEmpty())
        return;
    const int loginProfile = activeProfile();
    // Has to agree with the key btnChangeUserClick reads from, or a profile would be saved in one
    // place and loaded from the other.
    const QString key = loginProfile == 0 ? kSecondUserKey : kVornKey;
    writeUser(key, u"UserCode"_s, code);
    writeUser(key, u"AYearName"_s, m_edtAyear->text());
    writeUser(key, u"UserId"_s, id);
    if (m_cbDoNotSavePassword->isChecked()) {
        Keyring::remove(StoredPasswordName(loginProfile));
        RegDeleteValue(RegRoot::CurrentUser, key, u"UserPassword"_s);
    } else if (!StorePassword(loginProfile, password)) {
        // Nothing is kept in clear: without a keyring the password is asked at connect.
        RegDeleteValue(RegRoot::CurrentUser, key, u"UserPassword"_s);
        // Updates the form to the failure just met: the "do not save" box is forced on and the
        // notice appears, as if no keyring had answered at creation.
        m_keyringAnswers = false;
        showKeyringState();
    }
    // Stored under kVornKey for either profile, which is also where FormCreate reads it.
    writeUser(kVornKey, u"ReadNewsOnConnect"_s, flag(m_cbReadNewsOnConnect->isChecked()));
    if (!MainFrm)
        return;
    MainFrm->UserCode = toInteger(code);
    MainFrm->UserId = id;
    MainFrm->UserPassword = password;
}

void TOptionsFrm::updateUserInfo()
{
    // The profile must be open, since the pointer is used unchecked; both calls in btnCommitClick
    // test it first.
    TTvADODataSet& p = *profile();
    // The box's own handler runs on this and carries 0 into the row, blanking the location boxes.
    // Had the row held 12 before, the location below would be picked for type 0 and sent empty.
    if (m_edtClockType->text().trimmed().isEmpty())
        m_edtClockType->setText(u"0"_s);
    // Both numbers are converted before the procedure is set up, so a bad entry stops everything
    // and nothing is sent.
    const int clockType = toInteger(m_edtClockType->text());
    const int fertsAmount = toInteger(m_edtFertsAmount->text());
    // The box is picked by the row's type, which the clock type handler keeps up to date: 5 takes
    // the file box, 12 the folder box.
    const QString clockLocation =
        p.FieldByName(u"ClockType"_s).asInteger() < 11 ? m_fileEdit1->text() : m_dirEdit1->text();
    TTvADOStoredProc sp(connection(), u"SP12u_UserInfo;1"_s);
    sp.addParam(u"@User"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@EngName"_s, ftString, pdInput, p.FieldByName(u"EngName"_s).asString(), 50);
    sp.addParam(u"@Email"_s, ftString, pdInput, m_edtEmail->text(), 50);
    sp.addParam(u"@Address"_s, ftString, pdInput, m_edtAddress->text(), 50);
    sp.addParam(u"@EngAddress"_s, ftString, pdInput, m_edtEngAddress->text(), 100);
    sp.addParam(u"@VAT"_s, ftString, pdInput, m_edtVatNo->text(), 20);
    sp.addParam(u"@PTel1"_s, ftString, pdInput, m_edtTel1->text(), 20);
    sp.addParam(u"@PClockFileLocation"_s, ftString, pdInput, clockLocation, 100);
    sp.addParam(u"@PClockType"_s, ftInteger, pdInput, clockType);
    // A constant, as is @PCloseSprayActivity below; no box on the form changes either of them.
    sp.addParam(u"@PWorkersAmount"_s, ftBoolean, pdInput, false);
    sp.addParam(u"@Pid"_s, ftString, pdInput, m_edtId->text(), 50);
    sp.addParam(u"@PFertsAmount"_s, ftInteger, pdInput, fertsAmount);
    sp.addParam(u"@PCloseSprayActivity"_s, ftBoolean, pdInput, true);
    sp.addParam(u"@PUpdateOrdersPricesInProducts"_s, ftBoolean, pdInput, m_cbUpdateOrdersPricesInProducts->isChecked());
    sp.addParam(u"@GrowerGGCertified"_s, ftString, pdInput, m_edtGrowerGGCertified->toPlainText(), 200);
    sp.addParam(u"@GrowerGGN"_s, ftString, pdInput, m_edtGrowerGGN->text(), 50);
    sp.ExecProc();
}

// Esc is the Cancel button's key, so it drops a pending edit of the profile as the button does.
void TOptionsFrm::keyPressEvent(QKeyEvent* event)
{
    // Only the plain key counts; Esc with a modifier goes to the base form.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        runGuarded([this] { btnRollbackClick(); });
        return;
    }
    TTVBasicFrm::keyPressEvent(event);
}

// Cancel. Only the profile's pending edit is undone; registry settings were written when they were
// changed and stay. The boxes keep the typed text for now, and the next FormShow fills them from
// the row again.
void TOptionsFrm::btnRollbackClick()
{
    // Cancelling applies only to a row being edited, so the state is tested first.
    if (TTvADODataSet* p = profile(); p && p->State() == dsEdit)
        p->Cancel();
    finish(mrCancel);
}

// Ends the form in either way it can be shown. As a window of its own it has no dialog waiting for
// a result, so the value passed in is unused there.
void TOptionsFrm::finish(int modalResult)
{
    // Shown modally the form sits in its dialog, which the result ends; otherwise it closes.
    if (isWindow())
        close();
    else
        setModalResult(modalResult);
}

void TOptionsFrm::FormClose(TCloseAction& action)
{
    TTVBasicFrm::FormClose(action);
    // Set after the base class has run, so this choice is the one that stands.
    action = caHide;   // kept with its boxes for the next opening
}

// --- helpers ----------------------------------------------------------------------------

TTvADODataSet* TOptionsFrm::profile() const
{
    // The user's profile query, or null when the data module or the query is missing or not open.
    // It is not owned here, and a disconnect can close it, so callers ask again each time instead
    // of keeping the pointer.
    return Data && Data->UserInfoQry && Data->UserInfoQry->Active() ? Data->UserInfoQry : nullptr;
}

// Puts one value into the profile's row without saving it. The edit stays pending as a buffer
// until updateUserInfo sends the boxes or Cancel drops it. Without an open profile, or while the
// boxes are being filled, it does nothing.
void TOptionsFrm::editProfile(const QString& fieldName, const QVariant& value)
{
    TTvADODataSet* p = profile();
    if (!p || m_fillingProfile)
        return;
    // The first change opens the edit; later ones find it open and go straight to the field.
    if (p->State() == dsBrowse)
        p->Edit();
    p->FieldByName(fieldName).setValue(value);
}

QString TOptionsFrm::perUserKey() const
{
    // Worked out at each call, so a setting is written under the user who is current at that
    // moment.
    return userKey(userCode());
}

int TOptionsFrm::activeProfile() const
{
    // Numbered as in btnChangeUserClick: 0 is the second user, 1 the first.
    return m_btnChangeUser->isChecked() ? 0 : 1;
}
