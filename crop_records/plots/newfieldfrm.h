// The user records a new plot's land and environmental risks before it is taken into use:
// previous use, climate, soil and water tests, neighbours' spray and pest hazards, waste
// sites and the adviser; one record per land block and season, naming its plots.
#pragma once

#include "framework/forms/tvonefrm.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TData;
class TDBNavigator;
class TTvADODataSet;

class TNewFieldFrm final : public TTvOneFrm {
    Q_OBJECT
public:
    explicit TNewFieldFrm(TData& data, QWidget* parent = nullptr);
    ~TNewFieldFrm() override;

    TTvADODataSet& Qry1() const { return *m_qry1; }
    TDBNavigator* Nav1() const { return m_nav1; }
    QLineEdit* edtFields() const { return m_edtFields; }
    QPushButton* btnCommit() const { return m_btnCommit; }
    QPushButton* btnRollBack() const { return m_btnRollBack; }

    // The season's records, read again for the user and season of the login.
    void ReopenList();
    // From a plot card: the record that lists the plot number, or a new one, shown modally.
    int OpenForField(const QString& fieldNo);
    // The plots of the record, ticked in the check-list picker; "All fields" takes every plot.
    void ChooseFields();
    void btnCommitClick();
    void btnRollBackClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildFields();
    void translate();

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_qry1;
    TDBNavigator* m_nav1;
    QLineEdit* m_edtFields;
    QPushButton* m_btnCommit;
    QPushButton* m_btnRollBack;
    QList<QLabel*> m_labels;
    bool m_keepPosition = false;
};

extern TNewFieldFrm* NewFieldFrm;

// Moves `records` to the first record whose comma list `Fields` holds `fieldNo` as a whole
// item; false, and the first record current, when none does.
bool LocateRecordOfField(TDataSet& records, const QString& fieldNo);
