// The demo grower logged in on the real local database, with the screens of pest checks, tests
// and the dated logs, driven through their grids; pickers answered through the question seam.
#pragma once

#include "crop_records/logs/complaintsfrm.h"
#include "crop_records/logs/plasterdistfrm.h"
#include "crop_records/logs/rodentcontrolfrm.h"
#include "crop_records/logs/toolsdistfrm.h"
#include "crop_records/monitoring/diarygroundcheckfrm.h"
#include "crop_records/monitoring/diarypetsmonitorfrm.h"
#include "framework/db/datasetmodel.h"
#include "framework/pickers/rangefrm.h"
#include "support/growertest.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

class MonitoringTest : public GrowerTest {
protected:
    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{DiaryPetsMonitorFrm, DiaryGroundCheckFrm, ComplaintsFrm,
                                                          ToolsDistFrm, PlasterDistFrm, RodentControlFrm, RangeFrm})
            delete w;
        GrowerTest::TearDown();
    }

    int plotCode(const QString& fieldNo)
    {
        return scalar(QStringLiteral("SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '%1'").arg(fieldNo)).toInt();
    }
    // The screen shown with the plot list on that plot.
    template <typename Screen>
    Screen& showOnPlot(const QString& fieldNo)
    {
        EXPECT_TRUE(data().FieldsQry->Locate(QStringLiteral("FieldNo"), fieldNo));
        return show<Screen>();
    }
    template <typename Screen>
    Screen& show()
    {
        auto* screen = new Screen(data());
        screen->show();
        return *screen;
    }

    static int columnOf(TTvBasicGridFrm& frm, const QString& field) { return frm.gridModel()->columnOf(field); }
    // Enter on a cell of the current row, as the user presses it.
    static void enterOn(TTvBasicGridFrm& frm, const QString& field)
    {
        QTableView* grid = frm.dbGrid1();
        const int row = std::max(frm.DS1()->currentIndex(), 0);
        grid->setFocus();
        grid->setCurrentIndex(frm.gridModel()->index(row, columnOf(frm, field)));
        QTest::keyClick(grid, Qt::Key_Return);
    }
    static QStringList titles(TTvBasicGridFrm& frm)
    {
        QStringList out;
        for (int c = 0; c < frm.gridModel()->columnCount(); ++c)
            out << frm.gridModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return out;
    }
    // The selection list's rows as the picker offers them, and the one chosen (none: cancel).
    void answerList(QStringList& offered, const QString& field, const QVariant& choose)
    {
        m_questions.dialogHandler = [&offered, field, choose](QDialog& dialog) {
            TDataSet& rows = *List1Frm->DS1();
            for (int i = 0; i < rows.RecordCount(); ++i)
                offered << rows.FieldByName(field).valueAtRow(rows.storeRowAt(i)).toString();
            if (!choose.isValid() || !rows.Locate(field, choose))
                return int(mrCancel);
            List1Frm->JvXPButton1()->click();
            return dialog.result();
        };
    }

    ScriptedQuestions m_questions;
};
