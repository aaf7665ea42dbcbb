// The connection: its connection string, events, transactions and the call observer.
#include "plotsfixture.h"

TEST(ConnectionString, ParsesTheProfilesAndRefusesMalformedText)
{
    // Keys are matched without regard to case: the lookup of "data source" below finds the pair
    // written as "Data Source".
    const ConnectionString local = ConnectionString::parse(
        u"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=Vorn;Data Source=(local)"_s);
    EXPECT_EQ(local.value(u"data source"_s), u"(local)"_s);
    EXPECT_EQ(local.value(u"Initial Catalog"_s), u"Vorn"_s);

    // Covers spaces before a key, a trailing semicolon and a quoted value. Inside quotes a
    // semicolon does not end the pair and a doubled quote stands for one, so "a;b""c" reads as
    // a;b"c. The six pairs give six items; the final semicolon adds no empty seventh.
    const ConnectionString hosted = ConnectionString::parse(
        u" Provider=SQLOLEDB.1; Password=\"a;b\"\"c\";Persist Security Info=True;User ID=grower;"
        "Initial Catalog=VornExpenses;Data Source=db.example.test,9651;"_s);
    EXPECT_EQ(hosted.value(u"Password"_s), u"a;b\"c"_s);
    EXPECT_EQ(hosted.value(u"Data Source"_s), u"db.example.test,9651"_s);
    EXPECT_EQ(hosted.items().size(), 6);

    // In order: no equals sign at all, a second pair without one, an empty key, a quote that is
    // never closed, and text after the closing quote.
    const char* malformed[] = {"Provider", "Data Source=(local);Catalog", "=x",
                               "Password='unterminated", "Password='a' b"};
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ConnectionString::parse(QString::fromUtf8(text)), TDbError);
    }
}

TEST(Connection, UnreachableServerIsAClearError)
{
    TTvADOConnection conn;
    // Bounds the wait, so the test stays quick even if the attempt is not refused at once.
    conn.ConnectionTimeout = 2;
    // Port 1 on loopback: nothing listens there, and nothing leaves the machine.
    conn.ConnectionString = u"Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;User ID=x;Password=secret"_s;
    try {
        conn.Open();
        // Reached only when Open returns without throwing. The try block is used instead of
        // EXPECT_THROW because the message itself has to be examined.
        FAIL();
    } catch (const TDbError& e) {
        EXPECT_TRUE(e.text().contains(u"127.0.0.1"_s)) << e.text().toStdString();
        // The message may name the server but must not repeat the password from the connection
        // string.
        EXPECT_FALSE(e.text().contains(u"secret"_s));
    }
    EXPECT_FALSE(conn.Connected());
}

TEST_F(PlotsDatabaseTest, EventsRunInOrderAndBeforeConnectCanRefuse)
{
    QStringList log;
    conn().BeforeConnect = [&](TTvADOConnection&) { log << u"BeforeConnect"_s; };
    conn().OnWillConnect = [&](TTvADOConnection&, QString&, QString&, QString&, TEventStatus&) {
        log << u"WillConnect"_s;
    };
    conn().AfterConnect = [&](TTvADOConnection& c) {
        log << u"AfterConnect"_s;
        EXPECT_TRUE(c.Connected());
    };
    conn().BeforeDisconnect = [&](TTvADOConnection&) { log << u"BeforeDisconnect"_s; };
    conn().AfterDisconnect = [&](TTvADOConnection& c) {
        log << u"AfterDisconnect"_s;
        EXPECT_FALSE(c.Connected());
    };
    // A dataset's open connects the closed connection first.
    TTvADODataSet ds;
    ds.CommandText = u"SPT_Plots_s;1"_s;
    ds.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
    ds.setConnection(&conn());
    ds.Open();
    conn().Close();
    // The dataset's Open accounts for the first three entries and Close for the last two.
    // Comparing the whole list also catches an event that fires twice.
    EXPECT_EQ(log, (QStringList{u"BeforeConnect"_s, u"WillConnect"_s, u"AfterConnect"_s,
                                u"BeforeDisconnect"_s, u"AfterDisconnect"_s}));

    // Abort raises EAbort, which travels out through Open to the caller and leaves the connection
    // closed.
    conn().BeforeConnect = [](TTvADOConnection&) { Abort(); };
    EXPECT_THROW(conn().Open(), EAbort);
    EXPECT_FALSE(conn().Connected());
}

TEST_F(PlotsDatabaseTest, FailedCommandReportsErrorStatusAndCanReconnect)
{
    int failures = 0, successes = 0;
    conn().OnExecuteComplete = [&](TTvADOConnection& c, int, const TDbError* error, TEventStatus& status,
                                   const QString&) {
        // A null error marks a command that succeeded.
        if (!error) {
            ++successes;
            return;
        }
        ++failures;
        // Setting esOK does not swallow the failure: ExecProc below still throws.
        status = esOK;
        c.Close();   // the silent reconnect
        c.Open();
    };
    // The same object runs again inside the transaction below, so it has to survive the Close and
    // Open that its first failure triggers.
    TTvADOStoredProc fail(conn(), u"SPT_Fail;1"_s);
    fail.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
    EXPECT_THROW(fail.ExecProc(), TDbError);   // the command's own error still reaches its caller
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(conn().Connected());

    // Inside a transaction the error goes straight to the caller: no reconnect.
    {
        TTvTransaction tx(conn());
        TTvADOStoredProc insert(conn(), u"SPT_Plots_i;1"_s);
        insert.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
        insert.addParam(u"@PName"_s, ftString, pdInput, u"in tx"_s, 50);
        insert.ExecProc();
        EXPECT_THROW(fail.ExecProc(), TDbError);
        // Still 1, because the handler was not called for this error. Its Close would have cut off
        // the open transaction together with the insert.
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(conn().InTransaction());
    }   // not committed: rolled back
    EXPECT_FALSE(conn().InTransaction());
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM TestPlots WHERE Name = 'in tx'"_s).toInt(), 0);
    EXPECT_GE(successes, 1);
}

TEST_F(PlotsDatabaseTest, TransactionCommitsHeaderAndLinesTogether)
{
    {
        // The block limits the life of tx: leaving it without commit() would roll both rows back.
        TTvTransaction tx(conn());
        for (const QString& name : {u"header"_s, u"line"_s}) {
            TTvADOStoredProc insert(conn(), u"SPT_Plots_i;1"_s);
            insert.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
            insert.addParam(u"@PName"_s, ftString, pdInput, name, 50);
            insert.ExecProc();
        }
        tx.commit();
    }
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM TestPlots WHERE Name IN ('header','line')"_s).toInt(), 2);
    // commit() has already ended the transaction, so there is nothing left to commit and the call
    // throws.
    EXPECT_THROW(conn().CommitTrans(), TDbError);
}

TEST_F(PlotsDatabaseTest, ObserverSeesEveryCallWithOutputsAndHidesPasswordsInLogs)
{
    TTvADOStoredProc insert(conn(), u"SPT_Plots_i;1"_s);
    insert.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
    insert.addParam(u"@PName"_s, ftString, pdInput, u"observed"_s, 50);
    insert.addParam(u"@PSerial"_s, ftInteger, pdOutput);
    insert.addParam(u"@PPassword"_s, ftString, pdInput, u"s3cret"_s, 50);
    insert.ExecProc();
    // ASSERT, because last() must not be called on an empty list.
    ASSERT_FALSE(db().calls().isEmpty());
    const DbCallRecord& call = db().calls().last();
    EXPECT_EQ(call.procedure, u"SPT_Plots_i;1"_s);
    EXPECT_TRUE(call.succeeded);
    // Parameters keep the order in which they were added, so index 2 is @PSerial. The call gave it
    // no value, so the record must have been completed after the procedure returned.
    EXPECT_EQ(call.params[2].value.toInt(), 5);
    EXPECT_TRUE(call.describe().contains(u"@PName=observed"_s));
    EXPECT_FALSE(call.describe().contains(u"s3cret"_s));

    TTvADOStoredProc unknown(conn(), u"SP_NoSuch;1"_s);
    EXPECT_THROW(unknown.ExecProc(), TDbError);
    // A failed call is recorded too, with an error text that names the procedure.
    EXPECT_FALSE(db().calls().last().succeeded);
    EXPECT_TRUE(db().calls().last().error.contains(u"SP_NoSuch"_s));
}
