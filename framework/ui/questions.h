// The one seam every modal question, message and dialog passes through, so tests can answer
// them without a modal loop.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QDialog;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
    mbYes = 0x1, mbNo = 0x2, mbOK = 0x4, mbCancel = 0x8, mbAbort = 0x10, mbRetry = 0x20,
    mbIgnore = 0x40, mbAll = 0x80, mbNoToAll = 0x100, mbYesToAll = 0x200, mbHelp = 0x400,
};
using TMsgDlgButtons = int;

enum TModalResult {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
    mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

// Which of the system's two message dialogs shows a question on screen.
enum class QuestionBox { TvDialog, MessageForm };

struct Question {
    TMsgDlgType type = mtConfirmation;
    QString text;
    TMsgDlgButtons buttons = mbYes | mbNo;
    int defaultButton = 0;   // a TMsgDlgBtn, 0 for the first
    QString caption;         // empty: the dialog's title for the type
    QuestionBox box = QuestionBox::TvDialog;
    int language = 0;                 // TvDialog: 0 takes the current Lang
    std::optional<bool> rightToLeft;  // TvDialog: unset takes IsRightToLeft
    int helpContext = 0;              // MessageForm only, as are the help file and position
    QString helpFile;
    int x = -1;                       // left edge; negative keeps it centred
    int y = -1;                       // top; negative keeps it centred
};

class QuestionSeam {
public:
    virtual ~QuestionSeam() = default;
    // A message box; gives the TModalResult of the button chosen.
    virtual int ask(const Question& question) = 0;
    // The platform's error box.
    virtual void showError(const QString& text, const QString& details = {}) = 0;
    // Every modal dialog of the program is shown through here.
    virtual int execDialog(QDialog& dialog) = 0;
};

// The seam in force: message boxes on screen unless a test installed its own.
QuestionSeam& questions();
// Installs a seam (not owned); nullptr restores the default one.
void setQuestions(QuestionSeam* seam);
// Replaces the default (on-screen) seam; test programs install one that never shows anything.
void setDefaultQuestions(QuestionSeam* seam);

// Runs an action at an event boundary: a silent abort ends it quietly, any other error is
// shown in the error box. Gives false when the action did not finish.
bool runGuarded(const std::function<void()>& action);

// The platform's plain message box: the message form with only OK.
void ShowMessage(const QString& text);
// A message box of the type with the buttons in the system's dialog; gives the TModalResult of
// the button chosen.
int tell(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons = mbOK);
