// The user records the day's pest and disease checks of a plot: when and where in the plot, who
// checked, the group and the pest, how widely it was found, the treatment recommended with the
// date of the next one; and copies a day's checks to other plots or another date.
#pragma once

#include "framework/forms/tvbasicfieldfrm.h"

#include <QTime>
#include <memory>

class QLabel;
class TData;

class TDiaryPetsMonitorFrm final : public TTvBasicFieldFrm {
    Q_OBJECT
public:
    explicit TDiaryPetsMonitorFrm(TData& data, QWidget* parent = nullptr);
    ~TDiaryPetsMonitorFrm() override;

    TTvADODataSet& SpreadListQry() const { return *m_spreadListQry; }
    TTvADODataSet& PestMonitorTypeQry() const { return *m_pestMonitorTypeQry; }
    QLabel* Label7() const { return m_label7; }

    // The pickers of the spread, the group and the pest; the base's date picker first.
    void dbGrid1EditButtonClick() override;
    // Copies the plot's checks of the screen's day to the plots and the date of the criteria dialog.
    void Label7Click();

    void InsertMonitorRecord();
    void UpdateMonitorRecord();
    void DeleteMonitorRecord();

protected:
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent& event) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void buildRows();
    void translate();
    void Qry1NewRecord(TDataSet& rows);
    void writeMonitorRecord(const QString& procedure);
    void pickPestName();
    // F2: the plot, the date and the grid in turn.
    void focusNextArea();

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_spreadListQry;
    std::unique_ptr<TTvADODataSet> m_pestMonitorTypeQry;
    QLabel* m_label7 = nullptr;

    // The last posted row's, for the next new row while the screen is open.
    QTime m_lastTime{0, 0};
    QString m_lastFieldUnit;
    QString m_lastPreformerName;
    int m_lastOpType = 0;
};

extern TDiaryPetsMonitorFrm* DiaryPetsMonitorFrm;
