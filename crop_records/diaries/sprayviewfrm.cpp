/*
 * Fills a view-only grid from one stored procedure, whose rows depend on the language, the user,
 * the season and the active-plots filter. The constructor declares the dataset, the filter box and
 * the summaries; FormCreate then fills the filter, opens the dataset and binds the columns in one
 * of two layouts, chosen by reading direction. Choosing another filter closes and reopens the
 * dataset, and Qry1BeforeOpen sets the parameters just before each opening. The filter box
 * therefore needs its items and its index before the first opening.
 */
#include "sprayviewfrm.h"

#include "framework/data/dm.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/groupinggrid.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/questions.h"

#include <QComboBox>
#include <QTreeView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TSprayViewFrm* SprayViewFrm = nullptr;

namespace {
// The columns of the right-to-left layout: the field, its Hebrew title and its title's text in
// another language.
struct Column {
    const char* field;
    const char* title;
    // Zero means there is no such text: the Hebrew title then stands in every language.
    int text;
};
// The order here is the grid's order. FieldCode has an empty title because rightToLeftColumns
// hides its column once the grid is bound.
const Column kRightToLeft[] = {
    {"Adate", "תאריך", 825}, {"FieldNo", "חלקה", 1621}, {"LuType", "זן", 1613},
    {"PlantDate", "תאריך שתילה", 613}, {"LuSprayMetirial", "תכשיר", 1622},
    {"FirstPickDate", "תאריך ראשון לקטיף", 1623}, {"WaitingDays", "ימי המתנה", 792},
    {"Active", "חלקה פעילה", 618}, {"FK", "הוראת ריסוס", 1614}, {"Pest", "מטרה", 1615},
    {"AmountPerDunam", "כמות לדונם", 1006}, {"TotalAmount", "סה\"כ חומר", 1616}, {"TotMoney", "עלות", 1617},
    {"Remarks", "הערות", 1610}, {"LuCategory", "קטגוריה", 2083},
    {"WaitingDaysLocal", "ימי המתנה לשוק מקומי", 0}, {"FirstPickDateLocal", "תאריך ראשון לקטיף שוק מקומי", 0},
    {"FieldCode", "", 0},
};

// The left-to-right layout's own columns: the field, its title's text and its width.
struct LtrColumn {
    const char* field;
    int text;
    int width;
};
// Widths are applied by position, so an entry's index must stay its grid column's index. The
// material is read from SprayMetirial here and from LuSprayMetirial in the other layout.
const LtrColumn kLeftToRight[] = {
    {"ADate", 825, 83}, {"FieldNo", 1003, 60}, {"LuType", 1613, 110}, {"PlantDate", 613, 87},
    {"SprayMetirial", 1005, 150}, {"FirstPickDate", 1324, 64}, {"WaitingDays", 792, 74}, {"Active", 618, 65},
    {"FK", 1614, 77}, {"Pest", 1615, 172}, {"AmountPerDunam", 1006, 67}, {"TotalAmount", 1616, 67},
    {"TotMoney", 1617, 64}, {"Remarks", 1610, 100},
};

const QString kSumFormat = u"###,###.0"_s;
} // namespace

TSprayViewFrm::TSprayViewFrm(TData& data, QWidget* parent)
    : TTvBasicCXGridFrm(*data.Conn1, u"SprayViewFrm"_s, parent)
{
    SprayViewFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"יומן ריסוס (לצפייה בלבד)"_s);
    resize(1180, 600);

    m_qry1.setObjectName(u"Qry1"_s);
    m_qry1.CommandType = cmdStoredProc;
    m_qry1.CommandText = u"SP18s_DiarySprayAllFields"_s;
    m_qry1.CommandTimeout = 60;
    m_qry1.ShowAction = true;
    m_qry1.setLockType(ltBatchOptimistic);
    m_qry1.setDetachedConnection(&connection());
    // Declared without values: Qry1BeforeOpen supplies them at each opening.
    for (const char* name : {"@PLang", "@PUser", "@PYear", "@PActive"})
        m_qry1.addParam(QString::fromLatin1(name), ftInteger, pdInput);
    // The first pick dates are worked out by the procedure: declared, they read as dates.
    for (const char* name : {"Adate", "PlantDate", "FirstPickDate", "FirstPickDateLocal"})
        m_qry1.addField(QString::fromLatin1(name), ftDateTime);
    for (const char* name : {"FieldNo", "LuType", "LuSprayMetirial", "SprayMetirial", "Pest", "Remarks", "LuCategory"})
        m_qry1.addField(QString::fromLatin1(name), ftWideString, 250);
    for (const char* name : {"WaitingDays", "AmountPerDunam", "TotalAmount", "TotMoney", "WaitingDaysLocal"})
        m_qry1.addField(QString::fromLatin1(name), ftFloat);
    m_qry1.addField(u"Active"_s, ftBoolean);
    m_qry1.addField(u"FK"_s, ftInteger);
    m_qry1.addField(u"FieldCode"_s, ftInteger);
    // FieldByName needs the fields, so the formats come after the declarations above.
    for (const char* name : {"AmountPerDunam", "TotalAmount", "TotMoney"})
        m_qry1.FieldByName(QString::fromLatin1(name)).setDisplayFormat(u"###,##0.##"_s);
    m_qry1.BeforeOpen = [this](TDataSet&) { Qry1BeforeOpen(); };
    for (auto* event : {&m_qry1.BeforeInsert, &m_qry1.BeforeEdit, &m_qry1.BeforeDelete})
        *event = [](TDataSet&) { Abort(); };   // view only

    m_cmbFilter = new QComboBox(Panel1());
    m_cmbFilter->setObjectName(u"cmbFilter"_s);
    m_cmbFilter->setMinimumWidth(170);
    m_cmbFilter->adjustSize();
    // The activated signal comes only from the user's choice, so setting the index in FormCreate
    // does not run the query a second time.
    connect(m_cmbFilter, &QComboBox::activated, this, [this] { runGuarded([this] { cmbFilterChange(); }); });

    TGroupingGridView& grid = *DGrid();
    grid.view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid.setGridColor(QColor(0, 0, 128));
    // The three summarised fields stand in both column tables, so the totals work in either
    // layout.
    grid.setSummaries({
        {u"FK"_s, TSummaryKind::Count, {}, true, true, true},
        {u"TotalAmount"_s, TSummaryKind::Sum, kSumFormat, true, true, true},
        {u"TotMoney"_s, TSummaryKind::Sum, kSumFormat, true, true, true},
    });
    // Nothing here is confirmed or cancelled.
    Panel3()->hide();
}

TSprayViewFrm::~TSprayViewFrm()
{
    // The dataset is a member and is destroyed before the base class that holds the grid, so the
    // grid must let go of it first.
    DGrid()->setDataSet(nullptr);
    if (SprayViewFrm == this)
        SprayViewFrm = nullptr;
}

void TSprayViewFrm::FormCreate()
{
    TTvBasicCXGridFrm::FormCreate();
    m_cmbFilter->addItems({LangText(515), LangText(1510)});
    // Opens on the active plots in every language, and sends that choice.
    m_cmbFilter->setCurrentIndex(1);
    m_cmbFilter->move(Nav1()->geometry().right() + 24, 12);
    if (language() != 1)
        setWindowTitle(LangText(162));
    // The first opening: it reads the filter index set above, and the layouts below bind the grid
    // to the opened dataset.
    cmbFilterChange();
    if (!IsRightToLeft)
        leftToRightColumns();
    else
        rightToLeftColumns();
    DGrid()->setTwoLineTitles(true);
}

void TSprayViewFrm::rightToLeftColumns()
{
    QStringList fields;
    for (const Column& c : kRightToLeft) {
        fields << QString::fromLatin1(c.field);
        // Language 1 takes the Hebrew title. In another language Adate shows text 825, while
        // WaitingDaysLocal, with number 0, falls back to its Hebrew title, as does a text that
        // comes back empty.
        const QString text = language() != 1 && c.text != 0 ? LangText(c.text) : QString();
        m_qry1.FieldByName(fields.last()).setDisplayLabel(text.isEmpty() ? QString::fromUtf8(c.title) : text);
    }
    setDataSet(m_qry1, fields);
    // The column is looked up in the view model, so this must follow setDataSet.
    DGridDBTableView1()->setColumnHidden(viewModel()->columnOf(u"FieldCode"_s), true);
}

// The layout's columns made anew: the local market's, the category and the plot code left out.
void TSprayViewFrm::leftToRightColumns()
{
    QStringList fields;
    for (const LtrColumn& c : kLeftToRight) {
        fields << QString::fromLatin1(c.field);
        m_qry1.FieldByName(fields.last()).setDisplayLabel(LangText(c.text));
    }
    setDataSet(m_qry1, fields);
    // The columns exist only once setDataSet has bound the fields, hence the second loop.
    for (int i = 0; i < int(std::size(kLeftToRight)); ++i)
        DGridDBTableView1()->setColumnWidth(i, kLeftToRight[i].width);
}

void TSprayViewFrm::FormClose(TCloseAction& action)
{
    TTvBasicCXGridFrm::FormClose(action);
    // Set after the base class has run, so that its choice of action does not replace this one.
    action = caFree;
}

void TSprayViewFrm::Qry1BeforeOpen()
{
    m_qry1.ParamByName(u"@PLang"_s).setValue(language());
    m_qry1.ParamByName(u"@PUser"_s).setValue(userCode());
    // Without a main window the season is sent as 0.
    m_qry1.ParamByName(u"@PYear"_s).setValue(MainFrm ? MainFrm->AYear : 0);
    // 1 for the active plots only (item 1), 0 for all: the values the database takes.
    m_qry1.ParamByName(u"@PActive"_s).setValue(m_cmbFilter->currentIndex() == 1 ? 1 : 0);
}

void TSprayViewFrm::cmbFilterChange()
{
    // Closed first, because the parameters are set only when the dataset opens.
    m_qry1.Close();
    m_qry1.Open();
}
