// The grower tells a marketer how many pallets of each item it brings on a pick date: the
// packhouse's purchase orders for a Quorvane marketer, the grower's own forecast by variety for
// any other.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QDate>
#include <memory>

class TData;
class TDayPanel;

class TGrowerOrders1Frm final : public TTvBasicGridFrm {
    Q_OBJECT
    // The main window's forecast commands set both at every show: the list, the column set and
    // the service calls follow the last command's marketer.
    Q_PROPERTY(int MarketerCode READ marketerCode WRITE setMarketerCode)
    Q_PROPERTY(bool UseQuorvane READ useQuorvane WRITE setUseQuorvane)
public:
    // The one window on the data module, made when the global instance is empty.
    static TGrowerOrders1Frm* CreateForMarketer(QWidget* AOwner, bool UseQuorvane, int MarketerCode);
    TGrowerOrders1Frm(TData& data, bool useQuorvane, int marketerCode, QWidget* parent = nullptr);
    ~TGrowerOrders1Frm() override;

    using TTvBasicGridFrm::Qry1;

    int marketerCode() const { return m_marketerCode; }
    bool useQuorvane() const { return m_useQuorvane; }
    // A pending edit is written for the marketer it was typed for; the window then reads the day
    // again for the new one, once both settings of a command are in.
    void setMarketerCode(int code);
    void setUseQuorvane(bool on);

    // The pallets of the current row as they were when it became current.
    double OldPallets = 0;

    // The pick date (`PickDate`) between the day buttons.
    TDayPanel& dayPanel() const { return *m_dayPanel; }
    TTvADOStoredProc& SPUpdateOrders() { return *m_spUpdateOrders; }
    // The pick date whose lines are shown.
    QDate pickDate() const;

    // Handlers.
    void PickDateChange(const QDate& date);
    void Qry1BeforeInsert();
    void Qry1BeforeEdit();
    void Qry1AfterScroll();
    void Qry1AfterPost();

    // The service's operations as the screen calls them.
    void LoadQuorvaneOrders(const QString& PID, int CompanyCode, const QDate& Date, int SystemCode);
    void CheckQuorvaneDayStatus(const QString& PID, int CompanyCode, int SystemCode, const QDate& Date, QString& Stat);
    void AddQuorvaneOrder(const QString& PID, int CompanyCode, int SystemCode, const QString& SUPNAME,
                          const QDate& Date, const QString& PARTNAME, float Pallets, const QString& Remarks);

protected:
    void FormCreate() override;
    void createScreen() override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void declareRows();
    void applyColumnSet();
    void writePendingEdit();
    void scheduleReload();
    void postOwnForecast(TTvADODataSet& rows);
    void postQuorvaneOrder(TTvADODataSet& rows);

    TData& m_data;
    bool m_useQuorvane;
    int m_marketerCode;
    bool m_nearDateWarned = false;
    bool m_reloadPending = false;
    bool m_forecastRefused = false;   // the last post's own forecast was not accepted
    TDayPanel* m_dayPanel = nullptr;
    std::unique_ptr<TTvADOStoredProc> m_spUpdateOrders;
};

// The one window, while it is open.
extern TGrowerOrders1Frm* GrowerOrders1Frm;
