// The standard question and warning dialog of the screens: the user reads a message and
// answers with one of up to three buttons, laid out right to left or left to right.
#pragma once

#include "../ui/questions.h"

#include <QDialog>
#include <array>

class QCloseEvent;
class QLabel;
class QPushButton;
class QShowEvent;

class TTvDialogFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TTvDialogFrm(QWidget* parent = nullptr);
    ~TTvDialogFrm() override;

    // Asks through the question seam; on screen the shared instance shows it. Gives the
    // modal result of the pressed button, 2 when closed by the title-bar close box.
    static int Execute(int lang, bool biDiMode, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                       const QString& text);

    // Rebuilds texts, buttons, results, icon, title and placement for one question,
    // without showing it.
    void prepare(const Question& question);

    // The dialog's own texts: Hebrew for language 1, English for 2 and 3.
    static QString buttonCaption(TMsgDlgBtn button, int lang);
    static QString title(TMsgDlgType dlgType, int lang);

    // The close box and Esc answer 2.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormClose(QCloseEvent* event);
    void FormDestroy();
    void placeButtons();

    std::array<QLabel*, 5> m_icons{};   // by TMsgDlgType
    QLabel* m_memo = nullptr;
    std::array<QPushButton*, 3> m_buttons{};
    std::array<int, 3> m_results{};
    std::array<QString, 3> m_captions;
    std::array<int, 3> m_members{};
    int m_buttonCount = 0;
    bool m_rightToLeft = true;
};

// The shared instance: kept hidden between calls, null only once destroyed.
extern TTvDialogFrm* TvDialogFrm;
// The shared instance, created on first need.
TTvDialogFrm& CreateTvDialogFrm();

// A Yes/No confirmation; anything but Yes ends the asking action with the silent abort.
void ConfirmOrAbort(const QString& text);
