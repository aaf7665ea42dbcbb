/*
 * Lets the user add, change and delete budget clauses, while the system clauses are kept from
 * edits and deletion. Rows are read by one stored procedure and written by others through
 * TRowWriter. BeforeEdit guards changes and removeRow guards deletions, both by the row's key. A
 * delegate on the grid asks the screen for each cell's text colour, again by key. Closing the
 * screen refreshes the shared clause list that other screens pick from.
 */
#include "budgetclausesperuserfrm.h"

#include "staff_finance/listscreens.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/db/rowwriter.h"
#include "framework/session/globals.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"

#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;
using FinanceLists::titleTag;

TBudgetClausesPerUserFrm* BudgetClausesPerUserFrm = nullptr;

namespace {
constexpr int kLastSystemClause = 100;

// Any key up to 100 counts, including the 0 that a new clause carries until it is inserted. The
// test therefore suits existing rows, before an edit or a deletion, and is not made in writeRow,
// where it would refuse every insert.
bool isSystemClause(const TDataSet& rows)
{
    return rows.FieldByName(u"UserSerial"_s).asInteger() <= kLastSystemClause;
}

// The grid's cells in the colours the screen gives them.
class ClauseColours final : public QStyledItemDelegate {
public:
    ClauseColours(const TBudgetClausesPerUserFrm& screen, QObject* parent)
        : QStyledItemDelegate(parent), m_screen(screen) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills the option from the model first; colours set before this call could be
        // overwritten.
        QStyledItemDelegate::initStyleOption(option, index);
        // The cast holds only while the grid shows a TDataSetModel directly; a proxy model in
        // between would break it.
        const TDataSet* rows = static_cast<const TDataSetModel*>(index.model())->dataSet();
        if (!rows || index.row() >= rows->RecordCount())
            return;
        // The shown row is turned into its stored row and the key read there, so painting does not
        // move the current record.
        const int key = rows->FieldByName(u"UserSerial"_s).valueAtRow(rows->storeRowAt(index.row())).toInt();
        QColor text;
        m_screen.dbGrid1GetCellParams(key, option->state & QStyle::State_Selected, text);
        // Qt paints selected cells with HighlightedText and the others with Text, so both roles
        // get the colour.
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::HighlightedText, text);
    }

private:
    const TBudgetClausesPerUserFrm& m_screen;
};
} // namespace

TBudgetClausesPerUserFrm::TBudgetClausesPerUserFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"BudgetClausesPerUserFrm"_s, parent), m_data(data)
{
    BudgetClausesPerUserFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(124));
    resize(780, 560);
    setListProcedure(u"SP80s_BudgetClausesPerUser;1"_s);
    TTvADODataSet& clauses = Qry1();
    clauses.setLockType(ltBatchOptimistic);
    clauses.addParam(u"@PUser"_s, ftInteger, pdInput);
    clauses.addField(u"UserCode"_s, ftInteger).setRequired();
    clauses.addField(u"UserSerial"_s, ftInteger);
    clauses.addField(u"Name"_s, ftWideString, 50).setRequired().setDisplayLabel(u"סעיף תקציבי"_s);
    clauses.addField(u"Remarks"_s, ftWideString, 50).setDisplayLabel(u"הערות"_s);
    addColumn(u"Name"_s, titleTag(696)).width(260);
    addColumn(u"Remarks"_s, titleTag(619)).width(260);
    // The key starts at 0 and is replaced by the one the insert procedure gives back.
    clauses.OnNewRecord = [](TDataSet& d) {
        d.FieldByName(u"UserCode"_s).setValue(userCode());
        d.FieldByName(u"UserSerial"_s).setValue(0);
    };
    // The system clauses are refused before an edit begins.
    clauses.BeforeEdit = [](TDataSet& d) {
        if (isSystemClause(d))
            throw TDbError(LangText(695));
    };
    clauses.AfterPost = [this](TDataSet&) { Qry1().UpdateBatch(); };
    clauses.AfterDelete = [this](TDataSet&) { Qry1().UpdateBatch(); };
    // Qt views do not own their delegates, so the grid is made its parent and destroys it.
    dbGrid1()->setItemDelegate(new ClauseColours(*this, dbGrid1()));
}

TBudgetClausesPerUserFrm::~TBudgetClausesPerUserFrm()
{
    // Leaves the pointer alone when another screen has already taken it over.
    if (BudgetClausesPerUserFrm == this)
        BudgetClausesPerUserFrm = nullptr;
}

void TBudgetClausesPerUserFrm::FormCreate()
{
    // The parameter was declared without a value and must have one before the base's creation
    // reads the list.
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    TTvBasicGridFrm::FormCreate();
}

void TBudgetClausesPerUserFrm::btnRetryClick()
{
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    TTvBasicGridFrm::btnRetryClick();   // posts a pending edit and reads the clauses again
}

// Selection wins over the kind of clause. Unselected, keys 1 and 100 give blue, 101 gives black,
// and so does 0, the key of a clause not yet inserted.
void TBudgetClausesPerUserFrm::dbGrid1GetCellParams(int key, bool highlighted, QColor& text) const
{
    if (highlighted)
        text = Qt::white;
    else
        text = key >= 1 && key <= kLastSystemClause ? QColor(Qt::blue) : QColor(Qt::black);
}

void TBudgetClausesPerUserFrm::writeRow(TTvADODataSet& rows, bool inserting)
{
    TRowWriter writer(connection(),
                      inserting ? u"SP80i_BudgetClausesPerUser;1"_s : u"SP80u_BudgetClausesPerUser;1"_s, rows);
    writer.value(u"@PUser"_s, ftInteger, userCode());
    // On an insert the server chooses the key and the writer brings it back into UserSerial; on an
    // update the row's key goes out to name the clause. Either way it is the second parameter,
    // after the user.
    if (inserting)
        writer.output(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    else
        writer.field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.field(u"@PName"_s, u"Name"_s, ftString, 50).field(u"@PRemarks"_s, u"Remarks"_s, ftString, 50);
    writer.exec();
}

void TBudgetClausesPerUserFrm::removeRow(TTvADODataSet& rows)
{
    // BeforeEdit is not asked about a deletion, so the system clauses need this check of their
    // own.
    if (isSystemClause(rows))
        throw TDbError(LangText(695));
    TRowWriter writer(connection(), u"SP80d_BudgetClausesPerUser;1"_s, rows);
    writer.value(u"@PUser"_s, ftInteger, userCode()).field(u"@PSerial"_s, u"UserSerial"_s, ftInteger);
    writer.exec();
}

void TBudgetClausesPerUserFrm::FormClose(TCloseAction& action)
{
    // The base closes first, so that what it still writes is there when the shared list is read
    // again below.
    TTvBasicGridFrm::FormClose(action);
    // The expense and input screens' clause pickers see the changes.
    FinanceLists::reopenIfOpen(m_data.BudgetClausesQry);
    action = caFree;
}
