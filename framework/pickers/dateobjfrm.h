// The user picks a date on a month calendar; the grid bases open it for date columns.
#pragma once

#include "../forms/tvbasicfrm.h"

#include <QDate>
#include <QDateTime>

class QCalendarWidget;
class QFrame;
class QPushButton;

class TDateObjFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TDateObjFrm(TTvADOConnection& connection, QWidget* parent = nullptr);
    ~TDateObjFrm() override;

    // The shared instance, made on first use and hidden, not freed, when closed.
    static TDateObjFrm& instance(TTvADOConnection& connection);

    // Modal: gives mrOk or mrCancel. The calendar keeps its date between uses.
    int ShowModal();

    // The picked date: the calendar's day with no time part, as a date column holds it.
    QDateTime date() const;
    void setDate(const QDate& date);

    QCalendarWidget* MonthCalendar1() const { return m_monthCalendar1; }
    QFrame* Panel2() const { return m_panel2; }
    QPushButton* BtnOk() const { return m_btnOk; }
    QPushButton* BtnCancel() const { return m_btnCancel; }

    void BtnOkClick();
    void BtnCancelClick();

protected:
    void FormClose(TCloseAction& action) override;
    void FormDestroy() override;

private:
    QCalendarWidget* m_monthCalendar1;
    QFrame* m_panel2;
    QPushButton* m_btnOk;
    QPushButton* m_btnCancel;
};

extern TDateObjFrm* DateObjFrm;
