// The root of every screen: the reading direction, the per-user layout key, and the window's
// place, size and font restored on creation and stored on every close.
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include "../db/connection.h"

#include <exception>

class QAbstractButton;
class QKeyEvent;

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

    // Runs the descendant's creation now; it runs by itself once, at the first showing. Its
    // error is thrown, here and at every later call: a screen whose creation failed never
    // shows, and one that is freed on close is freed at once.
    void ensureCreated();
    void setVisible(bool visible) override;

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

    // Key preview: previewKey sees each key pressed in any control of the screen once, before
    // the control; true ends the key's handling there.
    void setKeyPreview(bool on);
    virtual bool previewKey(QKeyEvent& event);
    // Enter clicks the default button and Esc the cancel button when the focused control
    // leaves the key alone, as in a dialog.
    void setDefaultButton(QAbstractButton* button);
    void setCancelButton(QAbstractButton* button);
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class TKeyPreview;
    void FormCreate();
    bool loggedOut() const;
    // The frame's corner and the client size that the close stores.
    QRect placeToStore() const;
    bool previewKeyPress(QObject* watched, QEvent* event);

    QPointer<TTvADOConnection> m_connection;
    bool m_created = false;
    std::exception_ptr m_creationError;
    QObject* m_keyPreview = nullptr;   // the application's filter while the preview is on
    // A key a control ignores goes on to its parents: it is previewed once.
    const QEvent* m_previewedKey = nullptr;
    quint64 m_previewedTime = 0;
    int m_previewedCode = 0;
    QPointer<QAbstractButton> m_defaultButton;
    QPointer<QAbstractButton> m_cancelButton;
    QRect m_shownPlace;   // where the window stood when it was last hidden
};
