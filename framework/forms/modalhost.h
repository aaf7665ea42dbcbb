// Shows a root screen modally. The question seam shows dialogs and a root screen is a plain
// window, so while it is modal the screen sits in a dialog of its own size.
#pragma once

#include <QDialog>
#include <QPointer>

class TTVBasicFrm;

class TModalHost final : public QDialog {
    Q_OBJECT
public:
    // Shows `form` modally through the seam and gives the modal result. However the showing
    // ends (the dialog's close box, Esc, a button's result, the screen closing itself), the
    // screen's close handlers decide first, and a screen they free is freed once it is out of
    // the dialog.
    static int ShowModal(TTVBasicFrm& form);
    // A button's modal result: ends the modal showing of `form` with it.
    static void setModalResult(TTVBasicFrm& form, int modalResult);

    // Esc and the close box give Cancel, as a modal form's do.
    void reject() override;
    // Ends the showing unless the screen's close handlers keep it open.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TModalHost(TTVBasicFrm& form, QWidget* parent);
    bool runCloseHandlers();

    QPointer<TTVBasicFrm> m_form;
    bool m_closing = false;   // the close handlers are running
    bool m_closed = false;    // ... and let the screen close
};
