// The right-to-left message box: the user reads a message beside an icon at the right margin
// and answers with one button per member of the set, captions in Hebrew whatever the language.
#pragma once

#include "../ui/questions.h"

#include <QDialog>
#include <memory>

class QCloseEvent;
class QKeyEvent;
class QPushButton;

class TMessageForm final : public QDialog {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* parent = nullptr);

    int helpContext() const { return m_helpContext; }
    void setHelpContext(int context) { m_helpContext = context; }
    QString helpFile() const { return m_helpFile; }
    void setHelpFile(const QString& file) { m_helpFile = file; }

    // Left edge at x when x >= 0, top at y when y >= 0; both negative: centred on the screen.
    void place(int x, int y);

    // Esc presses the cancel button, if the box has one.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend std::unique_ptr<TMessageForm> CreateBiDiMessageDialog(const QString&, TMsgDlgType,
                                                                 TMsgDlgButtons);
    QPushButton* m_cancelButton = nullptr;
    int m_helpContext = 0;
    QString m_helpFile;
};

int BiDiMessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx);
int BiDiMessageDlgPosHelp(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                          int helpCtx, int x, int y, const QString& helpFile);
// The box for one message, centred, not shown; the caller frees it.
std::unique_ptr<TMessageForm> CreateBiDiMessageDialog(const QString& msg, TMsgDlgType dlgType,
                                                      TMsgDlgButtons buttons);
