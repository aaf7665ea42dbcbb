// The grower reads the crates the pickers' cards recorded, in one of six cuts over a date range
// and a choice of workers, as a grid or as a chart of crates per worker, and binds the readings
// of cards that reached their worker only after the readings came in.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QDate>
#include <optional>

class QChartView;
class QLabel;
class QPushButton;
class QTabBar;

class TWorkersPowerFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TWorkersPowerFrm(TTvADOConnection& connection, QWidget* parent = nullptr);
    ~TWorkersPowerFrm() override;

    // The cut texts in the order of their types, 1 to 6.
    static QStringList cutTexts();
    // The name the criteria dialog keeps for the screen that last filled its operation types.
    static const QString kCallerName;

    QLabel* Label1() const { return m_label1; }
    QLabel* lblDesc() const { return m_lblDesc; }
    QPushButton* JvXPButton1() const { return m_jvXPButton1; }
    QPushButton* JvXPButton2() const { return m_jvXPButton2; }
    QTabBar* PagesTab() const;
    QChartView* cxGrid1() const { return m_cxGrid1; }

    void JvXPButton1Click();
    void JvXPButton2Click();
    void btnRetryClick() override;
    void PagesTabChange();
    void PrintBtnClick();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    // What a reading of the list is asked for.
    struct Cut {
        int type = 1;
        QDate from;
        QDate to;
        QString workers;
    };
    Cut currentCut() const;
    void setParams(const Cut& cut);
    void openCut(const Cut& cut);
    void describe(const Cut& cut);
    void Qry1BeforeOpen();
    void Qry1AfterOpen();
    bool chartShown() const;
    void fillChart();
    void fitWorkerNames();

    std::optional<Cut> m_lastCut;
    QLabel* m_label1;
    QLabel* m_lblDesc;
    QPushButton* m_jvXPButton1;
    QPushButton* m_jvXPButton2;
    QChartView* m_cxGrid1;
};

extern TWorkersPowerFrm* WorkersPowerFrm;
