// The confirmation the user prints after an export: the business, the range, where the files
// were saved, the count of each kind of record in the data file, and the program that made them.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/reports/tvbasicrptfrm.h"

class TData;

class TExportDataRFrm final : public TTvBasicRptFrm {
    Q_OBJECT
public:
    // The business's number and name are the logged-in user's profile's.
    explicit TExportDataRFrm(TData& data, QWidget* parent = nullptr);
    ~TExportDataRFrm() override;

    // "SP_IncomeTax_CreateDataR;1": the account's last run.
    TTvADODataSet RunQry;
    // "SP_IncomeTax_INISumRecords_Select_View;1": a row for each kind of record written.
    TTvADODataSet Qry1;
    QString lblVatNo;
    QString lblUserName;

protected:
    // Shown on its own (the screen tour), it previews its report.
    void showEvent(QShowEvent* event) override;

private:
    void defineBands();
    QString run(const QString& fieldName) const;
};
