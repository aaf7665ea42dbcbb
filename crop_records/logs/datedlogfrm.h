// What the dated logs share (complaints, tools, first aid, rodent control): one grid of the rows
// from the day of the date field on, an empty field counting as today; a new row's key drawn
// per account; and a row's worker chosen among the active workers.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QDate>

class QLabel;
class QLineEdit;
class TData;

class TDatedLogFrm : public TTvBasicGridFrm {
    Q_OBJECT
public:
    ~TDatedLogFrm() override;

    QLabel* Label18() const { return m_label18; }
    QLineEdit* DateRange() const { return m_dateRange; }
    // The day the list shows rows from: the date field's, today when it is empty.
    QDate listDate() const;
    void setListDate(const QDate& date);

    // Posts a pending edit, then reads the rows from the date field's day again.
    void btnRetryClick() override;
    // The date picker of the base, then the worker picker on LuWorker.
    void dbGrid1EditButtonClick() override;
    // The date field becomes today on the logs that ask for it.
    void FormActivate();

protected:
    struct TLogSpec {
        QString selectProcedure;
        QString serialTable;             // the key generator's table of the rows
        int dateLabelTag = 1281;         // the date label in other languages
        bool todayOnActivation = false;
        bool workers = false;            // the rows name a worker, shown as LuWorker
    };
    TDatedLogFrm(TData& data, const QString& componentName, const TLogSpec& spec, QWidget* parent);

    TData& data() const { return m_data; }
    // The row's fields: UserCode, UserSerial and ADate, and the worker's when the log has one.
    TTvADODataSet& rows() { return Qry1(); }

    void FormCreate() override;
    // A new row draws its key first; then the log's own insert or update.
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;
    virtual void writeLogRow(bool inserting) = 0;
    virtual void deleteLogRow() = 0;
    // A grid column titled by text `tag` (the third language keeps the Hebrew title); a date
    // column is typed dd/mm/yyyy.
    TGridColumn& addLogColumn(const QString& fieldName, int tag, int width);

    bool event(QEvent* event) override;

private:
    void dateRangeChange();

    TData& m_data;
    TLogSpec m_spec;
    QLabel* m_label18;
    QLineEdit* m_dateRange;
    QDate m_loadedDate;   // the day the rows on screen were read from
};
