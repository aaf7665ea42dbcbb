/*
 * Leads the user through four wizard pages: an introduction, a search by year, the choice of a
 * client and a page of disabled product boxes. The constructor builds the pages in the order they
 * are shown and then starts the wizard. The search and client pages hold BtnNext disabled until
 * their stored procedures have given something to go on with. MarketerCode must be set before the
 * form is shown, since the introduction shows the marketer's name by it and the later procedures
 * take it as a parameter.
 */
#include "marketerpalletsimportfrm.h"

#include "framework/data/dm.h"
#include "framework/db/adodataset.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TMarketerPalletsImportFrm* MarketerPalletsImportFrm = nullptr;

namespace {
// The one marketer code FormShow has a name for; with another code the label stays empty.
constexpr int kKvr = 104;

QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A date box for display only: read-only and without arrows, because its value comes from the
// search and not from the user.
QDateEdit* shownDate(QWidget* parent, const QString& name)
{
    auto* date = new QDateEdit(parent);
    date->setObjectName(name);
    date->setReadOnly(true);
    date->setButtonSymbols(QAbstractSpinBox::NoButtons);
    SetDateFormat(*date);
    return date;
}
} // namespace

TMarketerPalletsImportFrm::TMarketerPalletsImportFrm(TData& data, QWidget* parent)
    : TTvBasicWizardFrm(*data.Conn1, u"MarketerPalletsImportFrm"_s, QSize(560, 340), parent), m_data(data)
{
    MarketerPalletsImportFrm = this;
    DestroyOnClose = true;
    setWindowTitle(MessageText(6470));
    // Each builder adds its own page, so the order of these calls is the order of the wizard, and
    // startWizard() has to follow them all.
    buildIntroduction();
    buildSearch();
    buildClients();
    buildProducts();
    startWizard();
    // The matching of the products and the import itself are not part of the wizard yet.
    connect(BtnEnd(), &QPushButton::clicked, this, &QWidget::close);
}

TMarketerPalletsImportFrm::~TMarketerPalletsImportFrm()
{
    // A newer wizard may have taken over the global; then it is left alone.
    if (MarketerPalletsImportFrm == this)
        MarketerPalletsImportFrm = nullptr;
}

// Makes a page with an optional bold caption; captionText 0 means none. The layout is always a
// QVBoxLayout, and the builders' unchecked casts of p->layout() rely on that.
QWidget* TMarketerPalletsImportFrm::page(const QString& name, int captionText)
{
    auto* page = new QWidget(Pages());
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    if (captionText != 0) {
        auto* caption = new QLabel(MessageText(captionText), page);
        caption->setObjectName(name + u"Caption"_s);
        QFont bold = caption->font();
        bold.setBold(true);
        // The caption grows with the application's font: 10 points become 12.
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
        caption->setFont(bold);
        layout->addWidget(caption);
    }
    return page;
}

void TMarketerPalletsImportFrm::buildIntroduction()
{
    QWidget* p = page(u"Page1"_s, 0);
    auto* layout = static_cast<QVBoxLayout*>(p->layout());
    auto* line = new QHBoxLayout;
    line->setSpacing(0);   // the marketer's name ends the sentence
    line->addWidget(new QLabel(MessageText(6471), p));
    m_lblMarketer = new QLabel(p);
    m_lblMarketer->setObjectName(u"lblMarketer"_s);
    line->addWidget(m_lblMarketer);
    line->addStretch();
    layout->addLayout(line);
    layout->addWidget(wrappedLabel(MessageText(6472), p));
    layout->addStretch();
    addPage(p);
}

void TMarketerPalletsImportFrm::buildSearch()
{
    QWidget* p = page(u"Page2"_s, 6473);
    auto* layout = static_cast<QVBoxLayout*>(p->layout());
    auto* year = new QHBoxLayout;
    m_edtYear = new QLineEdit(p);
    m_edtYear->setObjectName(u"edtYear"_s);
    m_edtYear->setMaxLength(4);
    // Measured for five digits though four can be typed, plus 16 pixels, so the year isn't cut off
    // by the frame.
    m_edtYear->setFixedWidth(m_edtYear->fontMetrics().horizontalAdvance(u"00000"_s) + 16);
    auto* yearLabel = new QLabel(MessageText(6474), p);
    yearLabel->setBuddy(m_edtYear);
    m_bitBtn1 = new QPushButton(MessageText(751), p);
    m_bitBtn1->setObjectName(u"BitBtn1"_s);
    year->addWidget(yearLabel);
    year->addWidget(m_edtYear);
    year->addWidget(m_bitBtn1);
    year->addStretch();
    layout->addLayout(year);
    m_lblMsg1 = wrappedLabel(QString(), p);
    m_lblMsg1->setObjectName(u"lblMsg1"_s);
    layout->addWidget(m_lblMsg1);
    auto* dates = new QHBoxLayout;
    m_fromDate = shownDate(p, u"FromDate"_s);
    m_toDate = shownDate(p, u"ToDate"_s);
    m_fromLabel = new QLabel(MessageText(6476), p);
    m_toLabel = new QLabel(MessageText(6477), p);
    dates->addWidget(m_fromLabel);
    dates->addWidget(m_fromDate);
    dates->addSpacing(16);
    dates->addWidget(m_toLabel);
    dates->addWidget(m_toDate);
    dates->addStretch();
    layout->addLayout(dates);
    layout->addStretch();
    // Hides the result until a search has found something. It must come after the labels and date
    // boxes are made, since it uses all five pointers.
    setSearchResultShown(false);
    addPage(p, [this] { Page2Enter(); });
    // BitBtn1Click throws on a bad year or a failed procedure, and Qt doesn't allow an exception
    // to leave a slot, so the call goes through runGuarded.
    connect(m_bitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
}

void TMarketerPalletsImportFrm::buildClients()
{
    QWidget* p = page(u"Page3"_s, 120);
    auto* layout = static_cast<QVBoxLayout*>(p->layout());
    m_lblMsgClient = wrappedLabel(MessageText(6480), p);
    m_lblMsgClient->setObjectName(u"lblMsgClient"_s);
    m_cmbClients = new TLookupCombo(p);
    m_cmbClients->setObjectName(u"CmbClients"_s);
    m_cmbClients->setMinimumWidth(260);
    layout->addWidget(m_lblMsgClient);
    auto* line = new QHBoxLayout;
    line->addWidget(m_cmbClients);
    line->addStretch();
    layout->addLayout(line);
    layout->addStretch();
    addPage(p, [this] { Page3Enter(); });
}

void TMarketerPalletsImportFrm::buildProducts()
{
    QWidget* p = page(u"Page4"_s, 769);
    auto* layout = static_cast<QVBoxLayout*>(p->layout());
    layout->addWidget(wrappedLabel(MessageText(6484), p));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(MessageText(6485), p), 0, 0);
    grid->addWidget(new QLabel(MessageText(6486), p), 0, 1);
    // Bound to no data: what the matching will show.
    for (int column = 0; column < 2; ++column) {
        // Column 0 becomes cmbMarketerProduct under text 6485 and column 1 cmbProduct under 6486.
        auto* box = new TLookupCombo(p);
        box->setObjectName(column == 0 ? u"cmbMarketerProduct"_s : u"cmbProduct"_s);
        box->setEnabled(false);
        box->setMinimumWidth(200);
        grid->addWidget(box, 1, column);
    }
    // The empty third column takes the spare width, so the two boxes stay together at the start of
    // the line.
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch();
    addPage(p);
}

// --- showing and closing ----------------------------------------------------------------

void TMarketerPalletsImportFrm::showEvent(QShowEvent* event)
{
    TTvBasicWizardFrm::showEvent(event);
    // The name is filled in on showing and not in the constructor, so a MarketerCode assigned
    // between the two still counts.
    runGuarded([this] { FormShow(); });
}

void TMarketerPalletsImportFrm::FormShow()
{
    m_lblMarketer->setText(MarketerCode == kKvr ? u"KVR"_s : QString());
}

void TMarketerPalletsImportFrm::FormClose(TCloseAction& action)
{
    TTvBasicWizardFrm::FormClose(action);
    action = caFree;
}

// --- the notes --------------------------------------------------------------------------

void TMarketerPalletsImportFrm::setSearchResultShown(bool shown)
{
    // The message and the dates switch together here; BitBtn1Click shows the message alone when
    // nothing was found.
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblMsg1, m_fromLabel, m_fromDate, m_toLabel, m_toDate})
        w->setVisible(shown);
}

void TMarketerPalletsImportFrm::Page2Enter()
{
    // Entering the page asks for a search before going on, even if an earlier one succeeded. A
    // year already typed is kept; only an empty box gets the current year.
    BtnNext()->setEnabled(false);
    if (m_edtYear->text().trimmed().isEmpty())
        m_edtYear->setText(QString::number(QDate::currentDate().year()));
}

void TMarketerPalletsImportFrm::BitBtn1Click()
{
    // The old result goes first, so an error further down doesn't leave earlier dates on the page
    // beside a new year.
    setSearchResultShown(false);
    // A search that finds nothing leaves no way on from an earlier one.
    BtnNext()->setEnabled(false);
    bool whole = false;
    const int year = m_edtYear->text().trimmed().toInt(&whole);
    // toInt clears the flag for an empty text or one such as "20a4", and the error is raised
    // before the database is called. Spaces around the digits are accepted.
    if (!whole)
        throw TDbError(MessageText(6490).arg(m_edtYear->text()));
    TTvADOStoredProc proc(connection(), u"X251s_ImportPallets1;1"_s);
    proc.addParam(u"@PMarketer"_s, ftInteger, pdInput, MarketerCode);
    proc.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    proc.addParam(u"@PYear"_s, ftInteger, pdInput, year);
    // The procedure fills these three outputs, so they are read only after ExecProc.
    proc.addParam(u"@PFromDate"_s, ftDateTime, pdOutput);
    proc.addParam(u"@PToDate"_s, ftDateTime, pdOutput);
    proc.addParam(u"@PCounter"_s, ftInteger, pdOutput);
    proc.ExecProc();
    const int count = proc.ParamByName(u"@PCounter"_s).asInteger();
    if (count == 0) {
        m_lblMsg1->setText(MessageText(6479));
        // With a count of 0 there is no range to show, so the message appears without the date
        // boxes and BtnNext stays disabled.
        m_lblMsg1->show();
        return;
    }
    m_lblMsg1->setText(MessageText(6478).arg(count));
    m_fromDate->setDate(proc.ParamByName(u"@PFromDate"_s).value().toDate());
    m_toDate->setDate(proc.ParamByName(u"@PToDate"_s).value().toDate());
    setSearchResultShown(true);
    BtnNext()->setEnabled(true);
}

// --- the client -------------------------------------------------------------------------

void TMarketerPalletsImportFrm::openClients()
{
    // Needs m_clientsQry to exist already. Page3Enter calls this again after adding a client, and
    // the Close before the Open is what makes the second call read afresh.
    m_clientsQry->ParamByName(u"@PMarketer"_s).setValue(MarketerCode);
    m_clientsQry->ParamByName(u"@PUser"_s).setValue(userCode());
    m_clientsQry->Close();
    m_clientsQry->Open();
}

void TMarketerPalletsImportFrm::Page3Enter()
{
    // The combo lets go of the old dataset before the next line destroys it; otherwise it would
    // still point at freed rows when the page is entered again.
    m_cmbClients->setListSource(nullptr, {}, {});
    m_clientsQry = std::make_unique<TTvADODataSet>();
    TTvADODataSet& clients = *m_clientsQry;
    clients.setObjectName(u"ClientsQry"_s);
    clients.CommandText = u"X252s_ClientsPerMarketer;1"_s;
    clients.setLockType(ltBatchOptimistic);
    clients.setDetachedConnection(&connection());
    clients.addParam(u"@PMarketer"_s, ftInteger, pdInput);
    clients.addParam(u"@PUser"_s, ftInteger, pdInput);
    clients.addField(u"UserSerial"_s, ftInteger);
    clients.addField(u"Name"_s, ftWideString, 100);
    openClients();
    // No client yet: the marketer is added as one by a procedure, and the list is read a second
    // time. Meanwhile the combo is hidden and BtnNext disabled, and both stay so if this fails.
    if (clients.IsEmpty()) {
        m_cmbClients->hide();
        BtnNext()->setEnabled(false);
        m_lblMsgClient->setText(MessageText(6481));
        // Paints the message at once, because the event loop doesn't run while the procedure keeps
        // this thread busy.
        repaint();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on leaving the block, also when the procedure or the check below
        // throws.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        TTvADOStoredProc proc(connection(), u"X253i_MarketerAsClient;1"_s);
        proc.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
        proc.addParam(u"@PMarketer"_s, ftInteger, pdInput, MarketerCode);
        proc.ExecProc();
        openClients();
        // Still empty after the adding means there is nothing to choose, so the error ends the
        // entry before the combo is filled.
        if (clients.IsEmpty())
            throw TDbError(MessageText(6482));
    }
    m_lblMsgClient->setText(MessageText(6483));
    m_cmbClients->setListSource(&clients, u"UserSerial"_s, u"Name"_s);
    m_cmbClients->fill();
    // The first client is chosen beforehand: with serials 7 and 9 in that order the combo shows 7.
    // BtnNext can therefore be enabled without waiting for a choice.
    clients.First();
    m_cmbClients->setKeyValue(clients.FieldByName(u"UserSerial"_s).value());
    m_cmbClients->show();
    BtnNext()->setEnabled(true);
}
