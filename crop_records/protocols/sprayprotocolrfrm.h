// The grower prints a spray protocol: its owner's logo, name and last update, and per material
// and target the dose, units, waiting days and remarks, each target once over its materials.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/reports/tvbasicrptfrm.h"

class TData;

class TSprayProtocolRFrm final : public TTvBasicRptFrm {
    Q_OBJECT
public:
    explicit TSprayProtocolRFrm(TData& data, QWidget* parent = nullptr);
    ~TSprayProtocolRFrm() override;

    TTvADODataSet Qry1;
    TReportImage* QRImage1 = nullptr;

    // Reads the protocol's rows and its logo. Throws TDbError when either cannot be had, and
    // nothing is to be previewed then.
    void Open(int protocol);

private:
    void layOut();
    void Qry1AfterOpen();

    TData& m_data;
    // The target of the row printed last, over the whole report.
    QString m_lastPest;
    bool m_anyPest = false;
};

// The printout being previewed.
extern TSprayProtocolRFrm* SprayProtocolRFrm;

// The picture at a protocol's logo address, kept in the program's temporary folder under a name
// made of the address, and read from there on later prints. Only an http or https address of a
// picture is taken. Throws TDbError when the address is refused, the download fails or what came
// is no picture.
QString ProtocolLogoFile(const QString& logoUrl);
