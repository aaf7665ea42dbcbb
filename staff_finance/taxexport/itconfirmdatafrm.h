// After an export the user sees its documents by type: how many of each and their money total,
// and prints the list.
#pragma once

#include "framework/forms/tvbasiccxgridfrm.h"

#include <memory>

class TTvADODataSet;

class TITConfirmDataFrm final : public TTvBasicCXGridFrm {
    Q_OBJECT
public:
    explicit TITConfirmDataFrm(TTvADOConnection& connection, QWidget* parent = nullptr);
    ~TITConfirmDataFrm() override;

    TTvADODataSet& Qry1() { return *m_qry1; }

    // The summary read again from the server, as each press of the export tab's button asks.
    Q_INVOKABLE void ReopenData();
    void PrintBtnClick();

protected:
    void FormCreate() override;

private:
    std::unique_ptr<TTvADODataSet> m_qry1;
};

extern TITConfirmDataFrm* ITConfirmDataFrm;
