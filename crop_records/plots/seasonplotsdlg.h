// The user chooses plots of another season to bring into the current one: the season in
// cmbYear, its active plots ticked in a list.
#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TData;
class TTvADOConnection;
class TTvADODataSet;

class TSeasonPlotsDlg final : public QDialog {
    Q_OBJECT
public:
    TSeasonPlotsDlg(TTvADOConnection& connection, TData& data, QWidget* parent = nullptr);
    ~TSeasonPlotsDlg() override;

    // Modal through the question seam: mrOk or mrCancel.
    int ShowModal();

    // After OK: the ticked plots' codes joined by commas (empty when none), and their season.
    QString FieldsCodes() const;
    int year() const;

    QComboBox* cmbYear() const { return m_cmbYear; }
    QListWidget* lstFields() const { return m_lstFields; }
    QPushButton* btnCommit() const { return m_btnCommit; }
    QPushButton* btnRollBack() const { return m_btnRollBack; }

    void cmbYearChange();

private:
    TTvADOConnection& m_connection;
    QComboBox* m_cmbYear;
    QLabel* m_lblYear;
    QListWidget* m_lstFields;
    QPushButton* m_btnCommit;
    QPushButton* m_btnRollBack;
    std::unique_ptr<TTvADODataSet> m_plots;
};
