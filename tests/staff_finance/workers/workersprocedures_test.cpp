// The local server's worker, group and training procedures, called as the screens call them:
// what a write keeps, what it refuses (in the user's language, for this account only) and the
// keys it hands out.
#include "support/growertest.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {
QDateTime day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0));
}
// Day zero of the date count that TDateTime and OLE dates use. A screen's empty date arrives as
// this value, and the write procedures store it as NULL.
const QDateTime kDayZero = day(1899, 12, 30);
} // namespace

class WorkersProceduresTest : public GrowerTest {
protected:
    // The defaults make a worker that the insert accepts, so a test changes just the field it is
    // about and a refusal can be laid to that field.
    struct Worker {
        int code = 50;
        QString name = u"נועה גל"_s;
        QDateTime birth = kDayZero;
        QDateTime begin = day(2026, 2, 1);
        QDateTime end = kDayZero;
        int group = 1;
        int cardNo = 150;
        int vornNo = 77;
        int user = kUser;
    };

    // The sixteen parameters in the screen's order.
    void writeWorker(const QString& procedure, const Worker& w)
    {
        // Insert and update take the same parameters, so the procedure's name is the one thing
        // that tells them apart. Values no test varies, such as the bonus of 12.5, are fixed here
        // and show up again in the expected fields.
        TTvADOStoredProc sp(*data().Conn1, procedure);
        sp.addParam(u"@PUser"_s, ftInteger, pdInput, w.user);
        sp.addParam(u"@PWorker"_s, ftInteger, pdInput, w.code);
        sp.addParam(u"@PName"_s, ftString, pdInput, w.name, 50);
        sp.addParam(u"@PEngName"_s, ftString, pdInput, u"Noa Gal"_s, 50);
        sp.addParam(u"@PBirthDate"_s, ftDateTime, pdInput, w.birth);
        sp.addParam(u"@PBeginWorkDate"_s, ftDateTime, pdInput, w.begin);
        sp.addParam(u"@PEndWorkDate"_s, ftDateTime, pdInput, w.end);
        sp.addParam(u"@PGender"_s, ftString, pdInput, u"נקבה"_s, 10);
        sp.addParam(u"@PPassportNo"_s, ftString, pdInput, u""_s, 50);
        sp.addParam(u"@PWorkersGroupCode"_s, ftInteger, pdInput, w.group);
        sp.addParam(u"@PBonus"_s, ftFloat, pdInput, 12.5);
        sp.addParam(u"@PRemarks"_s, ftString, pdInput, u""_s, 100);
        sp.addParam(u"@PActive"_s, ftBoolean, pdInput, true);
        sp.addParam(u"@PCardNo"_s, ftInteger, pdInput, w.cardNo);
        sp.addParam(u"@PJob"_s, ftString, pdInput, u"קטיף"_s, 50);
        sp.addParam(u"@PVornNo"_s, ftInteger, pdInput, w.vornNo);
        // A refusal comes out of here as a TDbError, which the tests catch to read its text.
        sp.ExecProc();
    }
    void call(const QString& procedure, const std::vector<std::pair<QString, QVariant>>& params)
    {
        TTvADOStoredProc sp(*data().Conn1, procedure);
        for (const auto& [name, value] : params) {
            // The parameter's type follows from the value's: text, date and time, and whatever is
            // left as a whole number. A bool or a fraction would therefore be bound as an integer,
            // so procedures that take those need their parameters added by hand, as writeWorker
            // does.
            const TFieldType type = value.typeId() == QMetaType::QString ? ftString
                : value.typeId() == QMetaType::QDateTime                ? ftDateTime
                                                                        : ftInteger;
            sp.addParam(name, type, pdInput, value, type == ftString ? 200 : 0);
        }
        sp.ExecProc();
    }
    // Adds one training for each worker in a comma-separated list. Its name occurs in the tests'
    // queries as the mark by which these rows are counted and deleted, so changing it here means
    // changing it there.
    void addClasses(const QString& workerList, int user = kUser)
    {
        call(u"SP51iList_WorkersClasses;1"_s,
             {{u"@PUser"_s, user}, {u"@PWorkerList"_s, workerList}, {u"@PAYear"_s, kSeason},
              {u"@PADate"_s, day(2026, 7, 1)}, {u"@PWorkerClassTypeCode"_s, 1}, {u"@PName"_s, u"כיבוי אש"_s},
              {u"@PDescription"_s, u"מטפים וברזים"_s}, {u"@PTeacher"_s, u"יוסי"_s}});
    }
    // Not a mere look at the next number: the key is handed out and will not be given again, even
    // if no row is ever written with it.
    int nextKey(const QString& table)
    {
        return data().NextUserSerial(table);
    }
    // Takes all that follows FROM, so a join fits in as well as a single table with its condition.
    int count(const QString& where)
    {
        return scalar(u"SELECT count(*) FROM "_s + where).toInt();
    }
};

TEST_F(WorkersProceduresTest, WorkerKeepsEveryFieldAndDayZeroIsNoDate)
{
    writeWorker(u"SP17iB_Workers;1"_s, {});
    // The procedure's own columns; the shared list keeps only the fields the screens read.
    TTvADODataSet list;
    list.CommandText = u"SP17sAll_Workers;1"_s;
    list.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    list.setConnection(data().Conn1);
    list.Open();
    // Also moves to the new worker's row, from which the fields below are read; without it they
    // would belong to some other worker.
    ASSERT_TRUE(list.Locate(u"Code"_s, 50));
    EXPECT_TRUE(list.FieldByName(u"BirthDate"_s).isNull());
    EXPECT_TRUE(list.FieldByName(u"EndWorkDate"_s).isNull());
    EXPECT_EQ(list.FieldByName(u"BeginWorkDate"_s).asDateTime(), day(2026, 2, 1));
    const struct {
        const char* field;
        TFieldType type;
        QVariant value;
    } fields[] = {
        {"CardNo", ftInteger, 150}, {"VornNo", ftInteger, 77}, {"Bonus", ftFloat, 12.5},
        {"Active", ftBoolean, true}, {"Gender", ftWideString, u"נקבה"_s}, {"Job", ftWideString, u"קטיף"_s},
        // the day's hours are the group's
        {"HoursInWorkingDay", ftFloat, 8.0}, {"HoursInSpecialDay", ftFloat, 7.0},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        const TField& field = list.FieldByName(QString::fromLatin1(f.field));
        // Text columns are compared by their value alone; for the others the column's type has to
        // match as well.
        if (f.type != ftWideString) {
            EXPECT_EQ(field.dataType(), f.type);
        }
        EXPECT_EQ(field.value(), f.value);
    }

    // An update writes a date where there was none, and takes a day-zero one away.
    Worker changed;
    // One update covers both directions: the birth date was NULL and gets a day, and the begin
    // date was 1 February 2026 and becomes NULL.
    changed.birth = day(1990, 5, 17);
    changed.begin = kDayZero;
    writeWorker(u"SP17uB_Workers;1"_s, changed);
    EXPECT_EQ(scalar(u"SELECT date(BirthDate) FROM Workers WHERE UserCode = 5 AND Code = 50"_s), u"1990-05-17"_s);
    EXPECT_TRUE(scalar(u"SELECT BeginWorkDate FROM Workers WHERE UserCode = 5 AND Code = 50"_s).isNull());
}

TEST_F(WorkersProceduresTest, ActiveWorkersOnlyWhenAsked)
{
    const int all = count(u"Workers WHERE UserCode = 5"_s);
    const int active = count(u"Workers WHERE UserCode = 5 AND Active = 1"_s);
    // With no inactive worker in the demo the two counts would be equal and the cases below would
    // prove nothing.
    ASSERT_LT(active, all);
    // An empty QVariant goes out as NULL, which has to mean the same as false: every worker is
    // listed.
    for (const auto& [only, rows] : {std::pair{QVariant(), all}, {QVariant(false), all}, {QVariant(true), active}}) {
        TTvADODataSet list;
        list.CommandText = u"SP17sAll_Workers;1"_s;
        list.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        list.addParam(u"@PActiveWorkersOnly"_s, ftBoolean, pdInput, only);
        list.setConnection(data().Conn1);
        list.Open();
        EXPECT_EQ(list.RecordCount(), rows) << only.toString().toStdString();
    }
}

// Every refusal leaves the rows as they were, and speaks the user's language.
TEST_F(WorkersProceduresTest, WritesOutsideTheRulesAreRefusedAndChangeNothing)
{
    // Numbers 60 and 3 must be free in the tested account. A procedure that forgot to compare the
    // account would then find these rows and go through instead of refusing.
    sql(u"INSERT INTO Workers (UserCode, Code, Name) VALUES (9, 60, 'של חשבון אחר')"_s);
    sql(u"INSERT INTO WorkersGroups (UserCode, Code, Name) VALUES (9, 3, 'קבוצה זרה')"_s);
    struct Case {
        const char* name;
        // Kept as a function and not run at once, because each write is tried twice, once per
        // language.
        std::function<void()> write;
        QString hebrew, english;
    };
    Worker duplicate;
    duplicate.code = 1;
    Worker noName;
    // Blanks alone count as no name.
    noName.name = u"  "_s;
    Worker foreignGroup;
    foreignGroup.group = 3;
    Worker foreignWorker;
    foreignWorker.code = 60;
    // In the training case the accounts are swapped: account 9 asks for serial 1, a training of
    // the tested account. The functions capture the workers above by reference, so those must live
    // as long as this table.
    const Case cases[] = {
        {"a number in use", [&] { writeWorker(u"SP17iB_Workers;1"_s, duplicate); }, u"מספר עובד 1 כבר קיים"_s,
         u"Worker number 1 is already in use"_s},
        {"no name", [&] { writeWorker(u"SP17iB_Workers;1"_s, noName); }, u"יש להזין את שם העובד"_s,
         u"The worker needs a name"_s},
        {"another account's group", [&] { writeWorker(u"SP17iB_Workers;1"_s, foreignGroup); },
         u"קבוצת העובדים לא נמצאה"_s, u"The workers group was not found"_s},
        {"another account's worker changed", [&] { writeWorker(u"SP17uB_Workers;1"_s, foreignWorker); },
         u"עובד 60 לא נמצא"_s, u"Worker 60 was not found"_s},
        {"another account's worker deleted",
         [&] { call(u"SP17d_Workers;1"_s, {{u"@PUser"_s, kUser}, {u"@PWorker"_s, 60}}); }, u"עובד 60 לא נמצא"_s,
         u"Worker 60 was not found"_s},
        {"another account's group deleted",
         [&] { call(u"SP16d_WorkersGroups;1"_s, {{u"@PUser"_s, kUser}, {u"@PCode"_s, 3}}); },
         u"קבוצת העובדים לא נמצאה"_s, u"The workers group was not found"_s},
        {"another account's training deleted",
         [&] { call(u"SP51d_WorkersClasses;1"_s, {{u"@PUser"_s, 9}, {u"@PSerial"_s, 1}}); },
         u"ההדרכה לא נמצאה"_s, u"The training was not found"_s},
        {"a training for another account's worker",
         [&] {
             call(u"SP51i_WorkersClasses;1"_s,
                  {{u"@PUser"_s, kUser}, {u"@PSerial"_s, 900}, {u"@PWorkerCode"_s, 60}, {u"@PAYear"_s, kSeason},
                   {u"@PADate"_s, day(2026, 3, 1)}, {u"@PWorkerClassTypeCode"_s, 1}, {u"@PName"_s, u"x"_s},
                   {u"@PDescription"_s, u""_s}, {u"@PTeacher"_s, u""_s}});
         },
         u"עובד 60 לא נמצא"_s, u"Worker 60 was not found"_s},
    };
    // Puts the rows of the three tables, of all accounts, into one sorted text, so that a single
    // comparison shows a row added, lost or renamed. The coalesce is needed because joining text
    // with NULL gives NULL, which group_concat skips: a worker without a group, such as number 60,
    // would drop out unseen.
    const auto snapshot = [&] {
        return scalar(u"SELECT group_concat(t, '|') FROM (SELECT UserCode || Code || Name || coalesce(WorkersGroupCode, '') "
                      "AS t FROM Workers UNION ALL SELECT UserCode || Code || Name FROM WorkersGroups "
                      "UNION ALL SELECT UserCode || UserSerial || WorkerCode FROM WorkersClasses ORDER BY 1)"_s)
            .toString();
    };
    const QString before = snapshot();
    for (int lang : {1, 2}) {
        // The refusals take the language the account logged in with.
        logIn(lang);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (lang == 2 ? " in English" : " in Hebrew"));
            try {
                c.write();
                // Reached only when the write went through; an exception of another type is not
                // caught here and fails the test too.
                ADD_FAILURE() << "not refused";
            } catch (const TDbError& e) {
                EXPECT_EQ(e.userText(), lang == 2 ? c.english : c.hebrew);
            }
        }
    }
    // Compared once, after all sixteen attempts: eight writes in two languages.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(WorkersProceduresTest, WorkerOrGroupThatRecordsNameIsNotDeleted)
{
    // Worker 5 has demo trainings; 6 none yet, but an activity names him; 1 is in charge of plots.
    sql(u"DELETE FROM WorkersClasses WHERE UserCode = 5 AND WorkerCode IN (1, 6)"_s);
    // The activity and its worker row belong together by the account and FK 1. The amount is 0,
    // yet being named is enough to keep the worker.
    sql(u"INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate) VALUES (5, 1, 1, 0, '2026-03-01 00:00:00')"_s);
    sql(u"INSERT INTO ActivityWorkers (UserCode, FK, WorkerCode, Amount) VALUES (5, 1, 6, 0)"_s);
    // Counted rather than written down, because the refusal states the number and the demo's
    // trainings may change.
    const int trainings = count(u"WorkersClasses WHERE UserCode = 5 AND WorkerCode = 5"_s);
    ASSERT_GT(trainings, 0);
    ASSERT_GT(count(u"Fields WHERE UserCode = 5 AND WorkerCode = 1"_s), 0);
    struct Case {
        const char* name;
        QString procedure, key;
        int code;
        // The beginning of the message. For the plots and the group it stops before the count,
        // which depends on the demo's data.
        QString refusal;
    };
    const Case cases[] = {
        {"trainings", u"SP17d_Workers;1"_s, u"@PWorker"_s, 5,
         u"לעובד רשומות %1 הדרכות והסמכות, ולכן אי אפשר למחוק אותו"_s.arg(trainings)},
        {"an activity", u"SP17d_Workers;1"_s, u"@PWorker"_s, 6,
         u"העובד רשום ב-1 פעולות ביומן העבודה, ולכן אי אפשר למחוק אותו"_s},
        {"plots", u"SP17d_Workers;1"_s, u"@PWorker"_s, 1, u"העובד אחראי על "_s},
        {"a group with workers", u"SP16d_WorkersGroups;1"_s, u"@PCode"_s, 1, u"בקבוצה "_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The key's name comes from the case: workers are deleted by @PWorker, groups by
            // @PCode.
            call(c.procedure, {{u"@PUser"_s, kUser}, {c.key, c.code}});
            ADD_FAILURE() << "not refused";
        } catch (const TDbError& e) {
            EXPECT_TRUE(e.userText().startsWith(c.refusal)) << e.userText().toStdString();
        }
    }
    EXPECT_EQ(count(u"Workers WHERE UserCode = 5 AND Code IN (1, 5, 6)"_s), 3);
    EXPECT_EQ(count(u"WorkersGroups WHERE UserCode = 5 AND Code = 1"_s), 1);
    // A refused delete must not have taken the trainings with it on the way.
    EXPECT_EQ(count(u"WorkersClasses WHERE UserCode = 5 AND WorkerCode = 5"_s), trainings);

    // A worker nothing names goes; so does a group whose last worker went.
    call(u"SP17d_Workers;1"_s, {{u"@PUser"_s, kUser}, {u"@PWorker"_s, 4}});
    // Empties group 2 by moving its workers to group 1, since a group that still has workers is
    // refused, as the last case above shows.
    sql(u"UPDATE Workers SET WorkersGroupCode = 1 WHERE UserCode = 5 AND WorkersGroupCode = 2"_s);
    call(u"SP16d_WorkersGroups;1"_s, {{u"@PUser"_s, kUser}, {u"@PCode"_s, 2}});
    EXPECT_EQ(count(u"Workers WHERE UserCode = 5 AND Code = 4"_s), 0);
    EXPECT_EQ(count(u"WorkersGroups WHERE UserCode = 5 AND Code = 2"_s), 0);
}

TEST_F(WorkersProceduresTest, KeysNeverRepeatARowsKey)
{
    // Rows written without the generator are stepped over.
    sql(u"INSERT INTO Workers (UserCode, Code, Name) VALUES (5, 40, 'נכתב ישירות')"_s);
    // The key follows the highest code in the table, 40, and not a counter that knows nothing of
    // the row written directly.
    EXPECT_EQ(nextKey(u"Workers"_s), 41);
    const int lastClass = scalar(u"SELECT max(UserSerial) FROM WorkersClasses WHERE UserCode = 5"_s).toInt();
    ASSERT_GT(lastClass, 0);
    // With a last serial of 20, say, this hands out 21, which no row uses. The two listed
    // trainings then take 22 and 23, and the next key is 24. Going by the rows alone would give 21
    // a second time.
    EXPECT_EQ(nextKey(u"WorkersClasses"_s), lastClass + 1);
    // The list's rows continue after the key handed out, and the generator after them.
    addClasses(u"1,2"_s);
    // The inner query sorts, so that the keys are joined in ascending order.
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM (SELECT UserSerial FROM WorkersClasses "
                     "WHERE UserCode = 5 AND Name = 'כיבוי אש' ORDER BY UserSerial)"_s),
              u"%1,%2"_s.arg(lastClass + 2).arg(lastClass + 3));
    EXPECT_EQ(nextKey(u"WorkersClasses"_s), lastClass + 4);
}

TEST_F(WorkersProceduresTest, ListedTrainingsGoToTheListedOrEveryActiveWorker)
{
    const int active = count(u"Workers WHERE UserCode = 5 AND Active = 1"_s);
    const auto added = [&] { return count(u"WorkersClasses WHERE UserCode = 5 AND Name = 'כיבוי אש'"_s); };
    // An empty list means every active worker of the account, not nobody.
    addClasses(u""_s);
    EXPECT_EQ(added(), active);
    // The right number alone could hide an inactive worker in the place of an active one; the join
    // rules that out.
    EXPECT_EQ(count(u"WorkersClasses c JOIN Workers w ON w.UserCode = c.UserCode AND w.Code = c.WorkerCode "
                    "WHERE c.UserCode = 5 AND c.Name = 'כיבוי אש' AND w.Active = 0"_s),
              0);
    // The first round's rows have to go, or they would be counted among those of the list below.
    sql(u"DELETE FROM WorkersClasses WHERE Name = 'כיבוי אש'"_s);
    addClasses(u" 2, 4 ,2"_s);   // blanks, a repeat, an inactive worker chosen by name
    EXPECT_EQ(scalar(u"SELECT group_concat(WorkerCode) FROM (SELECT WorkerCode FROM WorkersClasses "
                     "WHERE UserCode = 5 AND Name = 'כיבוי אש' ORDER BY WorkerCode)"_s),
              u"2,4"_s);
    EXPECT_EQ(scalar(u"SELECT DISTINCT AYear || ' ' || date(ADate) || ' ' || WorkerClassTypeCode || ' ' || Teacher "
                     "FROM WorkersClasses WHERE Name = 'כיבוי אש'"_s),
              u"2026 2026-07-01 1 יוסי"_s);
    // A code that is not the account's worker refuses the whole list.
    sql(u"INSERT INTO Workers (UserCode, Code, Name) VALUES (9, 70, 'זר')"_s);
    // Both lists begin with worker 3, who is valid. A procedure that wrote row by row until it met
    // the bad code would leave a training for 3, which the count below would find. Code 70 exists,
    // but in account 9; x is no number.
    for (const QString& list : {u"3,70"_s, u"3,x"_s}) {
        EXPECT_THROW(addClasses(list), TDbError) << list.toStdString();
        EXPECT_EQ(count(u"WorkersClasses WHERE UserCode = 5 AND Name = 'כיבוי אש' AND WorkerCode = 3"_s), 0);
    }
}

TEST_F(WorkersProceduresTest, ReadyNamesAndTheDetailsOfAName)
{
    const auto names = [&](int lang) {
        TTvADODataSet list;
        list.CommandText = u"SP55s_ReadyListsWorkersClassesName;1"_s;
        list.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        list.addParam(u"@PLang"_s, ftInteger, pdInput, lang);
        list.setConnection(data().Conn1);
        list.Open();
        QStringList all;
        for (list.First(); !list.Eof(); list.Next())
            all << list.FieldByName(u"Name"_s).asString();
        return all;
    };
    // Gives one training a name of the grower's own, to show that recorded names are listed next
    // to the ready ones.
    sql(u"UPDATE WorkersClasses SET Name = 'נוהל חירום' WHERE UserCode = 5 AND UserSerial = 1"_s);
    EXPECT_TRUE(names(1).contains(u"עזרה ראשונה"_s));
    EXPECT_TRUE(names(1).contains(u"נוהל חירום"_s));   // the grower's own
    EXPECT_TRUE(names(2).contains(u"First aid"_s));
    EXPECT_EQ(names(1).count(u"עזרה ראשונה"_s), 1);    // demo trainings of that name too, listed once

    // Of a name recorded twice, the latest record's details.
    addClasses(u"1"_s);
    // Changes the record just added, found by its highest serial, so it must run before the second
    // one is written. Afterwards the first has the later date, 1 August against 1 July, and the
    // second the higher serial: the teacher found below shows that the date decides.
    sql(u"UPDATE WorkersClasses SET ADate = '2026-08-01 00:00:00', Teacher = 'רינה' WHERE UserCode = 5 "
        "AND UserSerial = (SELECT max(UserSerial) FROM WorkersClasses WHERE UserCode = 5)"_s);
    addClasses(u"2"_s);
    TTvADODataSet details;
    details.CommandText = u"SP51s_WorkersClassesDetailsByType;1"_s;
    details.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    details.addParam(u"@PName"_s, ftString, pdInput, u"כיבוי אש"_s, 50);
    details.setConnection(data().Conn1);
    details.Open();
    // Open leaves the dataset on its first row, and that row's teacher is what is compared.
    ASSERT_FALSE(details.IsEmpty());
    EXPECT_EQ(details.FieldByName(u"Teacher"_s).asString(), u"רינה"_s);
}
