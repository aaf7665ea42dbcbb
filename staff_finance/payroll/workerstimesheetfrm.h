// The office keeps one worker's month of days: up to three work intervals a day, a Saturday or
// holiday mark, the hours of a full day, and the regular and extra hours that the database
// splits the day into after each save. The month is read and saved whole, never in part.
#pragma once

#include "payrollmonth.h"

#include "framework/forms/tvbasicgridfrm.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QTime>
#include <array>

class QDateTimeEdit;
class QLabel;
class QToolButton;
class TData;
class TWorkersSeleryFrm;

class TWorkersTimeSheetFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    // The sheet of the hub's current worker and month; the month loads when the screen is made.
    TWorkersTimeSheetFrm(TData& data, TWorkersSeleryFrm& hub, QWidget* parent = nullptr);
    ~TWorkersTimeSheetFrm() override;

    // The day a new row follows: 0 after a load, the day of the row posted last, raised to the
    // highest day the cursor has stood on. The opener may set it.
    int LastDay = 0;
    // The times of day of the row posted last, s1 to e3; an invalid time stands for one unset.
    std::array<QTime, 6> LastTimes{};
    bool Loading = false;
    bool ReadingXml = false;
    bool KeepOpen = false;
    bool SettingHoliday = false;

    // The month's days, for the clock import too: located by "ADay;VornNo;VornPayingNo".
    using TTvBasicGridFrm::Qry1;
    QDateTimeEdit* edtDate() const { return m_edtDate; }
    QLabel* Label1() const { return m_label1; }
    QLabel* lblWorker() const { return m_lblWorker; }
    QLabel* lblReadOnly() const { return m_lblReadOnly; }
    // The month was not read whole: nothing can change, and nothing is saved over the stored month.
    bool readOnlySheet() const { return m_readOnlySheet; }

    // The embedded database keeps the month itself; a hosted account's goes through the web
    // service. A test of the service points an embedded account's sheet at the service.
    void setSheetsFromService(bool fromService) { m_fromService = fromService; }

    void LoadMonth();
    void ReadSheetXml(const QString& xml);
    void CalcTotalHoursPerMonth();
    // Appends a day from outside (the clock import) with the new-row defaults; the caller sets
    // its own day, so the default day past the month's end does not refuse it.
    void AppendOutsideDay();

    void btnCommitClick();
    void Label1Click();
    void btnRetryClick() override;
    void btnRollBackClick();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool FormKeyDown(QKeyEvent& event) override;
    bool dbGrid1KeyDown(QKeyEvent& event) override;
    bool beforePost(TTvADODataSet& rows) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void buildFields();
    void buildControls();
    void Qry1NewRecord();
    void Qry1ADayChange();
    void Qry1HolidayChange();
    void Qry1s1Change(TField& field);
    void Qry1BeforePost();
    void Qry1AfterPost();
    void Qry1AfterScroll();
    void Qry1AfterDelete();
    void Qry1CalcFields();
    void dbGrid1ColEnter();
    void edtDateChange();
    void loadEdtDate();
    // Posts, moves empty first intervals, sends the month and accepts it; the save of the
    // button, the summary link, the refresh and the close.
    void saveMonth();
    void moveEmptyIntervals();
    QString sheetXml();
    void showPending();
    void setReadOnlySheet(bool readOnly);
    void refuseWhenReadOnly() const;
    void moveToNextColumn();
    // The row's date from AYear, AMonth and ADay; refused when they make no day.
    QDate rowDate() const;
    // The hub's worker's group hours of a full day, by the weekday of the date, as a duration.
    QDateTime fullDayHours(const QDate& date, bool saturdayCounts) const;

    TData& m_data;
    QPointer<TWorkersSeleryFrm> m_hub;
    // The sheet's month and worker, as the hub had them at the load.
    TPayrollMonth m_month;
    int m_workerCode = 0;
    QVariant m_vornNo;
    int m_groupCode = 0;
    bool m_fromService = false;
    bool m_readOnlySheet = false;
    bool m_outsideDay = false;   // a day from outside is being added
    bool m_keepUnset = false;    // the program writes times: an unset one stays unset
    bool m_discard = false;      // closing by Cancel, without saving
    QAbstractItemView::EditTriggers m_typedTriggers;
    QDateTimeEdit* m_edtDate;
    QToolButton* m_btnClearDate;
    QToolButton* m_btnToday;
    QWidget* m_dateBox;
    QString m_dateField;   // the time the date editor edits; empty while hidden
    QLabel* m_label1;
    QLabel* m_lblWorker;
    QLabel* m_lblReadOnly;
};

extern TWorkersTimeSheetFrm* WorkersTimeSheetFrm;
