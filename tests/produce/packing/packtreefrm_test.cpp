// A delivery-note line's packing items, shown as the note window shows them: a line without rows
// takes a first row of its own, picked from the packing inputs, and then no more; its row is
// edited and deleted through the rows' procedures.
#include "packingfixture.h"

#include "framework/db/datasetmodel.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {
class PackTreeFrmTest : public PackingTest {};
} // namespace

TEST_F(PackTreeFrmTest, ALineWithoutRowsTakesOneOfItsOwnAndThenNoMore)
{
    const int line = addNoteLine();
    auto* frm = new TPackTreeFrm(data());
    QString title, product, listTitle;
    m_questions.dialogHandler = [&](QDialog& dialog) {
        if (dialog.findChild<TPackTreeFrm*>() != frm) {
            // The packing items list: the punnet.
            listTitle = dialog.windowTitle();
            EXPECT_TRUE(List1Frm->DS1()->Locate(u"UserSerial"_s, 19));
            return int(QDialog::Accepted);
        }
        title = frm->windowTitle();
        product = frm->lblProduct()->text();
        TTvADODataSet& rows = frm->Qry1();
        QTableView& grid = *frm->dbGrid1();
        EXPECT_TRUE(rows.IsEmpty());
        QTest::keyClick(&grid, Qt::Key_Insert);
        EXPECT_EQ(rows.State(), dsInsert);
        EXPECT_EQ(rows.FieldByName(u"TreeSource"_s).asInteger(), 2);
        EXPECT_EQ(rows.FieldByName(u"MasterSerial"_s).asInteger(), line);
        grid.setCurrentIndex(frm->gridModel()->index(rows.currentIndex(), frm->gridModel()->columnOf(u"LuBox"_s)));
        QTest::keyClick(&grid, Qt::Key_Return);
        rows.FieldByName(u"AmountPerBox"_s).setValue(20);
        m_calls.clear();
        rows.Post();

        // A row of the line's own is current: no second one comes in.
        QTest::keyClick(&grid, Qt::Key_Insert);
        EXPECT_EQ(rows.State(), dsBrowse);
        EXPECT_EQ(rows.RecordCount(), 1);

        rows.Edit();
        rows.FieldByName(u"AmountPerBox"_s).setValue(24);
        rows.Post();
        m_questions.answer(mrYes);
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_TRUE(rows.IsEmpty());
        return int(QDialog::Accepted);
    };
    frm->ShowForLine(line, u"עגבניות שרי - ארגז 5 ק\"ג"_s);
    EXPECT_EQ(title, LangText(1648));
    EXPECT_EQ(product, u"עגבניות שרי - ארגז 5 ק\"ג"_s);
    EXPECT_EQ(listTitle, LangText(1730));

    EXPECT_EQ(writes(), QStringList({u"SP53i_PackTree;1"_s, u"SP53u_PackTree;1"_s, u"SP53d_PackTree;1"_s}));
    const DbCallRecord insert = lastCall(u"SP53i_PackTree;1"_s);
    EXPECT_EQ(paramNames(insert), QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PMasterSerial"_s, u"@PBoxCode"_s,
                                               u"@PAmountPerBox"_s, u"@PAmountPerPallet"_s, u"@PItemTypeCode"_s,
                                               u"@PTreeSource"_s}));
    for (const auto& [name, value] : {std::pair{u"@PMasterSerial"_s, line}, {u"@PBoxCode"_s, 19},
                                      {u"@PAmountPerBox"_s, 20}, {u"@PItemTypeCode"_s, 0}, {u"@PTreeSource"_s, 2}})
        EXPECT_EQ(paramValue(insert, name), QVariant(value)) << qPrintable(name);
    EXPECT_GT(paramValue(insert, u"@PSerial"_s).toInt(), 15);   // after the demo trees' rows
    EXPECT_EQ(paramValue(lastCall(u"SP53u_PackTree;1"_s), u"@PAmountPerBox"_s), QVariant(24));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM PackTree WHERE UserCode = 5 AND TreeSource = 2"_s).toInt(), 0);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
