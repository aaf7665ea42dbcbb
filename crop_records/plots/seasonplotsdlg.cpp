/*
 * This dialog lists the plots of one chosen season and lets the user tick some of them. The
 * constructor fills the season box once; each change of season then runs cmbYearChange, which
 * queries the plots again and rebuilds the list. The ticks live only in the list items, so a
 * change of season drops them and the answer belongs to a single season. The buttons merely end
 * the dialog with a result, after which FieldsCodes and year read the answer from the widgets.
 */
#include "seasonplotsdlg.h"

#include "framework/data/dm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/utils/procwrappers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPlotsOfSeason = 15;   // the criteria list of the season's plots
constexpr int kActiveOnly = 1;
} // namespace

TSeasonPlotsDlg::TSeasonPlotsDlg(TTvADOConnection& connection, TData& data, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_cmbYear(new QComboBox(this)), m_lblYear(new QLabel(this)),
      m_lstFields(new QListWidget(this)), m_btnCommit(new QPushButton(this)), m_btnRollBack(new QPushButton(this))
{
    setObjectName(u"SeasonPlotsDlg"_s);
    const bool hebrew = Lang <= 1;
    setLayoutDirection(IsRightToLeft || hebrew ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(LangText(621));
    resize(420, 420);
    m_cmbYear->setObjectName(u"cmbYear"_s);
    m_lblYear->setText(hebrew ? u"עונה"_s : u"Season"_s);
    m_lstFields->setObjectName(u"lstFields"_s);
    m_btnCommit->setObjectName(u"btnCommit"_s);
    m_btnCommit->setText(LangText(716));
    m_btnCommit->setDefault(true);
    m_btnRollBack->setObjectName(u"btnRollBack"_s);
    m_btnRollBack->setText(LangText(717));

    // Every season of the user but the current one.
    TTvADODataSet& seasons = *data.SeasonsQry;
    if (!seasons.Active())
        seasons.Open();
    // Without a main form the current season is taken as -1, so only a season with that code would
    // be left out.
    const int current = MainFrm ? MainFrm->AYear : -1;
    // The loop walks a clone, so the cursor of the shared SeasonsQry stays where it was.
    TDataSet copy;
    copy.Clone(seasons);
    for (copy.First(); !copy.Eof(); copy.Next())
        if (const int code = copy.FieldByName(u"Code"_s).asInteger(); code != current)
            m_cmbYear->addItem(copy.FieldByName(u"Name"_s).asString(), code);

    auto* top = new QHBoxLayout;
    top->addWidget(m_lblYear);
    top->addWidget(m_cmbYear, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_btnCommit);
    bottom->addWidget(m_btnRollBack);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_lstFields, 1);
    layout->addLayout(bottom);

    // Connected only after the box is filled, because the first addItem already changes the
    // current index and would load the plots too early.
    connect(m_cmbYear, &QComboBox::currentIndexChanged, this, [this] { runGuarded([this] { cmbYearChange(); }); });
    connect(m_btnCommit, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(m_btnRollBack, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The first season is loaded by hand, as its selection went unheard. This call has no
    // runGuarded round it, so an exception leaves the constructor and reaches the caller.
    cmbYearChange();
}

TSeasonPlotsDlg::~TSeasonPlotsDlg() = default;

int TSeasonPlotsDlg::ShowModal()
{
    return questions().execDialog(*this);
}

void TSeasonPlotsDlg::cmbYearChange()
{
    // The old rows go before the new query, so a query that fails leaves an empty list and not the
    // plots of the previous season.
    m_lstFields->clear();
    m_plots.reset();
    // With no other season the index is -1: the list stays empty and m_plots null.
    if (m_cmbYear->currentIndex() < 0)
        return;
    m_plots = OpenRangeSelect(m_connection, MainFrm ? MainFrm->UserCode : -1, Lang < 1 ? 1 : Lang, kPlotsOfSeason, 0,
                              year(), kActiveOnly, QString(), QDateTime(), QDateTime());
    // The rows are read after the set is cut off from the connection, so they must already have
    // been fetched.
    m_plots->setConnection(nullptr);
    for (m_plots->First(); !m_plots->Eof(); m_plots->Next()) {
        auto* item = new QListWidgetItem(m_plots->FieldByName(u"Name"_s).asString(), m_lstFields);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so the flag alone would
        // not show one.
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, m_plots->FieldByName(u"Serial"_s).asInteger());
    }
}

// The codes are the Serial values stored with the items, in list order: ticks on serials 14 and 20
// give "14,20".
QString TSeasonPlotsDlg::FieldsCodes() const
{
    QStringList codes;
    for (int i = 0; i < m_lstFields->count(); ++i)
        if (m_lstFields->item(i)->checkState() == Qt::Checked)
            codes << QString::number(m_lstFields->item(i)->data(Qt::UserRole).toInt());
    return codes.join(u',');
}

// Gives 0 when no season is selected, since an invalid QVariant converts to 0.
int TSeasonPlotsDlg::year() const
{
    return m_cmbYear->currentData().toInt();
}
