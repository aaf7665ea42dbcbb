// The grower reads the documents that the marketers publish, by marketer and message type, and
// opens a file in the browser.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QList>
#include <memory>

class QComboBox;
class QLabel;
class QTabBar;
class ScreenRegistry;

class TFilesMessagesFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    // `marketersList` is the profile's comma list of the user's marketers.
    TFilesMessagesFrm(TTvADOConnection& connection, const QString& marketersList, QWidget* parent = nullptr);
    ~TFilesMessagesFrm() override;

    QComboBox* cmbMarketers() const { return m_cmbMarketers; }
    QTabBar* PagesTab() const { return m_pagesTab; }
    const QList<int>& typeCodes() const { return m_typeCodes; }

    void cmbMarketersChange();
    void PagesTabChange();
    void btnRetryClick() override;
    void dbGrid1EditButtonClick() override;
    // The address of a file in the users' files folder of the web-report host.
    static QUrl fileAddress(const QString& FileName);
    void OpenFile(const QString& FileName);

protected:
    void FormCreate() override;

private:
    void reopenMarketers();
    void openFiles();
    int chosenMarketer() const;

    QString m_marketersList;
    std::unique_ptr<TTvADODataSet> m_messagesTypesQry;
    QComboBox* m_cmbMarketers = nullptr;
    QLabel* m_lblMarketer = nullptr;
    QTabBar* m_pagesTab = nullptr;
    QList<int> m_typeCodes;
    bool m_filling = false;
};

// Registers the screen; it reads the user's marketers list from the profile when it is made.
void registerFilesMessagesScreen(ScreenRegistry& registry);
