// Shows a root screen modally. The question seam shows dialogs and a root screen is a plain
// window, so while it is modal the screen sits in a dialog of its own size.
#pragma once

#include <QDialog>

class TTVBasicFrm;

class TModalHost final : public QDialog {
    Q_OBJECT
public:
    // Shows `form` modally through the seam and gives the modal result; the form's close
    // handler runs afterwards, as it does when a modal form closes.
    static int ShowModal(TTVBasicFrm& form);
    // A button's modal result: ends the modal showing of `form` with it.
    static void setModalResult(TTVBasicFrm& form, int modalResult);

    // Esc and the close box give Cancel, as a modal form's do.
    void reject() override;

private:
    explicit TModalHost(QWidget* parent);
};
