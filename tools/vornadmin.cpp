// vorn-admin: sets up a computer for the program. Secrets are read from standard input, never
// from the command line, so they do not land in the shell's history or the process list.
#include "framework/db/adodataset.h"
#include "framework/db/dberror.h"
#include "framework/db/demoaccount.h"
#include "framework/db/localpasswords.h"
#include "framework/db/localprovider.h"
#include "framework/settings/installation.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/keyring.h"
#include "framework/settings/registry.h"
#include "framework/settings/storedpassword.h"

#include <QCoreApplication>
#include <QDate>
#include <QSettings>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {
// Prints the help to standard error, which leaves standard output to the results of commands. The
// return value is meant to be passed on as the exit code: 2 for a wrong call, apart from the 1 of
// a command that failed.
int usage()
{
    std::fprintf(stderr,
                 "usage: vorn-admin set NAME VALUE     an installation setting, e.g. Database/Server745\n"
                 "       vorn-admin set-secret NAME    a secret read from standard input, e.g. Database/Password\n"
                 "       vorn-admin show               the installation settings (secrets are not shown)\n"
                 "       vorn-admin create-account USERCODE LOGINID NAME\n"
                 "                                     an account of the local database; its password from standard input\n"
                 "       vorn-admin set-password LOGINID\n"
                 "                                     a new password of a local account, from standard input\n"
                 "       vorn-admin create-demo        a demo grower with a season, plots, workers, a sprayer and a\n"
                 "                                     week of delivery notes and of packhouse intake;\n"
                 "                                     prints its login id, user code and password once\n"
                 "       vorn-admin create-demo --store-login   the same, and the program starts logged in to it\n"
                 "       vorn-admin has-login          exit 0 when a login is stored for this user\n"
                 "       vorn-admin set-tax-registration NUMBER\n"
                 "                                     the registration number the tax authority gave the program,\n"
                 "                                     written into its uniform-structure files\n");
    return 2;
}

// Takes the first line of standard input only; later lines stay unread. Spaces are kept as part of
// the secret, and the bytes are taken as UTF-8. At end of input the result is an empty string.
QString readSecret()
{
    std::string line;
    std::getline(std::cin, line);
    // getline has already dropped the newline, but input with Windows line ends leaves a carriage
    // return: "abc\r" becomes "abc". Left in place, it would become part of the password.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return QString::fromStdString(line);
}

// The database the program opens for profile "0", created with its migrations when missing.
const QString kLocalConnection =
    u"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Vorn;Data Source=(local)"_s;

// Every command that touches the local database comes through here first. The name has to be set
// before Open.
void openLocal(TTvADOConnection& connection)
{
    // The program's own name, so that the data folder is the one it uses.
    QCoreApplication::setApplicationName(u"Vorn-online"_s);
    connection.ConnectionString = kLocalConnection;
    connection.Open();
}

// Serves only to tell the user where the account went. Call it after openLocal, so that the
// application name the path depends on is already set.
QString localFile()
{
    return LocalProvider::databasePath(ConnectionString::parse(kLocalConnection));
}

// Runs one of the local account procedures; a refusal in @PError is raised.
void runAccountProcedure(TTvADOConnection& connection, const QString& procedure,
                         const std::function<void(TTvADOStoredProc&)>& addParams)
{
    // addParams binds the procedure's own parameters first and @PError is appended after them, so
    // callers must not add it themselves.
    TTvADOStoredProc proc(connection, procedure);
    addParams(proc);
    // Starts empty and is also an output: the procedure can write the text of its refusal here,
    // with a declared size of 100.
    proc.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
    proc.ExecProc();
    // Has to follow ExecProc, because @PError holds the answer only once the procedure has run.
    // Callers can thus print their success message straight after the call.
    proc.raiseOnPError();
}

// Shared by create-account and create-demo. It opens no transaction of its own, so the demo can
// enclose it in one together with its records.
void createAccount(TTvADOConnection& connection, int userCode, const QString& loginId, const QString& password,
                   const QString& name)
{
    runAccountProcedure(connection, u"VornLocal_CreateAccount;1"_s, [&](TTvADOStoredProc& proc) {
        proc.addParam(u"@PUser"_s, ftInteger, pdInput, userCode);
        proc.addParam(u"@PId"_s, ftString, pdInput, loginId, 50);
        proc.addParam(u"@PPass"_s, ftString, pdInput, password, 50);
        proc.addParam(u"@PName"_s, ftString, pdInput, name, 100);
    });
}

// main has checked the count, so args[1] to args[3] exist: user code, login id and name, after the
// command word in args[0].
int createAccountCommand(const QStringList& args)
{
    bool ok = false;
    // toInt clears ok for text that is not wholly a number, such as "12a"; "0" and "-3" convert
    // but fail the range test. Both are turned down before the password is read or the database
    // opened.
    const int userCode = args[1].toInt(&ok);
    if (!ok || userCode <= 0) {
        std::fprintf(stderr, "vorn-admin: the user code must be a positive number\n");
        return 2;
    }
    const QString password = readSecret();
    TTvADOConnection connection;
    openLocal(connection);
    createAccount(connection, userCode, args[2], password, args[3]);
    std::printf("account %s (user code %d) created in %s\n", qPrintable(args[2]), userCode, qPrintable(localFile()));
    return 0;
}

// The account is found by login id, not by user code. The old password is not asked for.
int setPasswordCommand(const QStringList& args)
{
    const QString password = readSecret();
    TTvADOConnection connection;
    openLocal(connection);
    runAccountProcedure(connection, u"VornLocal_SetPassword;1"_s, [&](TTvADOStoredProc& proc) {
        proc.addParam(u"@PId"_s, ftString, pdInput, args[1], 50);
        proc.addParam(u"@PPass"_s, ftString, pdInput, password, 50);
    });
    std::printf("password of %s changed\n", qPrintable(args[1]));
    return 0;
}

// Reads nothing from standard input: the number is a plain argument, not a secret.
int setTaxRegistrationCommand(const QStringList& args)
{
    TTvADOConnection connection;
    openLocal(connection);
    runAccountProcedure(connection, u"VornLocal_SetTaxRegistration;1"_s, [&](TTvADOStoredProc& proc) {
        // Passed as text, so leading zeros survive: "00123456" stays eight characters, where an
        // integer would shrink to 123456.
        proc.addParam(u"@PRegTaxCode"_s, ftString, pdInput, args[1], 8);
    });
    std::printf("tax registration number %s stored\n", qPrintable(args[1]));
    return 0;
}

// Returns the first column of the first row, or an invalid QVariant when there is no row, which
// toInt turns into 0. The SQL must use @PId exactly when a login id is given.
QVariant scalar(TTvADOConnection& connection, const QString& sql, const QString& loginId = {})
{
    TTvADODataSet query;
    query.CommandType = cmdText;
    query.CommandText = sql;
    // Tests for null, not for empty: the default argument is a null string and binds nothing,
    // while an empty but non-null id would still be bound.
    if (!loginId.isNull())
        query.addParam(u"@PId"_s, ftString, pdInput, loginId, 50);
    query.setConnection(&connection);
    query.Open();
    return query.IsEmpty() ? QVariant() : query.field(0).value();
}

// The settings the program starts from: the local profile and this account's login. The store
// fails silently, as the registry does, so each value is read back; false when one did not stay.
bool storeLogin(int userCode, const QString& loginId, const QString& password, int season)
{
    // True only if the value read back equals the one written, so a write that was silently
    // dropped shows up here.
    const auto put = [](const QString& name, const QString& value) {
        RegWriteString(RegRoot::CurrentUser, kVornKey, name, value);
        return RegReadString(RegRoot::CurrentUser, kVornKey, name) == value;
    };
    // The && chain stops at the first value that did not stay, and the password is then not
    // offered to the keyring either.
    bool stored = put(u"RemoteDB"_s, u"0"_s) && put(u"UserCode"_s, QString::number(userCode))
        && put(u"UserId"_s, loginId) && put(u"AYear"_s, QString::number(season));
    // Without a keyring the password is never written down: the program asks at connect.
    const bool inKeyring = stored && StorePassword(1, password);
    // "0" says the password is in the keyring, "1" that it is not. A missing keyring is no
    // failure: the login still counts as stored, and only the message below differs.
    stored = stored && put(u"DoNotSavePassword"_s, inKeyring ? u"0"_s : u"1"_s);
    if (!stored) {
        std::fprintf(stderr, "vorn-admin: the login could not be stored in %s\n",
                     qPrintable(settingsFile(RegRoot::CurrentUser)));
        return false;
    }
    std::printf(inKeyring ? "the login is stored; the password is in the keyring\n"
                          : "the login is stored; no keyring answered, so the program asks for the password\n");
    return true;
}

// Works in three steps: choose a free code and login id, create account and records together, then
// store the login if asked.
int createDemoCommand(bool store)
{
    TTvADOConnection connection;
    openLocal(connection);
    // coalesce covers an empty table, where max is NULL: the first code is then 1. With a highest
    // code of 7 the result is 8.
    const int userCode = scalar(connection, u"SELECT coalesce(max(UserCode), 0) + 1 FROM Users"_s).toInt();
    QString loginId = u"demo"_s;
    // The plain "demo" goes to the first demo account. If it is taken and the new code is 8, the
    // login id becomes "demo8".
    if (scalar(connection, u"SELECT count(*) FROM Users WHERE UserId = @PId"_s, loginId).toInt() > 0)
        loginId += QString::number(userCode);
    // 64 random bits, short enough to type into the options.
    const QString password = LocalPasswords::token().left(16);
    const int year = QDate::currentDate().year();
    {
        // Account and records are committed as one. If addDemoRecords throws, commit is not
        // reached and the error goes on to main.
        TTvTransaction transaction(connection);
        createAccount(connection, userCode, loginId, password, u"מגדל לדוגמה"_s);
        addDemoRecords(connection, userCode, year);
        transaction.commit();
    }
    // Printed after the commit, so it never announces an account that failed, and before the login
    // is stored, so the user has the password even if that step ends with exit code 1.
    std::printf("demo account created in %s\n  login id:  %s\n  user code: %d\n  password:  %s\n"
                "(the password is shown only now)\n",
                qPrintable(localFile()), qPrintable(loginId), userCode, qPrintable(password));
    if (store) {
        // Asks for the highest season code of the new account, which storeLogin writes as AYear.
        // The season's Code is used here, not the calendar year held in year. It runs after the
        // commit, since the demo records include the season.
        TTvADODataSet seasons;
        seasons.CommandType = cmdText;
        seasons.CommandText = u"SELECT max(Code) AS Code FROM Seasons WHERE UserCode = @PUser"_s;
        seasons.addParam(u"@PUser"_s, ftInteger, pdInput, userCode);
        seasons.setConnection(&connection);
        seasons.Open();
        const int season = seasons.FieldByName(u"Code"_s).asInteger();
        if (!storeLogin(userCode, loginId, password, season))
            return 1;
    }
    return 0;
}
} // namespace

// Exit codes: 0 for success, 1 for a failure or for has-login without a login, 2 for a wrong call.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Must come before args[0] is read, which does not exist in an empty list.
    if (args.isEmpty())
        return usage();
    try {
        const QString command = args[0];
        // Each branch tests the number of arguments along with the name, so the handlers can index
        // args without checking. "set" without a value has size 2, matches no branch and ends in
        // the usage text.
        if (command == u"set"_s && args.size() == 3) {
            Installation::setValue(args[1], args[2]);
        } else if (command == u"set-secret"_s && args.size() == 2) {
            // Filled by Keyring::write to explain a refusal. The secret goes to the keyring, not
            // to the installation file, which is why "show" does not list it.
            QString error;
            if (!Keyring::write(args[1], readSecret(), &error)) {
                std::fprintf(stderr, "vorn-admin: the keyring did not take the secret: %s\n", qPrintable(error));
                return 1;
            }
        } else if (command == u"create-account"_s && args.size() == 4) {
            return createAccountCommand(args);
        } else if (command == u"set-password"_s && args.size() == 2) {
            return setPasswordCommand(args);
        } else if (command == u"create-demo"_s && args.size() == 1) {
            return createDemoCommand(false);
        } else if (command == u"create-demo"_s && args.size() == 2 && args[1] == u"--store-login"_s) {
            return createDemoCommand(true);
        } else if (command == u"set-tax-registration"_s && args.size() == 2) {
            return setTaxRegistrationCommand(args);
        } else if (command == u"has-login"_s && args.size() == 1) {
            // UserCode stands for the whole login, as storeLogin writes it. Exit code 0 does not
            // mean that a password is stored too. Nothing is printed, so scripts can test the exit
            // code alone.
            return RegReadString(RegRoot::CurrentUser, kVornKey, u"UserCode"_s).isEmpty() ? 1 : 0;
        } else if (command == u"show"_s && args.size() == 1) {
            // Prints the file's path first, then its keys in full form with their group, such as
            // Database/Server745, the same form that "set" takes.
            QSettings settings(Installation::file(), QSettings::IniFormat);
            std::printf("%s\n", qPrintable(Installation::file()));
            for (const QString& key : settings.allKeys())
                std::printf("  %s = %s\n", qPrintable(key), qPrintable(settings.value(key).toString()));
        } else {
            return usage();
        }
    } catch (const TDbError& e) {
        // Errors from opening the database, from SQL and from refusals in @PError arrive here as
        // TDbError and become one line on standard error.
        std::fprintf(stderr, "vorn-admin: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
