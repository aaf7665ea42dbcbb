// The grower names, renames and deletes his spray protocols: the older ones from the main
// window, his own protocols of the newer system from the materials screen.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class TData;

class TProtocolsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    ~TProtocolsFrm() override;
    // The list of one marketer code: 0 the older protocols, -999 the newer system's.
    static TProtocolsFrm* CreateForMarketer(QWidget* AOwner, int MarketerCode);

    // Sent as @PMarketer when a protocol is inserted.
    int MarketerCode = 0;

    void btnRetryClick() override;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    TProtocolsFrm(TData& data, int marketerCode, QWidget* parent);

    TData& m_data;
};

extern TProtocolsFrm* ProtocolsFrm;
