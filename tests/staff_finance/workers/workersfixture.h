// The workers' screens on the demo grower's real local database: opened through the screen
// registry as the main window's commands open them, with every question answered by the test.
#pragma once

#include "staff_finance/register.h"
#include "staff_finance/workers/addclassfrm.h"
#include "staff_finance/workers/workersclassesfrm.h"
#include "staff_finance/workers/workersfrm.h"
#include "staff_finance/workers/workersgroupsfrm.h"
#include "framework/db/datasetmodel.h"
#include "support/growertest.h"

#include <QTableView>
#include <QTest>

class WorkersScreensTest : public GrowerTest {
protected:
    void SetUp() override
    {
        GrowerTest::SetUp();
        registerStaffFinanceScreens(ScreenRegistry::instance());
    }
    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{WorkersFrm, WorkersGroupsFrm, WorkersClassesFrm, AddClassFrm})
            delete w;
        GrowerTest::TearDown();
    }

    template <typename Screen>
    Screen& open(const QString& className)
    {
        auto* screen = qobject_cast<Screen*>(ScreenRegistry::instance().single(className, *data().Conn1));
        EXPECT_NE(screen, nullptr);
        screen->show();
        return *screen;
    }
    // The grid's current cell on a field of the current row.
    static void goToColumn(TTvBasicGridFrm& screen, const QString& fieldName)
    {
        const int column = screen.gridModel()->columnOf(fieldName);
        ASSERT_GE(column, 0) << qPrintable(fieldName);
        screen.dbGrid1()->setCurrentIndex(screen.gridModel()->index(screen.DS1()->currentIndex(), column));
    }
    static void pressEnter(TTvBasicGridFrm& screen) { QTest::keyClick(screen.dbGrid1(), Qt::Key_Return); }
    // The selection list answers OK on the row whose `field` is `value`.
    void chooseInList(const QString& field, const QVariant& value)
    {
        questions.dialogHandler = [field, value](QDialog& dialog) {
            auto& list = static_cast<TList1Frm&>(dialog);
            EXPECT_TRUE(list.DS1()->Locate(field, value)) << qPrintable(value.toString());
            return int(mrOk);
        };
    }

    ScriptedQuestions questions;
};
