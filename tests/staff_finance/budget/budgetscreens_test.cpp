// The budget clauses and invoice subjects screens: the system rows they refuse to change, the keys
// of the account's own rows, the colours of the clauses and the captions by language.
#include "../financefixture.h"

#include "framework/db/datasetmodel.h"
#include "framework/texts/langstrings.h"
#include "support/testseams.h"

#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {
// The text colour the grid's delegate gives a cell of the first column, as it draws it.
QColor drawnColour(QTableView& grid, int row, bool selected)
{
    struct Reader : QStyledItemDelegate {
        static void init(QStyledItemDelegate& d, QStyleOptionViewItem& o, const QModelIndex& i)
        {
            (d.*(&Reader::initStyleOption))(&o, i);
        }
    };
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.state = selected ? QStyle::State_Selected | QStyle::State_Enabled : QStyle::State_Enabled;
    Reader::init(*static_cast<QStyledItemDelegate*>(grid.itemDelegate()), option, grid.model()->index(row, 0));
    return option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
}
} // namespace

class BudgetScreensTest : public FinanceTest {};

TEST_F(BudgetScreensTest, SystemClausesStayAndTheAccountsOwnTakeKeysAfterThem)
{
    // The last of the system keys.
    sql(u"UPDATE BudgetClauses SET UserSerial = 100 WHERE UserCode = 5 AND UserSerial = 25"_s);
    auto& frm = screen<TBudgetClausesPerUserFrm>(u"TBudgetClausesPerUserFrm"_s);
    TTvADODataSet& clauses = *frm.DS1();
    ASSERT_EQ(clauses.RecordCount(), 25);
    ASSERT_TRUE(clauses.Locate(u"UserSerial"_s, 100));

    // Clause 100: refused before the edit and at the delete, with no call.
    m_calls.clear();
    const std::function<void()> acts[] = {[&] { clauses.Edit(); }, [&] { clauses.Delete(); }};
    for (const auto& act : acts) {
        try {
            act();
            ADD_FAILURE() << "a system clause was changed";
        } catch (const TDbError& e) {
            EXPECT_EQ(e.text(), LangText(695));
        }
        EXPECT_EQ(clauses.State(), dsBrowse);
    }
    EXPECT_TRUE(m_calls.isEmpty());

    // A clause of the account's own is 101, and can be changed.
    clauses.Append();
    clauses.FieldByName(u"Name"_s).setValue(u"אריזה ושילוח"_s);
    const int newRow = clauses.currentIndex();
    EXPECT_EQ(drawnColour(*frm.dbGrid1(), newRow, false), QColor(Qt::black));   // key 0 until posted
    clauses.Post();
    EXPECT_EQ(clauses.FieldByName(u"UserSerial"_s).asInteger(), 101);
    clauses.Edit();
    clauses.FieldByName(u"Remarks"_s).setValue(u"כולל משטחים"_s);
    clauses.Post();
    const DbCallRecord update = lastCall(u"SP80u_BudgetClausesPerUser;1"_s);
    EXPECT_EQ(paramNames(update), QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PName"_s, u"@PRemarks"_s}));
    EXPECT_EQ(paramValue(update, u"@PSerial"_s), QVariant(101));
    EXPECT_EQ(scalar(u"SELECT Remarks FROM BudgetClauses WHERE UserCode = 5 AND UserSerial = 101"_s),
              QVariant(u"כולל משטחים"_s));

    // System clauses in blue, the account's own in black; white when highlighted.
    QTableView& grid = *frm.dbGrid1();
    ASSERT_TRUE(clauses.Locate(u"UserSerial"_s, 100));
    const int systemRow = clauses.currentIndex();
    ASSERT_TRUE(clauses.Locate(u"UserSerial"_s, 101));
    const int ownRow = clauses.currentIndex();
    EXPECT_EQ(drawnColour(grid, systemRow, false), QColor(Qt::blue));
    EXPECT_EQ(drawnColour(grid, ownRow, false), QColor(Qt::black));
    EXPECT_EQ(drawnColour(grid, systemRow, true), QColor(Qt::white));
    clauses.Delete();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM BudgetClauses WHERE UserCode = 5"_s).toInt(), 25);
}

TEST_F(BudgetScreensTest, SubjectZeroStaysAndOwnSubjectsAreWritten)
{
    auto& frm = screen<TInvoiceSubjectsFrm>(u"TInvoiceSubjectsFrm"_s);
    TTvADODataSet& subjects = *frm.DS1();
    ASSERT_TRUE(subjects.Locate(u"UserSerial"_s, 0));
    EXPECT_EQ(subjects.FieldByName(u"Name"_s).asString(), u"אחר"_s);
    m_calls.clear();
    subjects.Edit();
    subjects.FieldByName(u"Name"_s).setValue(u"כללי"_s);
    try {
        subjects.Post();
        ADD_FAILURE() << "subject 0 was updated";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), LangText(1554));
    }
    subjects.Cancel();
    try {
        subjects.Delete();
        ADD_FAILURE() << "subject 0 was deleted";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), LangText(1553));
    }
    EXPECT_TRUE(m_calls.isEmpty());

    subjects.Append();
    subjects.FieldByName(u"Name"_s).setValue(u"דלק"_s);
    subjects.Post();
    EXPECT_EQ(subjects.FieldByName(u"UserSerial"_s).asInteger(), 1);
    // Closing reads the shared copy again: the pickers see the new subject.
    data().InvoiceSubjectsQry->Open();
    subjects.Append();
    subjects.FieldByName(u"Name"_s).setValue(u"חשמל"_s);
    frm.close();
    EXPECT_TRUE(data().InvoiceSubjectsQry->Locate(u"Name"_s, u"חשמל"_s));
    EXPECT_EQ(data().InvoiceSubjectsQry->RecordCount(), 3);
}

TEST_F(BudgetScreensTest, CaptionsInOtherLanguages)
{
    Lang = 2;
    IsRightToLeft = false;
    QApplication::setLayoutDirection(Qt::LeftToRight);
    auto& clauses = screen<TBudgetClausesPerUserFrm>(u"TBudgetClausesPerUserFrm"_s);
    EXPECT_EQ(clauses.windowTitle(), u"budget Clauses"_s);
    EXPECT_EQ(clauses.gridModel()->headerData(0, Qt::Horizontal).toString(), u"Budget clause"_s);
    auto& subjects = screen<TInvoiceSubjectsFrm>(u"TInvoiceSubjectsFrm"_s);
    EXPECT_TRUE(subjects.windowTitle().isEmpty());
    EXPECT_EQ(subjects.layoutDirection(), Qt::LeftToRight);
    ASSERT_TRUE(subjects.DS1()->Locate(u"UserSerial"_s, 0));
    EXPECT_EQ(subjects.DS1()->FieldByName(u"Name"_s).asString(), u"Other"_s);
}
