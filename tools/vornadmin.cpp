// vorn-admin: sets up a computer for the program. Secrets are read from standard input, never
// from the command line, so they do not land in the shell's history or the process list.
#include "framework/db/dberror.h"
#include "framework/settings/installation.h"
#include "framework/settings/keyring.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {
int usage()
{
    std::fprintf(stderr,
                 "usage: vorn-admin set NAME VALUE     an installation setting, e.g. Database/Server745\n"
                 "       vorn-admin set-secret NAME    a secret read from standard input, e.g. Database/Password\n"
                 "       vorn-admin show               the installation settings (secrets are not shown)\n");
    return 2;
}

QString readSecret()
{
    std::string line;
    std::getline(std::cin, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return QString::fromStdString(line);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    try {
        const QString command = args[0];
        if (command == u"set"_s && args.size() == 3) {
            Installation::setValue(args[1], args[2]);
        } else if (command == u"set-secret"_s && args.size() == 2) {
            QString error;
            if (!Keyring::write(args[1], readSecret(), &error)) {
                std::fprintf(stderr, "vorn-admin: the keyring did not take the secret: %s\n", qPrintable(error));
                return 1;
            }
        } else if (command == u"show"_s && args.size() == 1) {
            QSettings settings(Installation::file(), QSettings::IniFormat);
            std::printf("%s\n", qPrintable(Installation::file()));
            for (const QString& key : settings.allKeys())
                std::printf("  %s = %s\n", qPrintable(key), qPrintable(settings.value(key).toString()));
        } else {
            return usage();
        }
    } catch (const TDbError& e) {
        std::fprintf(stderr, "vorn-admin: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
