/*
 * Carries message boxes, error boxes and modal dialogs to the seam in force: the installed one,
 * else the default, else the on-screen one. ShowMessage and tell only fill in a Question and hand
 * it to ask, while runGuarded turns exceptions into error boxes by the same route. The on-screen
 * seam builds one of two dialogs from the question and runs it modally.
 */
#include "questions.h"
#include "../db/dberror.h"
#include "../dialogs/bidimessagedlg.h"
#include "../dialogs/tvdialogfrm.h"
#include "../session/globals.h"
#include "../texts/langstrings.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
struct ScreenQuestions final : QuestionSeam {
    int ask(const Question& q) override
    {
        if (q.box == QuestionBox::MessageForm) {
            const auto form = CreateBiDiMessageDialog(q.text, q.type, q.buttons);
            form->setHelpContext(q.helpContext);
            form->setHelpFile(q.helpFile);
            form->place(q.x, q.y);
            // An empty caption leaves the title the form was created with.
            if (!q.caption.isEmpty())
                form->setWindowTitle(q.caption);
            return execDialog(*form);
        }
        TTvDialogFrm& dialog = CreateTvDialogFrm();
        dialog.prepare(q);
        return execDialog(dialog);
    }

    void showError(const QString& text, const QString& details) override
    {
        // The program's own title and the user's language, in the language's direction.
        const int lang = Lang < 1 ? 1 : Lang;
        // The title's number depends on the language: for language 2 it is 20000 + kTitleText.
        QMessageBox box(QMessageBox::Critical, LoadLangString(lang * 10000 + kTitleText), text, QMessageBox::Ok);
        box.setLayoutDirection(QApplication::layoutDirection());
        box.button(QMessageBox::Ok)->setText(TTvDialogFrm::buttonCaption(mbOK, lang));
        // Details equal to the text would only repeat it.
        if (!details.isEmpty() && details != text)
            box.setDetailedText(details);
        box.exec();
    }

    int execDialog(QDialog& dialog) override { return dialog.exec(); }
};

ScreenQuestions screenQuestions;
QuestionSeam* current = nullptr;
} // namespace

static QuestionSeam* fallback = nullptr;

QuestionSeam& questions()
{
    if (current)
        return *current;
    return fallback ? *fallback : screenQuestions;
}

void setDefaultQuestions(QuestionSeam* seam)
{
    fallback = seam;
}

void setQuestions(QuestionSeam* seam)
{
    current = seam;
}

bool runGuarded(const std::function<void()>& action)
{
    // The first matching handler wins, so the abort and TDbError stay ahead of the general
    // std::exception. Something thrown that is none of these passes on to the caller.
    try {
        action();
        return true;
    } catch (const EAbort&) {
    } catch (const TDbError& e) {
        questions().showError(e.userText(), e.details());
    } catch (const std::exception& e) {
        questions().showError(QString::fromUtf8(e.what()));
    }
    return false;
}

void ShowMessage(const QString& text)
{
    Question message;
    message.type = mtCustom;
    message.text = text;
    message.buttons = mbOK;
    message.box = QuestionBox::MessageForm;
    questions().ask(message);
}

int tell(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons)
{
    Question question;
    question.type = type;
    question.text = text;
    question.buttons = buttons;
    return questions().ask(question);
}
