// The screen tour: every registered screen opened on the demo account and drawn into a PNG, in
// Hebrew and in English, so that every screen's look can be checked at a glance.
//
//   VORN_TOUR_DIR=/tmp/tour xvfb-run -a -s "-screen 0 1280x800x24" build/bin/screen_tour
//
// A screen opens as its command opens it (with what the command sets on it); a screen no command
// opens is made through the registry. A screen shown modally is drawn as its dialog shows. A
// screen that fails to open is named, and the program ends with 1.
#include "demoprogram.h"

#include "shell/commands/commands.h"
#include "shell/commands/commandtable.h"
#include "shell/mainfrm.h"

#include "framework/data/dm.h"
#include "framework/forms/screenregistry.h"
#include "framework/ui/questions.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// Draws every dialog as it shows, then cancels it; errors are counted and named.
struct TourQuestions final : QuestionSeam {
    QString folder;
    QString name;       // the picture's name for what shows now
    int pictures = 0;
    QStringList errors;

    void save(QWidget& w)
    {
        const QString file = QDir(folder).filePath(pictures == 0 ? name + u".png"_s
                                                                 : u"%1-%2.png"_s.arg(name).arg(pictures));
        w.grab().save(file);
        ++pictures;
    }
    int ask(const Question& q) override
    {
        std::fprintf(stderr, "%s asks: %s\n", qPrintable(name), qPrintable(q.text));
        return mrCancel;
    }
    void showError(const QString& text, const QString&) override
    {
        errors << name + u": "_s + text;
        std::fprintf(stderr, "%s: error: %s\n", qPrintable(name), qPrintable(text));
    }
    int execDialog(QDialog& dialog) override
    {
        dialog.show();
        QTest::qWait(50);
        save(dialog);
        dialog.hide();
        return mrCancel;
    }
};

// The first command that opens the screen, when it can run now.
const CommandRow* commandOf(const QString& className, TCommandTable& table)
{
    for (const CommandRow& row : commandRows())
        if (row.screen == className && !row.handler.isEmpty() && row.kind != CommandKind::WebReport
            && row.kind != CommandKind::Link && table.unavailableReason(row.handler).isEmpty())
            return &row;
    return nullptr;
}

// A screen no command opens is made with the numbers a command would give it.
QVariantMap argsOf(const QString& className)
{
    QVariantMap args;
    for (const CommandRow& row : commandRows())
        if (row.screen == className && !row.args.empty()) {
            for (const CommandArg& arg : row.args)
                args.insert(arg.name, arg.value.number);
            break;
        }
    return args;
}

int tour(const QString& folder, int lang, QStringList& failures)
{
    TourQuestions seam;
    seam.folder = folder;
    setQuestions(&seam);
    const QString prefix = lang == 1 ? u"he-"_s : u"en-"_s;
    int shots = 0;
    {
        DemoProgram program(lang);
        TMainFrm& frm = program.frm();
        if (!program.loginError().isEmpty())
            failures << prefix + program.loginError();
        QTest::qWait(200);
        frm.grab().save(QDir(folder).filePath(prefix + u"MainFrm.png"_s));
        ++shots;
        TCommandTable& table = frm.commandTable();
        ScreenRegistry& registry = ScreenRegistry::instance();
        for (const QString& className : registry.classNames()) {
            seam.name = prefix + className;
            seam.pictures = 0;
            const qsizetype errors = seam.errors.size();
            const QSet<QWidget*> before = DemoProgram::openWindows();
            if (const CommandRow* row = commandOf(className, table)) {
                table.run(row->handler);
            } else {
                runGuarded([&] {
                    QWidget* screen = registry.create(className, *program.data().Conn1, argsOf(className));
                    screen->show();
                });
            }
            QTest::qWait(100);
            for (QWidget* w : DemoProgram::openWindows() - before)
                seam.save(*w);
            if (seam.errors.size() > errors)
                failures << seam.errors.mid(errors);
            else if (seam.pictures == 0)
                failures << seam.name + u": nothing showed"_s;
            shots += seam.pictures;
            DemoProgram::closeWindowsSince(before);
        }
    }
    setQuestions(nullptr);
    return shots;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = qEnvironmentVariable("VORN_TOUR_DIR");
    if (folder.isEmpty()) {
        std::fprintf(stderr, "Set VORN_TOUR_DIR to the folder for the pictures.\n");
        return 2;
    }
    QDir().mkpath(folder);
    QStringList failures;
    int shots = 0;
    for (const int lang : {1, 2})
        shots += tour(folder, lang, failures);
    std::printf("%d pictures in %s\n", shots, qPrintable(folder));
    for (const QString& failure : failures)
        std::fprintf(stderr, "failed: %s\n", qPrintable(failure));
    return failures.isEmpty() ? 0 : 1;
}
