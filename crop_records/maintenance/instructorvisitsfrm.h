// The grower records the visits of instructors and advisers day by day: who came, the plots
// surveyed, the general impression, and as lines the activities advised; or searches the visits
// of a range of dates.
#pragma once

#include "framework/forms/tvbasicmasterdetailfrm.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class TData;
class TDataSet;

// The visits' lookup of the grower's name, as the opener hands it its list.
class TLookupFieldLink final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* lookupDataSet READ lookupDataSet WRITE setLookupDataSet)
public:
    TLookupFieldLink(TDataSet& dataSet, const QString& fieldName, QObject* parent);
    QObject* lookupDataSet() const;
    void setLookupDataSet(QObject* list);

private:
    TDataSet& m_dataSet;
    QString m_fieldName;
};

class TInstructorVisitsFrm final : public TTvBasicMasterDetailFrm {
    Q_OBJECT
    // Set by the opener at every opening, read by every load.
    Q_PROPERTY(int UserCode MEMBER FUserCode)
    Q_PROPERTY(int AYear MEMBER FAYear)
    Q_PROPERTY(int MarketerCode MEMBER FMarketerCode)
    Q_PROPERTY(int Lang MEMBER FLang)
public:
    explicit TInstructorVisitsFrm(TData& data, QWidget* parent = nullptr);
    ~TInstructorVisitsFrm() override;

    int FUserCode = 0;
    int FAYear = 0;
    int FMarketerCode = 0;
    int FLang = 1;

    // Components, by the names the main window's command and tests use.
    TTvADODataSet& FieldsQry() const { return *m_fieldsQry; }
    QDateEdit* edtDate() const { return m_edtDate; }
    QLineEdit* edtFields() const { return m_edtFields; }
    QToolButton* SpeedButton1() const { return m_speedButton1; }
    QToolButton* SpeedButton2() const { return m_speedButton2; }

    // Published handlers.
    void btnRetryClick() override;
    void BtnSearchClick() override;
    void HQryAfterScroll() override;
    void HQryNewRecord();
    void DQryNewRecord();
    void DGridEditButtonClick() override;
    void edtFieldsDblClick();

    // The writes.
    void InsertVisit();
    void UpdateVisit();
    void DeleteVisit();
    void InsertVisitLine();
    void UpdateVisitLine();
    void DeleteVisitLine();

protected:
    void FormCreate() override;
    void writeHeader(TTvADODataSet& header, bool inserting) override;
    void removeHeader(TTvADODataSet& header) override;
    void writeLine(TTvADODataSet& line, bool inserting) override;
    void removeLine(TTvADODataSet& line) override;

private:
    void buildHeader();
    void buildLines();
    void buildDayPanel();
    // The day's visits: the header read anew by the day field's date.
    void loadDay();
    void loadLines();
    // The plots of the visit's season and user, read again only when those or the language change.
    void openFields();

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_fieldsQry;
    // The user, season and language the plots were read for.
    int m_fieldsUser = 0;
    int m_fieldsYear = 0;
    int m_fieldsLang = 0;

    QWidget* m_dayPanel = nullptr;
    QDateEdit* m_edtDate = nullptr;
    QToolButton* m_speedButton1 = nullptr;
    QToolButton* m_speedButton2 = nullptr;
    QLineEdit* m_edtFields = nullptr;
    QLineEdit* m_edtInstructorName = nullptr;
};

extern TInstructorVisitsFrm* InstructorVisitsFrm;
