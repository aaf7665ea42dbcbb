// The user sends the season's map file (KMZ) to the product's web service, which keeps it for
// the user and the current season.
#pragma once

#include "framework/forms/tvonefrm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TData;
class TFilenameEdit;

class TKMZuploadFrm final : public TTvOneFrm {
    Q_OBJECT
public:
    explicit TKMZuploadFrm(TData& data, QWidget* parent = nullptr);
    ~TKMZuploadFrm() override;

    TFilenameEdit* FileName() const { return m_fileName; }
    QLineEdit* Header() const { return m_header; }
    QLineEdit* Remarks() const { return m_remarks; }
    QPushButton* btnTransmit() const { return m_btnTransmit; }

    // Sends the file; the edits are cleared once the service has it, and kept when it refuses.
    void btnTransmitClick();

private:
    TData& m_data;
    TFilenameEdit* m_fileName;
    QLineEdit* m_header;
    QLineEdit* m_remarks;
    QPushButton* m_btnTransmit;
};

extern TKMZuploadFrm* KMZuploadFrm;
