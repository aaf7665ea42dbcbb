// The maintenance procedures of the local database: what still refers to a tool or a worker
// refuses its delete, an action goes with its own check items only, the ready list in the
// call's language, and the kinds a group offers.
#include "maintenancefixture.h"

using namespace Qt::StringLiterals;

// Runs the maintenance stored procedures straight on the demo account's database, with no screen
// opened, and checks both what they answer and what they leave in the tables. Procedures that
// change data go through one helper that turns a database error into its text; those that return
// rows go through another that gathers one column. Each test first adds its own rows by SQL beside
// the demo ones, so the expected counts are demo rows plus added rows minus what the procedure
// removed.
class MaintenanceProcsTest : public MaintenanceTest {
protected:
    // The call's refusal, or empty when it went through.
    QString call(const QString& procedure, const QList<std::pair<QString, QVariant>>& params)
    {
        TTvADOStoredProc sp(*data().Conn1, procedure);
        // Only text and whole numbers can be bound here: a QString goes as a wide string and any
        // other type is declared ftInteger.
        for (const auto& [name, value] : params)
            sp.addParam(name, value.typeId() == QMetaType::QString ? ftWideString : ftInteger, pdInput, value, 50);
        // Only TDbError counts as a refusal; any other exception leaves the helper and fails the
        // test.
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        return {};
    }
    QStringList names(const QString& procedure, const QList<std::pair<QString, QVariant>>& params)
    {
        // Parameters go in before Open, all declared as integers, and the result keeps the
        // procedure's own row order.
        TTvADODataSet rows;
        rows.CommandText = procedure;
        for (const auto& [name, value] : params)
            rows.addParam(name, ftInteger, pdInput, value);
        rows.setConnection(data().Conn1);
        rows.Open();
        QStringList out;
        for (rows.First(); !rows.Eof(); rows.Next())
            out << rows.FieldByName(u"Name"_s).asString();
        return out;
    }
};

// One table of cases drives both delete procedures, which report a refusal as an error whose text
// gives the number of rows in the way.
TEST_F(MaintenanceProcsTest, WhatStillRefersToAToolOrAWorkerRefusesItsDelete)
{
    // Tool 20 gets one treatment, done by worker 4, so this row serves two cases; tool 21 is named
    // by one activity as its sprayer; tool 22 is named nowhere.
    sql(u"INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, MaintGroupCode) VALUES (5, 20, 'מכונת שטיפה', 8), "
        "(5, 21, 'מרסס ישן', 6), (5, 22, 'כלי פנוי', 5);"
        "INSERT INTO PostHarvestTreatments (UserCode, UserSerial, MasterSerial, FromDate, ToDate, SprayMetirialCode, "
        "WorkerCode) VALUES (5, 20, 20, '2026-06-01 00:00:00', '2026-06-01 00:00:00', 17, 4);"
        "INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate, SprayerCode) "
        "VALUES (5, 900, 2, 2, '2026-05-02 00:00:00', 21)"_s);
    // Without this row the case of tool 21 would have nothing to refuse for, so the test stops
    // here.
    ASSERT_EQ(scalar(u"SELECT count(*) FROM Activities WHERE UserCode = 5 AND SprayerCode = 21"_s).toInt(), 1);
    struct Case {
        const char* name;
        QString procedure;
        QString key;
        int code;
        QString refusal;
    };
    const Case cases[] = {
        {"a tool with actions", u"SP47d_DiaryMaintH;1"_s, u"@PSerial"_s, 1, u"לכלי רשומות 4 פעולות אחזקה"_s},
        {"a machine with treatments", u"SP47d_DiaryMaintH;1"_s, u"@PSerial"_s, 20, u"לכלי רשומים 1 טיפולים אחרי קטיף"_s},
        {"the sprayer of a spray", u"SP47d_DiaryMaintH;1"_s, u"@PSerial"_s, 21, u"הכלי רשום כמרסס ב-1 ריסוסים"_s},
        {"a worker who treated", u"SP17d_Workers;1"_s, u"@PWorker"_s, 4, u"העובד ביצע 1 טיפולים אחרי קטיף"_s},
        {"no such tool", u"SP47d_DiaryMaintH;1"_s, u"@PSerial"_s, 99, u"הכלי לא נמצא"_s},
        {"a tool nothing names", u"SP47d_DiaryMaintH;1"_s, u"@PSerial"_s, 22, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty expected text means the delete must go through; otherwise only the start of the
        // message is compared, so what follows the count may change freely.
        const QString refusal = call(c.procedure, {{u"@PUser"_s, kUser}, {c.key, c.code}});
        if (c.refusal.isEmpty())
            EXPECT_TRUE(refusal.isEmpty()) << qPrintable(refusal);
        else
            EXPECT_TRUE(refusal.startsWith(c.refusal)) << qPrintable(refusal);
    }
    // Four demo tools and three added make seven, and only tool 22 went, which leaves six.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryMaintH WHERE UserCode = 5"_s).toInt(), 6);
}

// Item 50 is hung on action 1 as the bystander that the delete of action 3 must leave alone.
TEST_F(MaintenanceProcsTest, AnActionGoesWithItsOwnCheckItemsOnly)
{
    // Action 3 is the demo sprayer's check by list; action 1 a calibration.
    sql(u"INSERT INTO DiaryMaintDD (UserCode, UserSerial, MasterSerial, Name) VALUES (5, 50, 1, 'פריט')"_s);
    EXPECT_TRUE(call(u"SP47d_DiaryMaintD;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, 3}}).isEmpty());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryMaintDD WHERE UserCode = 5 AND MasterSerial = 3"_s).toInt(), 0);
    // Action 3 has no items left, so the one remaining is item 50.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryMaintDD WHERE UserCode = 5"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryMaintD WHERE UserCode = 5"_s).toInt(), 5);
}

TEST_F(MaintenanceProcsTest, TheReadyListIsInTheCallsLanguageAndAGroupOffersItsOwnKinds)
{
    // The new action belongs to the tractor and starts without items, so the names read back below
    // come from the ready list alone.
    sql(u"INSERT INTO DiaryMaintD (UserCode, UserSerial, MasterSerial, ADate, MaintTypeCode, Description) "
        "VALUES (5, 40, 5, '2026-05-01 00:00:00', 1001, 'By list')"_s);
    EXPECT_TRUE(call(u"SP47ilA_AddReadyList;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, 40},
                                                   {u"@PMaintTypeCode"_s, 1001}, {u"@PMaintSystemCode"_s, 1},
                                                   {u"@PLang"_s, 2}})
                    .isEmpty());
    EXPECT_EQ(names(u"SP47s_DiaryMaintDD;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, 40}}).first(),
              u"Engine oil level"_s);

    // Details count the check items, or the machine's treatments; Done when every item is.
    const auto details = [&](int tool) {
        TTvADODataSet actions;
        actions.CommandText = u"SP47s_DiaryMaintD;1"_s;
        actions.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        actions.addParam(u"@PSerial"_s, ftInteger, pdInput, tool);
        actions.setConnection(data().Conn1);
        actions.Open();
        QStringList out;
        for (actions.First(); !actions.Eof(); actions.Next())
            out << actions.FieldByName(u"Details"_s).asString() + u'/' + actions.FieldByName(u"Done"_s).asString();
        return out;
    };
    // One entry per action, in the order returned. Action 3 has seven items, none done, hence
    // "7/0"; an action without items gives an empty Details, hence "/0".
    EXPECT_EQ(details(1), QStringList({u"/0"_s, u"/0"_s, u"7/0"_s, u"/0"_s}));
    EXPECT_EQ(details(6), QStringList({u"2/0"_s}));
    sql(u"UPDATE DiaryMaintDD SET Done = 1 WHERE UserCode = 5 AND MasterSerial = 3"_s);
    // Done turns to 1 while the count stays 7. value(2) gives an empty string if the row is
    // absent, so the check fails instead of reading past the end.
    EXPECT_EQ(details(1).value(2), u"7/1"_s);

    // The sprayers' kinds, those of every group, and a kind the group's actions have from another.
    sql(u"UPDATE DiaryMaintD SET MaintTypeCode = 10 WHERE UserCode = 5 AND UserSerial = 4"_s);
    const QStringList kinds = names(u"SP48sl_MaintTypes;1"_s, {{u"@PUser"_s, kUser}, {u"@PSystemGroup"_s, 6},
                                                               {u"@PLang"_s, 2}});
    // Only presence is checked, so order and further kinds are free; the absent road test below
    // shows that the list is narrowed by group.
    for (const QString& kind : {u"Periodic service"_s, u"Sprayer calibration"_s, u"Sprayer check by list"_s,
                                u"Oil and filters change"_s})
        EXPECT_TRUE(kinds.contains(kind)) << qPrintable(kind);
    EXPECT_FALSE(kinds.contains(u"Annual road test"_s));
}
