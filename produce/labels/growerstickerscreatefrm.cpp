/*
 * Runs a dialog that prints stickers for one marketer's code, which decides the product list, the
 * sticker codes and the printer languages on offer. Choosing a day reads that day's grower data
 * into the dialog; product and plot are then picked, and Print checks the entries, reads the label
 * data again with all of them and sends it out. The ticked box selects the route: ZPL, EPL, a line
 * program, a canvas or a page report. The routes share one label query, so it must be opened for
 * the current entries before any of them runs. Printer, deviation and route boxes are kept in the
 * user's registry.
 */
#include "growerstickerscreatefrm.h"
#include "labelprinter.h"
#include "stickerprinting.h"
#include "stickerprograms.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/list1frm.h"
#include "framework/printing/rawprinter.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/linklabel.h"
#include "framework/ui/pickeredit.h"
#include "framework/ui/questions.h"
#include "framework/utils/procwrappers.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// Points to the dialog made last by CreateForMarketer. A newer dialog overwrites it without
// closing the one before.
TGrowerStickersCreateFrm* GrowerStickersCreateFrm = nullptr;

namespace {
// The date edit's lowest date stands for no date at all.
const QDate kNoDate(1900, 1, 1);

// Value names under kVornKey in the current user's registry. Renaming one loses what users have
// stored, as nothing reads an older name.
const QString kPrinterSetting = u"BarCodePrinter1"_s;
const QString kDeviationSetting = u"BarCodeXDeviation"_s;

// Callers take an empty result to mean that nothing is stored and put their own default in its
// place.
QString setting(const QString& name)
{
    return RegReadString(RegRoot::CurrentUser, kVornKey, name);
}

void storeSetting(const QString& name, const QString& value)
{
    RegWriteString(RegRoot::CurrentUser, kVornKey, name, value);
}

// A printer with a sheet coming out, drawn so it stays sharp at any size.
QIcon printerIcon()
{
    // The shapes below use fixed coordinates on this 32 by 32 canvas, so a change of its size
    // means changing them too. Order matters as well: the body is painted over the lower edge of
    // the upper sheet, and the lower sheet over the body.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 9));
    p.setBrush(QColor(120, 130, 145));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(12, 23), QPointF(20, 23));
    p.drawLine(QPointF(12, 26), QPointF(18, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 200, 90));
    p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
    return QIcon(pixmap);
}

QLabel* newLabel(QWidget* parent, const QString& name, int text)
{
    auto* label = new QLabel(LangText(text).trimmed(), parent);
    label->setObjectName(name);
    return label;
}

// A width of 0 fixes nothing and leaves the size to the layout.
QLineEdit* newEdit(QWidget* parent, const QString& name, const QString& text, int width = 0)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    if (width > 0)
        edit->setFixedWidth(width);
    return edit;
}

QCheckBox* newCheck(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}
} // namespace

// The steps at the end keep a strict order: the controls must exist before the settings fill them,
// and the settings must be in place before bindSettings connects the change signals. Connected
// earlier, loading the printer and the deviation would already write them back to the registry.
TGrowerStickersCreateFrm::TGrowerStickersCreateFrm(TData& data, int marketerCode, QWidget* parent)
    : TTVBasicFrm(*data.Conn1, u"GrowerStickersCreateFrm"_s, QSize(600, 470), parent), m_data(data),
      m_qry1(new TTvADODataSet(this)), m_stickersNamesQry(new TTvADODataSet(this))
{
    DestroyOnClose = true;
    MarketerCode = marketerCode;
    setWindowTitle(LangText(1880));
    setWindowIcon(printerIcon());

    TTvADODataSet& labelData = *m_qry1;
    labelData.setObjectName(u"Qry1"_s);
    labelData.CommandText = u"SP83s_GrowersStickers;1"_s;
    // These parameters are filled in two stages. ADateChange sets the first four for the day's
    // grower data, while btnPrintClick sets all eight for the label itself, so between the two the
    // last four keep their earlier values.
    labelData.setLockType(ltBatchOptimistic);
    labelData.addParam(u"@PMarketer"_s, ftInteger, pdInput);
    labelData.addParam(u"@PUser"_s, ftInteger, pdInput);
    labelData.addParam(u"@PDate"_s, ftDateTime, pdInput);
    labelData.addParam(u"@PExtProduct"_s, ftInteger, pdInput);
    labelData.addParam(u"@PFieldCode"_s, ftInteger, pdInput);
    labelData.addParam(u"@PStickerCode"_s, ftInteger, pdInput);
    labelData.addParam(u"@PPalletNo"_s, ftString, pdInput, QString(), 50);
    labelData.addParam(u"@PClientCode"_s, ftInteger, pdInput);
    labelData.setDetachedConnection(&connection());

    TTvADODataSet& names = *m_stickersNamesQry;
    names.setObjectName(u"StickersNamesQry"_s);
    names.CommandText = u"SP83s_StickersNames;1"_s;
    names.setLockType(ltReadOnly);
    names.addParam(u"@PMarketer"_s, ftInteger, pdInput);
    names.setDetachedConnection(&connection());
    // The hooks make every opening of the names query complete in itself: the marketer goes in
    // just before, and the combo is refilled just after. Callers need no more than Close and Open.
    names.BeforeOpen = [this](TDataSet&) { StickersNamesQryBeforeOpen(); };
    names.AfterOpen = [this](TDataSet&) { StickersNamesQryAfterOpen(); };

    buildControls();
    readSettings();
    // The client matters for marketer 0 alone. For the others the row is hidden, and ClientCode
    // goes to the query as it stands.
    m_edtClient->setVisible(MarketerCode == 0);
    m_lblClient->setVisible(MarketerCode == 0);
    bindSettings();
}

TGrowerStickersCreateFrm::~TGrowerStickersCreateFrm()
{
    // The test is needed because a newer dialog may already have taken the pointer; clearing it
    // blindly would lose that one.
    if (GrowerStickersCreateFrm == this)
        GrowerStickersCreateFrm = nullptr;
}

TGrowerStickersCreateFrm* TGrowerStickersCreateFrm::CreateForMarketer(TData& data, QWidget* AOwner, int MarketerCode)
{
    GrowerStickersCreateFrm = new TGrowerStickersCreateFrm(data, MarketerCode, AOwner);
    return GrowerStickersCreateFrm;
}

void TGrowerStickersCreateFrm::buildControls()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(u"Panel1"_s);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(0, 130);
    int row = 0;
    // Captures the row counter by reference, so the order of the calls is the order of the rows on
    // screen. The counter is used again for the check boxes at the end.
    const auto addRow = [&](QWidget* label, QLayout* fields) {
        grid->addWidget(label, row, 0);
        grid->addLayout(fields, row, 1);
        ++row;
    };
    const auto line = [](std::initializer_list<QWidget*> widgets) {
        auto* box = new QHBoxLayout;
        box->setSpacing(6);
        for (QWidget* w : widgets)
            box->addWidget(w);
        box->addStretch();
        return box;
    };

    // The day, a day back and a day on.
    m_aDate = new QDateEdit(panel);
    m_aDate->setObjectName(u"ADate"_s);
    // Must come before calendarWidget() is used below: Qt gives a null pointer there while the
    // calendar popup is off.
    m_aDate->setCalendarPopup(true);
    SetDateFormat(*m_aDate);
    m_aDate->setMinimumDate(kNoDate);
    // Qt shows this text instead of the date when the edit stands at its minimum, so kNoDate looks
    // blank. It has to be a space, because an empty text turns the feature off and 1900 would
    // appear.
    m_aDate->setSpecialValueText(u" "_s);
    m_aDate->setDate(kNoDate);
    m_aDate->setMinimumWidth(120);
    // Friday and Saturday are marked as the weekend. Sunday gets a plain format explicitly, since
    // Qt colours it as a weekend day by default.
    QTextCharFormat weekend;
    weekend.setForeground(QColor(0, 0, 255));
    m_aDate->calendarWidget()->setWeekdayTextFormat(Qt::Friday, weekend);
    m_aDate->calendarWidget()->setWeekdayTextFormat(Qt::Saturday, weekend);
    m_aDate->calendarWidget()->setWeekdayTextFormat(Qt::Sunday, QTextCharFormat());
    m_speedButton2 = new QToolButton(panel);
    m_speedButton2->setObjectName(u"SpeedButton2"_s);
    m_speedButton2->setToolTip(LangText(1911));
    m_speedButton2->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_speedButton1 = new QToolButton(panel);
    m_speedButton1->setObjectName(u"SpeedButton1"_s);
    m_speedButton1->setToolTip(LangText(1912));
    m_speedButton1->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    addRow(newLabel(panel, u"Label3"_s, 1883), line({m_speedButton2, m_aDate, m_speedButton1}));

    m_label2 = LinkLabel(panel, u"Label2"_s, LangText(1884).trimmed());
    m_edtProduct = newEdit(panel, u"edtProduct"_s, u"0"_s, 90);
    m_lblProduct = new QLabel(panel);
    m_lblProduct->setObjectName(u"lblProduct"_s);
    addRow(m_label2, line({m_edtProduct, m_lblProduct}));

    m_label1 = LinkLabel(panel, u"Label1"_s, LangText(1885).trimmed());
    m_edtField = newEdit(panel, u"edtField"_s, u"0"_s, 90);
    // Typing is barred so that the plot number shown and FieldCode change together, in
    // edtFieldDblClick. The starting text 0 is what btnPrintClick recognises as no plot chosen.
    m_edtField->setReadOnly(true);
    m_lblField = new QLabel(panel);
    m_lblField->setObjectName(u"lblField"_s);
    m_imgCaution = new QLabel(panel);
    m_imgCaution->setObjectName(u"imgCaution"_s);
    m_imgCaution->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(22, 22));
    m_imgCaution->setFixedSize(22, 22);
    m_imgCaution->setScaledContents(true);
    m_imgCaution->hide();
    addRow(m_label1, line({m_edtField, m_lblField, m_imgCaution}));

    m_edtDailyCode = newEdit(panel, u"edtDailyCode"_s, QString(), 120);
    m_edtGrowerNo = newEdit(panel, u"edtGrowerNo"_s, QString(), 120);
    m_edtGrowerName = newEdit(panel, u"edtGrowerName"_s, QString(), 260);
    // Display fields: ADateChange fills them from the label query, and the page labels later take
    // the daily code and the grower's name from here.
    for (QLineEdit* edit : {m_edtDailyCode, m_edtGrowerNo, m_edtGrowerName})
        edit->setEnabled(false);
    addRow(newLabel(panel, u"Label4"_s, 1886), line({m_edtDailyCode}));
    addRow(newLabel(panel, u"Label7"_s, 1887), line({m_edtGrowerNo}));
    addRow(newLabel(panel, u"Label8"_s, 1888), line({m_edtGrowerName}));

    m_cmbLang = new QComboBox(panel);
    m_cmbLang->setObjectName(u"cmbLang"_s);
    m_cmbLang->addItems({u"עברית"_s, u"English"_s});
    m_cmbLang->setCurrentIndex(1);
    m_cmbLang->setEnabled(false);
    m_cmbLang->setMinimumWidth(120);
    addRow(newLabel(panel, u"lblLang"_s, 1881), line({m_cmbLang}));

    m_cmbStickerType = new QComboBox(panel);
    m_cmbStickerType->setObjectName(u"cmbStickerType"_s);
    m_cmbStickerType->addItems({LangText(1877), LangText(1877)});
    // The first type, in every language: "none chosen" prints as the first type anyway.
    m_cmbStickerType->setCurrentIndex(0);
    // Stays disabled until offerStickers is called with two sizes. Even when disabled or hidden,
    // its index is still read by the printing code.
    m_cmbStickerType->setEnabled(false);
    m_cmbStickerType->setMinimumWidth(160);
    m_cmbSelectSticker = new QComboBox(panel);
    m_cmbSelectSticker->setObjectName(u"cmbSelectSticker"_s);
    m_cmbSelectSticker->setMaxVisibleItems(8);
    m_cmbSelectSticker->setMinimumWidth(260);
    // Being hidden is also a state that edtProductChange tests: while the names are not offered, a
    // product does not choose a sticker.
    m_cmbSelectSticker->hide();
    addRow(newLabel(panel, u"Label5"_s, 1882), line({m_cmbStickerType, m_cmbSelectSticker}));

    m_lblClient = LinkLabel(panel, u"lblClient"_s, LangText(1913).trimmed());
    m_edtClient = newEdit(panel, u"edtClient"_s, u"0"_s, 260);
    m_edtClient->setReadOnly(true);
    addRow(m_lblClient, line({m_edtClient}));

    m_lblPrinter = newLabel(panel, u"lblPrinter"_s, 1889);
    m_printersCombo = new QComboBox(panel);
    m_printersCombo->setObjectName(u"PrintersCombo"_s);
    m_printersCombo->setLayoutDirection(Qt::LeftToRight);
    m_printersCombo->setMinimumWidth(260);
    addRow(m_lblPrinter, line({m_printersCombo}));

    m_edtAmount = newEdit(panel, u"edtAmount"_s, u"0"_s, 90);
    // Nine digits are at most 999999999, which fits an int, so an amount typed by hand cannot
    // overflow.
    m_edtAmount->setMaxLength(9);
    addRow(newLabel(panel, u"Label6"_s, 1890), line({m_edtAmount}));
    m_edtDeviation = newEdit(panel, u"edtDeviation"_s, u"0"_s, 90);
    m_edtDeviation->setMaxLength(9);
    addRow(newLabel(panel, u"Label9"_s, 1895), line({m_edtDeviation}));

    m_ckbPreview = newCheck(panel, u"ckbPreview"_s, LangText(1891));
    m_cbSend1 = newCheck(panel, u"cbSend1"_s, LangText(1892));
    m_cbSendZPL = newCheck(panel, u"cbSendZPL"_s, LangText(1893));
    m_cbSendESim = newCheck(panel, u"cbSendESim"_s, LangText(1894));
    m_cbDataMax = newCheck(panel, u"cbDataMax"_s, u"DataMax"_s);
    m_cbSelfD = newCheck(panel, u"cbSelfD"_s, LangText(1914));
    auto* checks = new QGridLayout;
    checks->setHorizontalSpacing(24);
    // Fills two columns row by row: index 2, the ZPL box, lands in row 1, column 0, and index 5 in
    // row 2, column 1. The loop's bound of 6 must match the length of this array.
    QCheckBox* const order[] = {m_ckbPreview, m_cbSend1, m_cbSendZPL, m_cbSendESim, m_cbDataMax, m_cbSelfD};
    for (int i = 0; i < 6; ++i)
        checks->addWidget(order[i], i / 2, i % 2);
    grid->addLayout(checks, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // The row after the last one takes the spare height, which keeps the fields together at the
    // top.
    grid->setRowStretch(row, 1);

    m_btnPrint = new QPushButton(printerIcon(), LangText(1896), this);
    m_btnPrint->setObjectName(u"btnPrint"_s);
    m_btnPrint->setMinimumWidth(110);
    m_jvXPButton2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), LangText(1897), this);
    m_jvXPButton2->setObjectName(u"JvXPButton2"_s);
    m_jvXPButton2->setMinimumWidth(110);
    setCancelButton(m_jvXPButton2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnPrint);
    buttons->addWidget(m_jvXPButton2);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->addWidget(panel, 1);
    root->addLayout(buttons);

    OpenPickerOnEnter(*m_edtProduct, [this] { edtProductDblClick(); }, m_label2);
    OpenPickerOnEnter(*m_edtField, [this] { edtFieldDblClick(); }, m_label1);
    OpenPickerOnEnter(*m_edtClient, [this] { edtClientDblClick(); }, m_lblClient);
}

// The one list of boxes that are remembered, used both for reading and for storing so the names
// cannot drift apart. The preview box is left out, so it starts unticked in each new dialog.
std::vector<std::pair<QCheckBox*, QString>> TGrowerStickersCreateFrm::settingBoxes() const
{
    return {{m_cbSend1, u"SendSeparateStickers"_s},
            {m_cbSendZPL, u"SendAsZPL"_s},
            {m_cbDataMax, u"SendToDataMax"_s},
            {m_cbSendESim, u"SendAsESim"_s},
            {m_cbSelfD, u"SelfD"_s}};
}

void TGrowerStickersCreateFrm::readSettings()
{
    const QStringList printers = rawPrinter().printerNames();
    m_printersCombo->addItems(printers);
    const QString stored = setting(kPrinterSetting);
    // With nothing stored the first printer is taken, or none if the list is empty. A stored name
    // that is no longer in the list gives -1 from indexOf: the combo then shows no printer and
    // chosenPrinter() returns an empty name, rather than silently switching to another device.
    m_printersCombo->setCurrentIndex(stored.isEmpty() ? (printers.isEmpty() ? -1 : 0) : int(printers.indexOf(stored)));
    // Anything but the text 1, a missing value included, leaves the box unticked.
    for (const auto& [box, name] : settingBoxes())
        box->setChecked(setting(name) == u"1"_s);
    const QString deviation = setting(kDeviationSetting);
    m_edtDeviation->setText(deviation.isEmpty() ? u"0"_s : deviation);
}

void TGrowerStickersCreateFrm::bindSettings()
{
    // Builds a slot that calls the given handler inside runGuarded. Handlers such as btnPrintClick
    // report bad input by throwing TDbError, and Qt does not support exceptions that escape from a
    // slot.
    const auto guarded = [this](void (TGrowerStickersCreateFrm::*handler)()) {
        return [this, handler] { runGuarded([&] { (this->*handler)(); }); };
    };
    for (const auto& [box, name] : settingBoxes()) {
        // Listens to clicked and not to toggled, so ticks set by code are not stored. The name is
        // captured by value because the list it comes from is a temporary that is gone after the
        // loop.
        connect(box, &QCheckBox::clicked, this,
                [name](bool checked) { storeSetting(name, checked ? u"1"_s : u"0"_s); });
    }
    connect(m_printersCombo, &QComboBox::currentIndexChanged, this, guarded(&TGrowerStickersCreateFrm::PrintersComboChange));
    connect(m_edtDeviation, &QLineEdit::textChanged, this, guarded(&TGrowerStickersCreateFrm::edtDeviationChange));
    connect(m_aDate, &QDateEdit::dateChanged, this, guarded(&TGrowerStickersCreateFrm::ADateChange));
    connect(m_speedButton1, &QToolButton::clicked, this, guarded(&TGrowerStickersCreateFrm::SpeedButton1Click));
    connect(m_speedButton2, &QToolButton::clicked, this, guarded(&TGrowerStickersCreateFrm::SpeedButton2Click));
    connect(m_edtProduct, &QLineEdit::textChanged, this, guarded(&TGrowerStickersCreateFrm::edtProductChange));
    connect(m_btnPrint, &QPushButton::clicked, this, guarded(&TGrowerStickersCreateFrm::btnPrintClick));
    connect(m_jvXPButton2, &QPushButton::clicked, this, guarded(&TGrowerStickersCreateFrm::JvXPButton2Click));
}

void TGrowerStickersCreateFrm::FormClose(TCloseAction& action)
{
    TTVBasicFrm::FormClose(action);
    action = caFree;
}

void TGrowerStickersCreateFrm::showEvent(QShowEvent* event)
{
    TTVBasicFrm::showEvent(event);
    // A spontaneous show comes from the window system, for instance when the window is restored
    // from minimised; the focus then stays where the user left it.
    if (!event->spontaneous())
        m_edtField->setFocus();   // the plot first: Enter there opens the plots list
}

// --- entries ------------------------------------------------------------------------------

int TGrowerStickersCreateFrm::SelectedSticker() const
{
    // With nothing selected the item data is invalid and gives 0, which the printing code treats
    // as no sticker.
    return m_cmbSelectSticker->currentData().toInt();
}

void TGrowerStickersCreateFrm::setSelectedSticker(int stickerCode)
{
    // A code that is not in the list gives -1 from findData and clears the selection, so
    // SelectedSticker() then returns 0 and not the previous sticker.
    m_cmbSelectSticker->setCurrentIndex(m_cmbSelectSticker->findData(stickerCode));
}

// Sets up which choosers the dialog shows. Names hides the type combo, NamesAndTypes shows both,
// and other choices show the types alone. An empty printerShown leaves the printer row as it is.
void TGrowerStickersCreateFrm::offerStickers(TStickerChoice choice, std::optional<bool> printerShown)
{
    const bool names = choice == TStickerChoice::Names || choice == TStickerChoice::NamesAndTypes;
    m_cmbStickerType->setVisible(choice != TStickerChoice::Names);
    m_cmbSelectSticker->setVisible(names);
    if (names) {
        // Closing first forces a fresh read, and the refill in the AfterOpen hook puts the
        // selection back on the first name.
        m_stickersNamesQry->Close();
        m_stickersNamesQry->Open();
    }
    if (choice == TStickerChoice::TwoSizes) {
        m_cmbStickerType->setEnabled(true);
        m_cmbStickerType->clear();
        // The order of the items carries meaning: 7.5*3.5 is index 0 and 10*5 is index 1, and the
        // printing methods choose a program or layout by that index, not by the text.
        m_cmbStickerType->addItems({u"7.5*3.5 "_s + LangText(1877), u"10*5 "_s + LangText(1877)});
        m_cmbStickerType->setCurrentIndex(0);
    }
    if (printerShown) {
        m_printersCombo->setVisible(*printerShown);
        m_lblPrinter->setVisible(*printerShown);
    }
}

// Reads the day's grower data with product 0 and shows it, or blanks the three fields when the
// date is cleared or no row comes back. It sets neither plot, sticker nor client, which is why
// printRunLine resets those before calling it.
void TGrowerStickersCreateFrm::ADateChange()
{
    const bool day = m_aDate->date() != kNoDate;
    if (day) {
        TTvADODataSet& labelData = *m_qry1;
        labelData.Close();
        labelData.ParamByName(u"@PMarketer"_s).setValue(MarketerCode);
        labelData.ParamByName(u"@PUser"_s).setValue(userCode());
        labelData.ParamByName(u"@PDate"_s).setValue(m_aDate->date().startOfDay());
        labelData.ParamByName(u"@PExtProduct"_s).setValue(0);
        labelData.Open();
    }
    const auto show = [&](QLineEdit* edit, const QString& field) {
        // The day is tested first, so without a date the query is not consulted and rows left from
        // an earlier day are not shown.
        edit->setText(day && !m_qry1->IsEmpty() ? m_qry1->FieldByName(field).asString() : QString());
    };
    show(m_edtGrowerNo, u"GrowerNo"_s);
    show(m_edtGrowerName, u"LuGrower"_s);
    show(m_edtDailyCode, u"LuCode"_s);
}

void TGrowerStickersCreateFrm::SpeedButton1Click()
{
    // A blank date counts from today, so the first press gives tomorrow here and yesterday on the
    // other button. Setting the date raises dateChanged, and through it ADateChange reads the new
    // day.
    const QDate from = m_aDate->date() == kNoDate ? QDate::currentDate() : m_aDate->date();
    m_aDate->setDate(from.addDays(1));
}

void TGrowerStickersCreateFrm::SpeedButton2Click()
{
    const QDate from = m_aDate->date() == kNoDate ? QDate::currentDate() : m_aDate->date();
    m_aDate->setDate(from.addDays(-1));
}

// Returns the marketer's product list, open and for the right marketer. The dataset belongs to
// TData and may still hold another marketer's rows, so it is read again if closed, without a
// marketer or on a different one; otherwise the open rows are reused, which keeps lookups on each
// keystroke cheap.
TTvADODataSet& TGrowerStickersCreateFrm::externalProducts()
{
    TTvADODataSet& list = *m_data.ExtMarketerProductsQry;
    TParameter& marketer = list.ParamByName(u"@PMarketer"_s);
    if (!list.Active() || marketer.isNull() || marketer.asInteger() != MarketerCode) {
        list.Close();
        marketer.setValue(MarketerCode);
        list.Open();
    }
    return list;
}

// Runs on each change of the product text. Text that is not a number blanks the name. The key
// differs by marketer: Serial in the external list, UserSerial in the own list for marketer 0, so
// the same number can mean different products.
void TGrowerStickersCreateFrm::edtProductChange()
{
    bool number = false;
    const int key = m_edtProduct->text().toInt(&number);
    if (MarketerCode != 0) {
        TTvADODataSet& products = externalProducts();
        m_lblProduct->setText(number ? products.Lookup(u"Serial"_s, key, u"Name"_s).toString() : QString());
        // Uses isHidden() because it tells whether the combo itself was hidden; isVisible() would
        // also be false while the dialog has not been shown yet.
        if (!m_cmbSelectSticker->isHidden()) {
            StickerCode = number ? products.Lookup(u"Serial"_s, key, u"StickerCode"_s).toInt() : 0;
            // Products without a layout of their own take the marketer's box label.
            if (StickerCode == 0 && MarketerCode == 104)
                StickerCode = 1040;
            else if (StickerCode == 0 && MarketerCode == 111)
                StickerCode = 1110;
            // For example, marketer 104 with a product whose StickerCode is null gives 0, then
            // 1040, and that entry is selected if the names list holds it.
            setSelectedSticker(StickerCode);
        }
        return;
    }
    TTvADODataSet& own = *m_data.MarketersProductsQry;
    if (!own.Active())
        own.Open();
    m_lblProduct->setText(number ? own.Lookup(u"UserSerial"_s, key, u"NameToPrint"_s).toString() : QString());
}

// Looks up the key field itself, so a null answer means that no such row exists; looking up the
// name instead would reject a product whose name is null. Uses the same lists and keys as
// edtProductChange.
bool TGrowerStickersCreateFrm::productExists()
{
    bool number = false;
    const int key = m_edtProduct->text().toInt(&number);
    if (!number)
        return false;
    if (MarketerCode != 0)
        return !externalProducts().Lookup(u"Serial"_s, key, u"Serial"_s).isNull();
    TTvADODataSet& own = *m_data.MarketersProductsQry;
    if (!own.Active())
        own.Open();
    return !own.Lookup(u"UserSerial"_s, key, u"UserSerial"_s).isNull();
}

void TGrowerStickersCreateFrm::edtProductDblClick()
{
    TList1Frm& picker = TList1Frm::instance(connection());
    picker.setWindowTitle(LangText(1461));
    // The picker is obtained through instance() and outlasts this call, so the guard takes the
    // dataset off it even if an exception leaves the method.
    auto clear = qScopeGuard([&] { picker.setDS1(nullptr); });
    const int current = m_edtProduct->text().toInt();
    int chosen = current;
    if (MarketerCode != 0) {
        picker.setDS1(&externalProducts());
        chosen = picker.ShowList2WithCode(m_edtProduct, current, u"Serial"_s);
    } else {
        TTvADODataSet& own = *m_data.MarketersProductsQry;
        if (!own.Active())
            own.Open();
        // The picker gets a clone together with the Active = 1 condition, so the list that
        // edtProductChange and productExists search is not the one handed over. A product that is
        // not active can therefore still be typed by number.
        TTvADODataSet copy;
        copy.Clone(own);
        picker.setDS1(&copy);
        chosen = picker.ShowList2(m_edtProduct, current, u"UserSerial"_s, u"Active = 1"_s, false);
    }
    // A changed text raises textChanged, so edtProductChange updates the name and the sticker;
    // nothing more is needed here.
    m_edtProduct->setText(QString::number(chosen));
}

void TGrowerStickersCreateFrm::edtFieldDblClick()
{
    TTvADODataSet& plots = *m_data.FieldsQry;
    const std::optional<int> chosen = PickActivePlot(connection(), m_edtField, plots, FieldCode);
    const QVariant fieldNo = chosen ? plots.Lookup(u"Code"_s, *chosen, u"FieldNo"_s) : QVariant();
    // Without a choice, with code 0 or with a plot that has no FieldNo, the previous plot stays
    // whole: code, number and name are replaced together or not at all.
    if (!chosen || *chosen == 0 || fieldNo.isNull())
        return;
    FieldCode = *chosen;
    m_edtField->setText(fieldNo.toString());
    m_lblField->setText(plots.Lookup(u"Code"_s, FieldCode, u"Name"_s).toString());
    // The sign needs a date to judge the plot by, so with a blank date CheckFirstPickDate is not
    // called and the sign is hidden.
    m_imgCaution->setVisible(m_aDate->date() != kNoDate
                             && CheckFirstPickDate(connection(), FieldCode, m_aDate->date().startOfDay()));
}

void TGrowerStickersCreateFrm::edtClientDblClick()
{
    TTvADODataSet& clients = *m_data.ClientsQry;
    if (!clients.Active())
        clients.Open();
    TList1Frm& picker = TList1Frm::instance(connection());
    picker.setWindowTitle(LangText(1728));
    picker.setDS1(&clients);
    auto clear = qScopeGuard([&] { picker.setDS1(nullptr); });
    const int chosen = picker.ShowList2(m_edtClient, ClientCode, u"UserSerial"_s, QString(), false);
    const QVariant name = clients.Lookup(u"UserSerial"_s, chosen, u"Name"_s);
    // A code not found among the clients leaves the earlier client in place, both its code and the
    // name shown.
    if (name.isNull())
        return;
    ClientCode = chosen;
    m_edtClient->setText(name.toString());
}

void TGrowerStickersCreateFrm::PrintersComboChange()
{
    // Stores the name and not the index, because readSettings looks the printer up by name in a
    // list whose order may differ next time.
    storeSetting(kPrinterSetting, m_printersCombo->currentText());
}

void TGrowerStickersCreateFrm::edtDeviationChange()
{
    // Stores each keystroke unchecked, even half-typed text; checkedDeviation judges it when a
    // label is printed.
    storeSetting(kDeviationSetting, m_edtDeviation->text());
}

void TGrowerStickersCreateFrm::StickersNamesQryBeforeOpen()
{
    m_stickersNamesQry->ParamByName(u"@PMarketer"_s).setValue(MarketerCode);
}

void TGrowerStickersCreateFrm::StickersNamesQryAfterOpen()
{
    TTvADODataSet& names = *m_stickersNamesQry;
    m_cmbSelectSticker->clear();
    // The field references are taken once and follow the dataset's current row, so the loop reads
    // each row through them. The code travels as item data, where SelectedSticker() and
    // setSelectedSticker() find it.
    const TField& code = names.FieldByName(u"StickerCode"_s);
    const TField& name = names.FieldByName(u"StickerName"_s);
    for (names.First(); !names.Eof(); names.Next())
        m_cmbSelectSticker->addItem(name.asString(), code.asInteger());
    names.First();
    m_cmbSelectSticker->setCurrentIndex(m_cmbSelectSticker->count() > 0 ? 0 : -1);
}

void TGrowerStickersCreateFrm::JvXPButton2Click()
{
    if (Busy)
        Busy = false;   // a label-by-label print stops after the current label
    else
        close();
}

// --- printing -----------------------------------------------------------------------------

int TGrowerStickersCreateFrm::stickerTypeIndex() const
{
    return m_cmbStickerType->currentIndex();
}

QString TGrowerStickersCreateFrm::chosenPrinter() const
{
    return m_printersCombo->currentText();
}

// The number of labels: a whole number of at least 1, so every program's count is that number.
int TGrowerStickersCreateFrm::checkedAmount() const
{
    const QString text = m_edtAmount->text().trimmed();
    // The digit test refuses signs that toInt would accept, such as +5 or -3. The empty text needs
    // its own test because all_of is true for an empty range. 007 passes and gives 7; 0 is refused
    // below.
    bool ok = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const int amount = ok ? text.toInt(&ok) : 0;
    if (!ok || amount < 1) {
        m_edtAmount->setFocus();
        throw TDbError(LangText(1904));
    }
    return amount;
}

// Unlike the amount, the deviation may be zero or negative, such as -12. Empty or non-numeric text
// puts the focus on the field and throws, so a route that needs the value stops before sending
// anything.
int TGrowerStickersCreateFrm::checkedDeviation()
{
    bool ok = false;
    const int deviation = m_edtDeviation->text().trimmed().toInt(&ok);
    if (!ok) {
        m_edtDeviation->setFocus();
        throw TDbError(LangText(1901));
    }
    return deviation;
}

void TGrowerStickersCreateFrm::btnPrintClick()
{
    // Runs on each way out, failed checks and exceptions included, so the button can never stay
    // disabled nor Busy stay set after a print.
    auto done = qScopeGuard([this] {
        m_btnPrint->setEnabled(true);
        Busy = false;
    });
    if (m_aDate->date() == kNoDate)
        throw TDbError(LangText(1898));
    // The text 0 is the field's starting value and means that nothing was chosen; other text that
    // matches no product is caught by productExists below.
    if (m_edtProduct->text() == u"0"_s)
        throw TDbError(LangText(1899));
    if (m_edtField->text() == u"0"_s || FieldCode == 0)
        throw TDbError(LangText(1900));
    if (!productExists())
        throw TDbError(LangText(1903));
    const int amount = checkedAmount();

    TTvADODataSet& labelData = *m_qry1;
    // The day's read lacks product, plot and sticker, so the query is opened again with the full
    // set. The printing methods take the label data from this open query and do not reopen it.
    labelData.Close();
    labelData.ParamByName(u"@PMarketer"_s).setValue(MarketerCode);
    labelData.ParamByName(u"@PUser"_s).setValue(userCode());
    labelData.ParamByName(u"@PDate"_s).setValue(m_aDate->date().startOfDay());
    labelData.ParamByName(u"@PExtProduct"_s).setValue(m_edtProduct->text().toInt());
    labelData.ParamByName(u"@PFieldCode"_s).setValue(FieldCode);
    labelData.ParamByName(u"@PStickerCode"_s).setValue(SelectedSticker());
    labelData.ParamByName(u"@PPalletNo"_s).setValue(QString());
    labelData.ParamByName(u"@PClientCode"_s).setValue(ClientCode);
    labelData.Open();

    Busy = true;
    // Label-by-label printing lets events through, so an enabled button could start a second print
    // that reopens the query under the first. Busy has to be set before PrintPageStickers, whose
    // loop prints nothing without it.
    m_btnPrint->setEnabled(false);
    // If several boxes are ticked the first in this chain wins: ZPL, then EPL, then DataMax, then
    // SelfD. SelfD counts for marketer 0 alone; with another marketer it falls through to the page
    // report.
    if (m_cbSendZPL->isChecked()) {
        if (MarketerCode == 102) {
            // Two labels to a sheet: the pairs, then the odd one on a single sheet.
            if (amount > 1 && !SendStickerZpl(102, stickerTypeIndex(), 0))
                return;
            if (amount % 2 == 1)
                SendStickerZpl(102, stickerTypeIndex(), 103);
        } else {
            SendStickerZpl(MarketerCode, stickerTypeIndex(), 0);
        }
    } else if (m_cbSendESim->isChecked()) {
        SendStickerEpl(MarketerCode, stickerTypeIndex());
    } else if (m_cbDataMax->isChecked()) {
        if (MarketerCode != 103)
            return;
        // Sticker 30 carries two labels across; no pair, no job of none.
        if (amount / 2 > 0 && !PrintStickerLines(connection(), 30, amount / 2, chosenPrinter(), labelData))
            return;
        if (amount % 2 == 1)
            PrintStickerLines(connection(), 31, 1, chosenPrinter(), labelData);
    } else if (m_cbSelfD->isChecked() && MarketerCode == 0) {
        PrintStickerOnCanvas(connection(), 0, userCode(), 50, amount, chosenPrinter(), labelData);
    } else {
        PrintPageStickers();
    }
}

// Prints one line of a run through the same path as the button. For a further line in ZPL, a
// program with override 255 is sent first, and then btnPrintClick sets every parameter again for
// the line's own labels.
void TGrowerStickersCreateFrm::printRunLine(bool further)
{
    if (further && m_cbSendZPL->isChecked()) {
        // As on a dialog no line has filled yet: the day's data, nothing of the line before.
        for (const QString& name : {u"@PFieldCode"_s, u"@PStickerCode"_s, u"@PClientCode"_s})
            m_qry1->ParamByName(name).setValue({});
        ADateChange();
        SendStickerZpl(MarketerCode, 0, 255);
    }
    btnPrintClick();
}

// Turns marketer, type and override into one program code and sends that program to the chosen
// printer. Returns false when there is no code or the sending fails. Both entries are checked
// before anything is sent, and bad ones throw.
bool TGrowerStickersCreateFrm::SendStickerZpl(int marketerCode, int stickerTypeIndex, int stickerOverride)
{
    const int deviation = checkedDeviation();
    int code = stickerOverride;
    switch (marketerCode) {
    case 0:
        code = 999;
        break;
    case 102:
        code = stickerOverride == 0 ? 102 : stickerOverride;
        break;
    case 104:
    case 115:
        code = SelectedSticker();
        break;
    case 103:
    case 111:
    case 116:
        code = stickerOverride == 255 ? 255 : SelectedSticker();
        break;
    case 112:
        code = stickerOverride != 0 ? stickerOverride : (stickerTypeIndex == 1 ? 2 : 1);
        break;
    // Marketers without a case use the override itself. From btnPrintClick that is 0, so nothing
    // is sent; from printRunLine it is 255.
    default:
        break;
    }
    if (code <= 0)
        return false;
    const int amount = checkedAmount();
    // ^PQ is the ZPL command for the number of copies. Code 102 holds two labels, so amount 7
    // becomes ^PQ3; codes 103 and 255 are one sheet whatever the amount; any other code gets the
    // full amount.
    const QString quantity = code == 102 ? u"^PQ"_s + QString::number(amount / 2)
                             : code == 103 || code == 255 ? u"^PQ1"_s
                                                          : u"^PQ"_s + QString::number(amount);
    const QList<TStickerRow> rows = ReadStickerRows(connection(), code, userCode());
    return PrintRawLines(chosenPrinter(), StickerZplProgram(code, rows, deviation, quantity, *m_qry1));
}

// Has programs for two marketers: 112 gets code 11 or 12 by type, 111 gets 21. Any other case
// returns false without reading rows or sending anything.
bool TGrowerStickersCreateFrm::SendStickerEpl(int marketerCode, int stickerTypeIndex)
{
    const int deviation = checkedDeviation();
    int code = 0;
    if (marketerCode == 112 && stickerTypeIndex == 0)
        code = 11;
    else if (marketerCode == 112 && stickerTypeIndex == 1)
        code = 12;
    else if (marketerCode == 111)
        code = 21;
    if (code == 0)
        return false;
    const int amount = checkedAmount();
    const QList<TStickerRow> rows = ReadStickerRows(connection(), code);
    return PrintRawLines(chosenPrinter(),
                         StickerEplProgram(code, rows, deviation, marketerCode == 112 && code == 11, amount, *m_qry1));
}

// Gathers what a page label needs from the open query, the dialog and the shared lists. It holds a
// pointer to the query, not a copy of its rows, so call it after btnPrintClick has opened the
// query.
TPageLabelSource TGrowerStickersCreateFrm::pageLabelSource()
{
    TPageLabelSource source;
    source.data = m_qry1;
    source.plotNo = m_edtField->text();
    // The dialog's own plot: the shared list may stand on another.
    TTvADODataSet& plots = *m_data.FieldsQry;
    if (!plots.Active())
        plots.Open();
    // Joins the plot's TypeInfo and the number shown: TypeInfo A with plot 12 gives A/12. A plot
    // that is not found leaves the part before the slash empty.
    source.plotText = plots.Lookup(u"Code"_s, FieldCode, u"TypeInfo"_s).toString() + u'/' + source.plotNo;
    source.organic = plots.Lookup(u"Code"_s, FieldCode, u"Organic"_s).toBool();
    source.dailyCode = m_edtDailyCode->text();
    source.growerName = m_edtGrowerName->text();
    source.date = m_aDate->date();
    // These two codes are looked up in the external product list, which marketer 0 does not use,
    // so its labels leave them at their defaults.
    if (MarketerCode != 0) {
        TTvADODataSet& products = externalProducts();
        const int product = m_edtProduct->text().toInt();
        source.exportDestCode = products.Lookup(u"Serial"_s, product, u"ExportDestCode"_s).toString();
        source.typeCode = products.Lookup(u"Serial"_s, product, u"TypeCode"_s).toString();
    }
    TTvADODataSet& user = *m_data.UserInfoQry;
    if (!user.Active())
        user.Open();
    if (!user.IsEmpty()) {
        source.userId = user.FieldByName(u"id"_s).asString();
        source.userEngAddress = user.FieldByName(u"EngAddress"_s).asString();
    }
    return source;
}

// Chooses and fills the page form for the marketer and the sticker or type. A combination without
// a form returns a layout whose report is null, and the caller then prints nothing.
TPageStickersLayout TGrowerStickersCreateFrm::PageStickersLayout()
{
    const int sticker = SelectedSticker();
    const int type = stickerTypeIndex();
    TPageStickersLayout layout;
    // The layout owns the form, while its report pointer leads into that form, so the layout must
    // outlive the printing. Moving the unique_ptr does not move the form itself, which keeps both
    // the report and the returned pointer valid.
    const auto sticker1 = [&](TPageReport TSticker1RFrm::*report) {
        auto form = std::make_unique<TSticker1RFrm>();
        TSticker1RFrm& f = *form;
        layout.report = &(f.*report);
        layout.form = std::move(form);
        return &f;
    };
    const auto sticker2 = [&](const QString& brand) {
        auto form = std::make_unique<TSticker2RFrm>();
        form->Fill(pageLabelSource(), brand);
        layout.report = &form->QR1;
        layout.form = std::move(form);
    };
    const auto jqx = [&] {
        auto form = std::make_unique<TJQXStickersFrm>();
        form->Fill(pageLabelSource(), MarketerCode, sticker);
        layout.report = &form->QR1;
        layout.defaultPrinter = MarketerCode == 104;
        layout.form = std::move(form);
    };
    switch (MarketerCode) {
    case 0:
        sticker1(&TSticker1RFrm::QR3)->FillOwnLabel(pageLabelSource());
        break;
    case 102:
        if (type == 1)
            sticker1(&TSticker1RFrm::QR1)->FillTraceability(pageLabelSource(), u"Zelun Growers"_s);
        else
            sticker2(u"Zelun"_s);
        break;
    // The sticker code decides: 1040 has a form of its own and 1041 to 1050 share another. Both
    // routes use the default printer for this marketer. Any other code, 0 included, leaves the
    // report null.
    case 104:
        if (sticker == 1040) {
            sticker1(&TSticker1RFrm::QR1)->FillKvr(pageLabelSource());
            layout.defaultPrinter = true;
        } else if (sticker >= 1041 && sticker <= 1050) {
            jqx();
        }
        break;
    case 111:
        if (sticker == 1110) {
            sticker1(&TSticker1RFrm::QR2)->FillQR2(pageLabelSource(), true);
        } else if (sticker >= 1111 && sticker <= 1119) {
            jqx();
        } else if (sticker == 1199) {
            TPageLabelSource source = pageLabelSource();
            // The deviation reaches the page label for sticker 1199 alone, so a bad value there
            // throws, while the other page labels print without looking at it.
            source.shift = checkedDeviation();
            auto form = std::make_unique<TEdekaStickersFrm>();
            form->Fill(source);
            layout.report = &form->QR1;
            layout.form = std::move(form);
        }
        break;
    case 112:
        if (type == 0)
            sticker2({});
        else if (type == 1)
            sticker1(&TSticker1RFrm::QR1)->FillTraceability(pageLabelSource(), {});
        break;
    case 125:
        if (sticker == 125)
            sticker1(&TSticker1RFrm::QR2)->FillQR2(pageLabelSource(), false);
        break;
    default:
        break;
    }
    if (layout.report)
        layout.report->title = LangText(1882).trimmed() + u' ' + QString::number(MarketerCode);
    return layout;
}

// Prints one job on a fresh QPrinter, so no setting carries over from an earlier job. An empty
// name stands for the default printer.
void TGrowerStickersCreateFrm::printPageLabel(TPageReport& report, const QString& printerName, int copies)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setCopyCount(copies);
    labelPrinter().direct(printer, printerName);
    // A printer that makes no copies of its own gets each copy as a page.
    report.itemCount = printer.supportsMultipleCopies() ? 1 : copies;
    // Both a refused print and an error state throw, which also ends a label-by-label run at the
    // failed label. For the default printer the message takes the name from Qt.
    if (!report.print(printer) || printer.printerState() == QPrinter::Error)
        throw TDbError(LangText(1915).arg(printerName.isEmpty() ? printer.printerName() : printerName));
}

void TGrowerStickersCreateFrm::PrintPageStickers()
{
    // The amount must be valid even for a preview, which otherwise ignores it.
    const int amount = checkedAmount();
    TPageStickersLayout layout = PageStickersLayout();
    if (!layout.report)
        return;
    TPageReport& report = *layout.report;
    if (m_ckbPreview->isChecked()) {
        report.preview(this);
        return;
    }
    // The label printer the dialog shows (the stored one), unless the layout keeps the default.
    const QString printer = layout.defaultPrinter ? QString() : chosenPrinter();
    if (!m_cbSend1->isChecked()) {
        // One job carries the whole amount as copies; Cancel has no effect on it once it has been
        // handed over.
        printPageLabel(report, printer, amount);
        return;
    }
    // One job a label, each of one copy, until Cancel clears Busy.
    for (int label = 1; label <= amount && Busy; ++label) {
        printPageLabel(report, printer, 1);
        // Lets a click on Cancel through between two labels. Without it the click would wait until
        // the loop had finished and could no longer clear Busy in time.
        QCoreApplication::processEvents();
    }
}
