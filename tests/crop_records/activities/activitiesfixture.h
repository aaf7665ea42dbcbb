// A grower with the demo season on a fresh local database, and stored-procedure calls written as
// the editor makes them: each parameter with its name, type, size and direction, in order.
#pragma once

#include "support/testdatabase.h"

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// Base for tests on the local database: each test starts with account 5 and its demo season
// already written. Both exec() and open() build their call through prepare(); exec() is for
// procedures that write, open() for those that return rows.
class ActivitiesDbTest : public DatabaseTest {
public:
    // A parameter of a call.
    struct P {
        QString name;
        TFieldType type;
        QVariant value;
        // The integer parameters here leave it 0, while the strings give their length.
        int size = 0;
        TParameterDirection direction = pdInput;
    };

protected:
    // The queries in the helpers below write this code as a plain 5, so the two have to change
    // together.
    static constexpr int kUser = 5;
    static constexpr int kSeason = 2026;

    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The account comes before the demo data, which is recorded under its user code.
        exec(u"VornLocal_CreateAccount;1"_s, {{u"@PUser"_s, ftInteger, kUser},
                                               {u"@PId"_s, ftString, u"grower"_s, 50},
                                               {u"@PPass"_s, ftString, u"s3cret"_s, 50},
                                               {u"@PName"_s, ftString, u"משק"_s, 100},
                                               {u"@PError"_s, ftString, u""_s, 100, pdInputOutput}})
            ->raiseOnPError();
        exec(u"VornLocal_AddDemoData;1"_s, {{u"@PUser"_s, ftInteger, kUser},
                                             {u"@PYear"_s, ftInteger, kSeason},
                                             {u"@PError"_s, ftString, u""_s, 100, pdInputOutput}})
            ->raiseOnPError();
    }

    // The grower's login: the calls that name a plot alone read the session's account.
    bool logIn(int lang = 1)
    {
        // A successful login is one that returns a row; the dataset lives until the end of this
        // statement, long enough for IsEmpty().
        return !open(u"SP3A_Sec;1"_s, {{u"@PId"_s, ftString, u"grower"_s, 50}, {u"@PPass"_s, ftString, u"s3cret"_s, 50},
                                      {u"@PLang"_s, ftInteger, lang, 0, pdInputOutput}})
                    ->IsEmpty();
    }
    // A second account, 6, with a login of its own ("neighbour") and nothing recorded.
    void addNeighbour()
    {
        exec(u"VornLocal_CreateAccount;1"_s, {{u"@PUser"_s, ftInteger, 6},
                                               {u"@PId"_s, ftString, u"neighbour"_s, 50},
                                               {u"@PPass"_s, ftString, u"other"_s, 50},
                                               {u"@PName"_s, ftString, u"שכן"_s, 100},
                                               {u"@PError"_s, ftString, u""_s, 100, pdInputOutput}})
            ->raiseOnPError();
    }

    // The call is handed back after it has run, so the caller can read its output parameters, as
    // raiseOnPError() does with @PError.
    std::unique_ptr<TTvADOStoredProc> exec(const QString& procedure, const std::vector<P>& params)
    {
        auto sp = prepare(procedure, params);
        sp->ExecProc();
        return sp;
    }
    // The caller owns the open dataset and has to keep the pointer for as long as it reads rows.
    std::unique_ptr<TTvADOStoredProc> open(const QString& procedure, const std::vector<P>& params)
    {
        auto sp = prepare(procedure, params);
        sp->setConnection(&conn());
        sp->Open();
        return sp;
    }

    // Turns the plot number a grower sees, such as "7", into the Code that the procedures and the
    // editor take.
    int plotCode(const QString& fieldNo)
    {
        return db().scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '%1'"_s.arg(fieldNo)).toInt();
    }
    double plotArea(int code)
    {
        return db().scalar(u"SELECT Dunams FROM Fields WHERE Code = %1"_s.arg(code)).toDouble();
    }
    int count(const QString& table)
    {
        // The table name goes into the SQL as it is, so the table must have a UserCode column.
        return db().scalar(u"SELECT count(*) FROM %1 WHERE UserCode = 5"_s.arg(table)).toInt();
    }

private:
    std::unique_ptr<TTvADOStoredProc> prepare(const QString& procedure, const std::vector<P>& params)
    {
        auto sp = std::make_unique<TTvADOStoredProc>(conn(), procedure);
        for (const P& p : params)
            sp->addParam(p.name, p.type, p.direction, p.value, p.size);
        return sp;
    }
};
