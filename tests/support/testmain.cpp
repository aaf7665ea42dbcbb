// The test programs' main: a QApplication on the offscreen platform, then every test.
#include "framework/ui/opener.h"
#include "tempkeyring.h"
#include "framework/ui/questions.h"

#include <QApplication>
#include <QDialog>
#include <cstdio>
#include <QDir>
#include <gtest/gtest.h>

namespace {
// A question no test answered would wait for a click for ever: refuse it, loudly.
struct UnansweredQuestions final : QuestionSeam {
    int ask(const Question& q) override
    {
        std::fprintf(stderr, "unanswered question: %s\n", qPrintable(q.text));
        return mrNone;
    }
    void showError(const QString& text, const QString&) override
    {
        std::fprintf(stderr, "unshown error: %s\n", qPrintable(text));
    }
    int execDialog(QDialog& dialog) override
    {
        std::fprintf(stderr, "unshown dialog: %s\n", qPrintable(dialog.objectName()));
        return QDialog::Rejected;
    }
};
struct NoOpener final : OpenerSeam {
    bool openUrl(const QUrl&) override { return false; }
};
} // namespace

int main(int argc, char** argv)
{
    // The discovery run gets no ENVIRONMENT from CTest, so the defaults are set here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = QDir::tempPath().toUtf8() + "/vorn-test-runtime";
        QDir().mkpath(QString::fromUtf8(dir));
        QFile::setPermissions(QString::fromUtf8(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // What a fixture without a keyring of its own stores stays out of the user's keyring too.
    TempKeyring keyring;
    UnansweredQuestions unanswered;
    NoOpener noOpener;
    setDefaultQuestions(&unanswered);
    setDefaultOpener(&noOpener);
    return RUN_ALL_TESTS();
}
