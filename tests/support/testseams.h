// Seams for tests: questions answered from a script and recorded, addresses recorded
// instead of opened. Each installs itself for its lifetime.
#pragma once

#include "framework/ui/opener.h"
#include "framework/ui/questions.h"

#include <QList>
#include <QUrl>
#include <deque>
#include <functional>

class ScriptedQuestions final : public QuestionSeam {
public:
    ScriptedQuestions();
    ~ScriptedQuestions() override;

    // The next questions get these answers in turn; an unanswered question gives mrNone.
    void answer(int modalResult) { m_answers.push_back(modalResult); }
    // Modal dialogs are handed here; without a handler they are cancelled.
    std::function<int(QDialog&)> dialogHandler;

    QList<Question> asked;
    QList<QString> errors;

    int ask(const Question& question) override;
    void showError(const QString& text, const QString& details) override;
    int execDialog(QDialog& dialog) override;

private:
    std::deque<int> m_answers;
};

class RecordingOpener final : public OpenerSeam {
public:
    RecordingOpener();
    ~RecordingOpener() override;
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override;
};
