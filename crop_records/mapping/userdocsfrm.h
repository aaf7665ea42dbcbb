// The user keeps documents and pictures on the product's web service: lists them, sends a new
// one with a subject and remarks, changes a file's subject, remarks and public flag, deletes a
// file and opens it in the browser.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QUrl>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TData;
class TFilenameEdit;

class TUserDocsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TUserDocsFrm(TData& data, QWidget* parent = nullptr);
    ~TUserDocsFrm() override;

    QLineEdit* Header() const { return m_header; }
    TFilenameEdit* FileName() const { return m_fileName; }
    QLineEdit* Remarks() const { return m_remarks; }
    QCheckBox* cbPublish() const { return m_cbPublish; }
    QPushButton* btnTransmit() const { return m_btnTransmit; }

    // The list as the service holds it, newest first. A failed call or an answer that cannot be
    // read leaves the list as it was.
    void LoadDocuments();
    // The current row's subject, remarks and public flag; and its removal at the service.
    void UpdateDocument();
    void DeleteDocument();
    void OpenDocument();
    // A stored file's address on the web host of the users' files.
    static QUrl DocumentAddress(const QString& fileName);
    void btnTransmitClick();
    void btnRetryClick() override;
    void dbGrid1EditButtonClick() override;

protected:
    void FormCreate() override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;

private:
    void buildUploadPanel();

    TData& m_data;
    QLineEdit* m_header = nullptr;
    TFilenameEdit* m_fileName = nullptr;
    QLineEdit* m_remarks = nullptr;
    QCheckBox* m_cbPublish = nullptr;
    QPushButton* m_btnTransmit = nullptr;
};

extern TUserDocsFrm* UserDocsFrm;
