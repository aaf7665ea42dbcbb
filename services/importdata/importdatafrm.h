// The user imports a marketer's entry notes, day by day over a range of dates, as delivery
// notes of the grower to that marketer.
#pragma once

#include "framework/forms/tvbasicfrm.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TImportDataFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    // A new window on the data module's connection for every call, shown non-modally by the
    // caller; it frees itself when closed.
    static TImportDataFrm* CreateForMarketer(QWidget* owner, int marketerCode);
    TImportDataFrm(TTvADOConnection& connection, int marketerCode, QWidget* parent = nullptr);

    const int MarketerCode;

    // The import of every day from FromDate to ToDate; an error ends it at that day.
    void btnCommitClick();
    void btnRollBackClick();

private:
    void FormCreate();
    void importRange();
    void importDay(const QDate& day, const QString& webPassword);

    QLabel* m_lblMarketer;
    QLabel* m_lblCurDate;
    QDateEdit* m_fromDate;
    QDateEdit* m_toDate;
    QPushButton* m_btnCommit;
    QPushButton* m_btnRollBack;
    QPlainTextEdit* m_explanation;
};
