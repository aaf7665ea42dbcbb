// Workers, their groups and trainings.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// The names asked for here are the ones the row maker below puts into r.more, so a name changed in
// one place must change in the other.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// The account sent is kCaller whoever owns r; only the group, and for an update the worker, comes
// from r. So a new worker with r of the other account is refused for its group alone.
Params workerParams(const Rows& r, int worker)
{
    return {{u"@PUser"_s, kCaller},    {u"@PWorker"_s, worker},        {u"@PName"_s, u"עובד"_s},
            {u"@PEngName"_s, u"Worker"_s}, {u"@PWorkersGroupCode"_s, key(r, "group")}, {u"@PActive"_s, true},
            error()};
}

// The worker comes from r even when serial does not, so a new training under a free serial still
// points at the other account's worker.
Params classParams(const Rows& r, int serial)
{
    return {{u"@PUser"_s, kCaller},        {u"@PSerial"_s, serial}, {u"@PWorkerCode"_s, key(r, "worker")},
            {u"@PAYear"_s, 2026},          {u"@PADate"_s, day(3, 3)}, {u"@PWorkerClassTypeCode"_s, 1},
            {u"@PName"_s, u"עזרה ראשונה"_s}, error()};
}

// Keys numbered per account differ between the two, so one account's key cannot stand for a row
// of the other's own.
const int registered = registerArea({
    "workers",
    [](scope::Database& db, Rows& r) {
        // A group with one worker and one with none; a worker with nothing recorded and one trained.
        const int group = r.user * 10 + 1, emptyGroup = group + 1;
        // Caller 5 gets groups 51 and 52, workers 500 and 501 and training 500; account 6 gets 61,
        // 62, 600, 601 and 600.
        const int worker = r.user * 100, trained = worker + 1, training = r.user * 100;
        for (int code : {group, emptyGroup})
            db.exec(u"INSERT INTO WorkersGroups (UserCode, Code, Name) VALUES (%1, %2, 'קבוצה')"_s.arg(r.user).arg(code));
        // Both workers go into the first group, which leaves emptyGroup free to be deleted.
        for (int code : {worker, trained})
            db.exec(u"INSERT INTO Workers (UserCode, Code, Name, WorkersGroupCode, Active) VALUES (%1, %2, 'חדש', %3, 1)"_s
                        .arg(r.user).arg(code).arg(group));
        // The training goes to the second worker, so that the first has no record to hold back its
        // own delete.
        db.exec(u"INSERT INTO WorkersClasses (UserCode, UserSerial, WorkerCode, AYear, ADate, WorkerClassTypeCode, Name) "
                "VALUES (%1, %2, %3, 2026, '2026-03-01 00:00:00', 1, 'הדרכה')"_s.arg(r.user).arg(training).arg(trained));
        r.more.insert(u"group"_s, group);
        r.more.insert(u"emptyGroup"_s, emptyGroup);
        r.more.insert(u"worker"_s, worker);
        r.more.insert(u"training"_s, training);
    },
    {
        {"SP16uA_WorkersGroups;1", "workers group", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PCode"_s, key(r, "group")}, {u"@PName"_s, u"צוות"_s}, error()};
         }},
        {"SP16d_WorkersGroups;1", "workers group", [](const Rows& r) {
             // Deletes the group without workers: on the caller's own rows the call has to go
             // through.
             return Params{{u"@PUser"_s, kCaller}, {u"@PCode"_s, key(r, "emptyGroup")}, error()};
         }},
        {"SP17iB_Workers;1", "workers group of the new worker",
         [](const Rows& r) { return workerParams(r, kCaller * 100 + 50); }},
        {"SP17uB_Workers;1", "worker", [](const Rows& r) { return workerParams(r, key(r, "worker")); }},
        {"SP17d_Workers;1", "worker", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PWorker"_s, key(r, "worker")}, error()};
         }},
        {"SP51i_WorkersClasses;1", "worker of the training",
         [](const Rows& r) { return classParams(r, kCaller * 100 + 1); }},
        {"SP51u_WorkersClasses;1", "training", [](const Rows& r) { return classParams(r, key(r, "training")); }},
        {"SP51d_WorkersClasses;1", "training", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "training")}, error()};
         }},
        {"SP51iList_WorkersClasses;1", "worker of the list", [](const Rows& r) {
             // The list is text, so a single worker goes in as "500".
             return Params{{u"@PUser"_s, kCaller},    {u"@PWorkerList"_s, QString::number(key(r, "worker"))},
                           {u"@PAYear"_s, 2026},      {u"@PADate"_s, day(3, 4)},
                           {u"@PWorkerClassTypeCode"_s, 1}, {u"@PName"_s, u"הדרכה"_s}, error()};
         }},
    },
    {{"SP16iA_WorkersGroups;1", "keyed by the caller's account: the code is the account's next"}},
});
} // namespace
