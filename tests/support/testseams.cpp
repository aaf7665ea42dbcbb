/*
 * Answers questions, dialogs and links in the user's place and keeps questions, errors and
 * addresses for a test's assertions. Each destructor sets its seam to null, so two objects of one
 * kind must not overlap.
 */
#include "testseams.h"

#include <QDialog>

ScriptedQuestions::ScriptedQuestions() { setQuestions(this); }
ScriptedQuestions::~ScriptedQuestions() { setQuestions(nullptr); }

int ScriptedQuestions::ask(const Question& question)
{
    // Recorded before the script is looked at, so a question without an answer is listed too.
    asked.append(question);
    if (m_answers.empty())
        return mrNone;
    const int result = m_answers.front();
    m_answers.pop_front();
    return result;
}

void ScriptedQuestions::showError(const QString& text, const QString&)
{
    errors.append(text);
}

int ScriptedQuestions::execDialog(QDialog& dialog)
{
    return dialogHandler ? dialogHandler(dialog) : int(QDialog::Rejected);
}

RecordingOpener::RecordingOpener() { setOpener(this); }
RecordingOpener::~RecordingOpener() { setOpener(nullptr); }

bool RecordingOpener::openUrl(const QUrl& url)
{
    opened.append(url);
    return true;
}
