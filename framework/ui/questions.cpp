#include "questions.h"
#include "../db/dberror.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {
struct ScreenQuestions final : QuestionSeam {
    int ask(const Question& q) override
    {
        QMessageBox box;
        switch (q.type) {
        case mtWarning: box.setIcon(QMessageBox::Warning); break;
        case mtError: box.setIcon(QMessageBox::Critical); break;
        case mtInformation: box.setIcon(QMessageBox::Information); break;
        case mtConfirmation: box.setIcon(QMessageBox::Question); break;
        case mtCustom: break;
        }
        box.setWindowTitle(q.caption.isEmpty() ? QApplication::applicationName() : q.caption);
        box.setText(q.text);
        struct Map { int button; QMessageBox::StandardButton standard; int result; };
        static const Map map[] = {
            {mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo},
            {mbOK, QMessageBox::Ok, mrOk}, {mbCancel, QMessageBox::Cancel, mrCancel},
            {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
            {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbAll, QMessageBox::YesToAll, mrAll},
            {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
            {mbHelp, QMessageBox::Help, mrNone}};
        QMessageBox::StandardButtons buttons;
        for (const Map& m : map)
            if (q.buttons & m.button)
                buttons |= m.standard;
        box.setStandardButtons(buttons);
        for (const Map& m : map)
            if (q.defaultButton == m.button)
                box.setDefaultButton(m.standard);
        const auto chosen = QMessageBox::StandardButton(box.exec());
        for (const Map& m : map)
            if (m.standard == chosen && (q.buttons & m.button))
                return m.result;
        return q.buttons & mbCancel ? mrCancel : mrNone;
    }

    void showError(const QString& text, const QString& details) override
    {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok);
        if (!details.isEmpty() && details != text)
            box.setDetailedText(details);
        box.exec();
    }

    int execDialog(QDialog& dialog) override { return dialog.exec(); }
};

ScreenQuestions screenQuestions;
QuestionSeam* current = nullptr;
} // namespace

QuestionSeam& questions()
{
    return current ? *current : screenQuestions;
}

void setQuestions(QuestionSeam* seam)
{
    current = seam;
}

bool runGuarded(const std::function<void()>& action)
{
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
