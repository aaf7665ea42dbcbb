// The root of every screen: the reading direction, the per-user layout key, and the window's
// place, size and font restored on creation and stored on every close.
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include "../db/connection.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TTVBasicFrm : public QWidget {
    Q_OBJECT
public:
    // `componentName` is the form's name (its objectName); `designSize` the client size it is
    // designed at, kept when no layout is stored.
    TTVBasicFrm(TTvADOConnection& connection, const QString& componentName, QSize designSize = {500, 312},
                QWidget* parent = nullptr);
    ~TTVBasicFrm() override;

    int SecCode = 0;
    bool DestroyOnClose = false;
    QString ScreenName;

    TTvADOConnection& connection() const { return *m_connection; }

    // Runs the descendant's creation now; it runs by itself once, at the first showing.
    void ensureCreated();

    // Shows the screen modally (through the question seam) and gives its modal result; the
    // close handlers run after, as when a modal form closes.
    int ShowModal();
    // A button's result: ends the modal showing with it.
    void setModalResult(int modalResult);

protected:
    // The close handlers: a descendant's calls its ancestor's first. The action they leave
    // decides: free, hide, or stay open (caNone).
    virtual void FormClose(TCloseAction& action);
    virtual void FormDestroy();
    void closeEvent(QCloseEvent* event) override;
    // A descendant's creation (texts, columns, layouts), run once by ensureCreated.
    virtual void createScreen() {}
    bool created() const { return m_created; }
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    bool loggedOut() const;

    QPointer<TTvADOConnection> m_connection;
    bool m_created = false;
};
