// The bank screens on the demo grower's real local database: its two accounts ("חשבון המשק" 1,
// the first by name, and "חשבון ספקים" 2), its suppliers and clients, and every question and
// picker answered by the test.
#pragma once

#include "../financefixture.h"

#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/pickers/list1frm.h"
#include "framework/ui/lookupcombo.h"
#include "support/listpick.h"
#include "support/testseams.h"

#include <QTableView>
#include <QTest>

class BankTest : public FinanceTest {
protected:
    // The user turns to another language and connects again, as the options form has it done.
    void connectIn(int language)
    {
        Lang = language;
        IsRightToLeft = language != 2;
        QApplication::setLayoutDirection(language == 2 ? Qt::LeftToRight : Qt::RightToLeft);
        data().Conn1->Close();
        m_frm.buttonDown = true;
        data().Conn1->Open();
    }

    TBankAccountFrm& accounts() { return screen<TBankAccountFrm>(QStringLiteral("TBankAccountFrm")); }
    TBankDiaryFrm& diary() { return screen<TBankDiaryFrm>(QStringLiteral("TBankDiaryFrm")); }

    // Puts the grid's cursor on a column of its current row.
    static void selectColumn(TTvBasicGridFrm& frm, const QString& fieldName)
    {
        TDataSetModel& model = *frm.gridModel();
        frm.dbGrid1()->setCurrentIndex(model.index(model.dataSet()->currentIndex(), model.columnOf(fieldName)));
    }
    // Enter on a column of the current row: its picker or toggle.
    static void pressEnterOn(TTvBasicGridFrm& frm, const QString& fieldName)
    {
        selectColumn(frm, fieldName);
        QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    }
    static QModelIndex cell(TTvBasicGridFrm& frm, const QString& fieldName)
    {
        TDataSetModel& model = *frm.gridModel();
        return model.index(model.dataSet()->currentIndex(), model.columnOf(fieldName));
    }
    // The column titles as the grid shows them.
    static QStringList titles(TTvBasicGridFrm& frm)
    {
        QStringList shown;
        for (int c = 0; c < frm.gridModel()->columnCount(); ++c)
            shown << frm.gridModel()->headerData(c, Qt::Horizontal).toString();
        return shown;
    }
    // Posts the row; the refusal's text, empty when it was written.
    static QString postRefusal(TDataSet& rows)
    {
        try {
            rows.Post();
        } catch (const TDbError& e) {
            return e.text();
        }
        return {};
    }
    // The selection list answers OK on the row of `pick` in `keyField`, and tells what it offered.
    void pickFromList(const QString& keyField, int pick, QStringList* offered = nullptr, QString* title = nullptr)
    {
        answerList(questions, keyField, pick, offered, title);
    }
    // A line of the account written straight to the database.
    void addLine(int account, int serial, double money, const QDate& valueDate, int source = 1, int payer = 1)
    {
        sql(QStringLiteral("INSERT INTO BankDiary (UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, "
                           "SupplierCode, PaymentMethodCode, ADate, ValueDate) VALUES (5, %1, %2, %3, %4, %5, 3, "
                           "'%6 00:00:00', '%6 00:00:00')")
                .arg(serial).arg(account).arg(money).arg(source).arg(payer).arg(valueDate.toString(Qt::ISODate)));
    }

    ScriptedQuestions questions;
};
