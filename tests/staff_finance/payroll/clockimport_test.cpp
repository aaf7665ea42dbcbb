// The hub's import from the attendance clock on the real local database: a clock's file becomes
// the days of its workers' time sheets, saved one worker after another; an unknown card, a file
// refused, a sheet that cannot load or save, the file of one of several clocks renamed, and a
// clock that writes a file per worker.
#include "payrollfixture.h"

#include "staff_finance/payroll/clockimport.h"
#include "staff_finance/payroll/workerstimesheetfrm.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// March 2011 begins on a Tuesday: the 4th is a Friday, the 5th a Saturday.
constexpr int kYear = 2011;
constexpr int kMonth = 3;
constexpr int kHolding = 12;   // the grower's, and every worker's home holding

// A line of a type-1 clock: the date, the card, the time and "O" for an out punch.
QString punch(int day, int card, const char* time, char mark = 'I', int month = kMonth)
{
    return QString::asprintf("%04d-%02d-%02d%09d%c%c%c%c%c", kYear, month, day, card, time[0], time[1], time[3],
                             time[4], mark);
}
} // namespace

class ClockImportTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        m_frm.GrowerCode = kHolding;
        sql(u"UPDATE Workers SET VornNo = 12 WHERE UserCode = 5"_s);
        // The copy of the punches goes to a documents folder of the test's own.
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        QFile dirs(m_home.filePath(u"user-dirs.dirs"_s));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + documents().toUtf8() + "\"\n");
        ASSERT_TRUE(QDir().mkpath(documents()));
    }
    void TearDown() override
    {
        if (m_savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_savedConfig);
        PayrollTest::TearDown();
    }

    QString documents() const { return m_home.filePath(u"Documents"_s); }

    // The profile's clock, as the options screen keeps it, read again by the data module.
    void setClock(int type, const QString& location, bool manyClocks = false)
    {
        sql(u"UPDATE Users SET ClockType = %1, ClockFileLocation = '%2', ReadFromManyClocks = %3 WHERE UserCode = 5"_s
                .arg(type)
                .arg(location)
                .arg(manyClocks ? 1 : 0));
        data().UserInfoQry->Close();
        data().UserInfoQry->Open();
    }
    QString writeFile(const QString& name, const QStringList& lines)
    {
        const QString path = m_clocks.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join(u"\r\n"_s).toLatin1() + "\r\n");
        return path;
    }
    // The import from the hub's button, the month question answered Yes; 0 when the import ends
    // before it is asked.
    TWorkersSeleryFrm& import(int answer = mrYes)
    {
        TWorkersSeleryFrm& h = WorkersSeleryFrm ? *WorkersSeleryFrm : hub(kYear, kMonth);
        if (answer)
            questions.answer(answer);
        h.SpeedButton2()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return h;
    }

    // A stored day's six times as "s1-e1 s2-e2 s3-e3", each hh:mm or empty when unset, and its
    // holiday mark and full day's hours.
    QString stored(int worker, int day, int payingNo = kHolding)
    {
        const auto t = [](const char* name) {
            return QStringLiteral("CASE WHEN date(%1) = '1899-12-30' THEN '' ELSE strftime('%H:%M', %1) END").arg(
                QLatin1String(name));
        };
        return scalar(u"SELECT %1 || '-' || %2 || ' ' || %3 || '-' || %4 || ' ' || %5 || '-' || %6 || "
                      "CASE WHEN Holiday THEN ' holiday' ELSE '' END || ' ' || round(HoursInDay * 24, 2) "
                      "FROM WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = %7 AND AYear = 2011 AND AMonth = 3 "
                      "AND ADay = %8 AND VornPayingNo = %9"_s.arg(t("s1"), t("e1"), t("s2"), t("e2"), t("s3"), t("e3"))
                          .arg(worker)
                          .arg(day)
                          .arg(payingNo))
            .toString();
    }
    int storedDays(int worker)
    {
        return count(u"WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = %1 AND AYear = 2011"_s.arg(worker));
    }
    QStringList errors() const { return questions.errors; }

    QTemporaryDir m_home;
    QTemporaryDir m_clocks;
    QByteArray m_savedConfig;
};

TEST_F(ClockImportTest, AFileOfTwoWorkersGivesTwoSavedMonths)
{
    // Worker 1 has card 101, worker 2 card 102; the lines come in any order.
    addDay(2, QDate(kYear, kMonth, 15), u"05:00"_s, u"09:00"_s, kHolding);   // already there: left alone
    addDay(2, QDate(kYear, kMonth, 16), u"05:00"_s, u"09:00"_s, 40);         // another holding's day
    sql(u"UPDATE WorkersTimeSheet SET VornNo = 12 WHERE UserCode = 5"_s);
    const QString path = writeFile(u"clock.txt"_s,
                                   {
                                       punch(9, 102, "22:00"),
                                       punch(3, 101, "06:00"),
                                       punch(3, 101, "14:00", 'O'),
                                       punch(10, 102, "06:00", 'O'),   // after midnight: the 9th's
                                       punch(4, 101, "06:00"),
                                       punch(4, 101, "12:00", 'O'),
                                       // Sunday, after a Friday: a working day, not the Saturday between
                                       punch(6, 101, "07:00"), punch(6, 101, "11:00", 'O'), punch(6, 101, "12:00"),
                                       punch(6, 101, "16:00", 'O'), punch(6, 101, "17:00"),
                                       punch(7, 101, "08:00"),
                                       punch(8, 101, "06:00"), punch(8, 101, "07:00"), punch(8, 101, "08:00"),
                                       punch(8, 101, "09:00"), punch(8, 101, "10:00"), punch(8, 101, "11:00"),
                                       punch(8, 101, "12:00"),   // the seventh: passed over
                                       punch(15, 102, "07:00"), punch(15, 102, "15:00", 'O'),
                                       punch(16, 102, "10:00"), punch(16, 102, "14:00", 'O'),
                                       punch(17, 101, "07:00", 'I', 4),   // April's
                                   });
    setClock(1, path);
    TWorkersSeleryFrm& h = import();
    EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors().join(u'\n'));
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text, u"פעולה זו תייבא נתונים משעון נוכחות לחודש מרץ, האם להמשיך"_s);

    // The first worker's month is saved, with its hours split by the database.
    EXPECT_EQ(storedDays(1), 5);
    EXPECT_EQ(stored(1, 3), u"06:00-14:00 - - 8.0"_s);
    EXPECT_EQ(stored(1, 4), u"06:00-12:00 - - 7.0"_s);
    EXPECT_EQ(stored(1, 6), u"07:00-11:00 12:00-16:00 17:00-17:00 8.0"_s);
    EXPECT_EQ(stored(1, 7), u"08:00-08:00 - - 8.0"_s);
    EXPECT_EQ(stored(1, 8), u"06:00-07:00 08:00-09:00 10:00-11:00 8.0"_s);
    EXPECT_GT(scalar(u"SELECT sum(TotRegular) FROM WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = 1"_s).toDouble(),
              0);

    // The last worker's sheet stays open with its days unsaved, the hub's list on that worker.
    EXPECT_EQ(h.currentWorkerCode(), 2);
    ASSERT_TRUE(WorkersTimeSheetFrm);
    TWorkersTimeSheetFrm& sheet = *WorkersTimeSheetFrm;
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(sheet.btnCommit()->isEnabled());
    EXPECT_EQ(storedDays(2), 2);
    TTvADODataSet& rows = sheet.Qry1();
    ASSERT_TRUE(rows.Locate(u"ADay;VornNo;VornPayingNo"_s, QVariantList{9, kHolding, kHolding}));
    EXPECT_EQ(rows.FieldByName(u"e1"_s).asDateTime(), QDateTime(QDate(kYear, kMonth, 10), QTime(6, 0)));
    sheet.btnCommitClick();
    EXPECT_EQ(storedDays(2), 4);
    EXPECT_EQ(stored(2, 9), u"22:00-06:00 - - 8.0"_s);
    EXPECT_EQ(stored(2, 15), u"05:00-09:00 - - 8.0"_s);
    EXPECT_EQ(stored(2, 16, 40), u"05:00-09:00 - - 8.0"_s);
    EXPECT_EQ(stored(2, 16), u"10:00-14:00 - - 8.0"_s);

    // The punches kept, beside the user's documents, sorted by card, day and time.
    QFile copy(QDir(documents()).filePath(u"Data.xml"_s));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray xml = copy.readAll();
    EXPECT_EQ(xml.count("<z:row "), 23);
    EXPECT_LT(xml.indexOf("CardNo='101' ADate='2011-03-03T00:00:00' ATime='2011-03-03T06:00:00' InOut='0'"),
              xml.indexOf("CardNo='102'"));
}

TEST_F(ClockImportTest, AnUnknownCardSkipsItsPunchesOrEndsTheImport)
{
    // Card 104 is of a worker who has left; worker 5 has card 105.
    setClock(1, writeFile(u"clock.txt"_s, {punch(3, 105, "07:00"), punch(3, 104, "07:00"), punch(3, 101, "07:00"),
                                           punch(3, 104, "15:00", 'O'), punch(3, 101, "15:00", 'O'),
                                           punch(3, 105, "15:00", 'O')}));
    const struct {
        const char* name;
        int answer;
        bool lastOpen;
    } cases[] = {{"Yes passes over the card", mrYes, true}, {"No ends the import", mrNo, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(u"DELETE FROM WorkersTimeSheet WHERE UserCode = 5 AND AYear = 2011"_s);
        questions.asked.clear();
        questions.answer(mrYes);
        questions.answer(c.answer);
        TWorkersSeleryFrm& h = WorkersSeleryFrm ? *WorkersSeleryFrm : hub(kYear, kMonth);
        h.SpeedButton2()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(questions.asked.size(), 2);
        EXPECT_EQ(questions.asked[1].text, u"אין עובד עם מספר כרטיס 104 האם להמשיך"_s);
        EXPECT_EQ(stored(1, 3), u"07:00-15:00 - - 8.0"_s);   // saved before the card
        EXPECT_EQ(WorkersTimeSheetFrm != nullptr, c.lastOpen);
        if (c.lastOpen) {
            TTvADODataSet& rows = WorkersTimeSheetFrm->Qry1();
            EXPECT_EQ(rows.RecordCount(), 1);
            EXPECT_EQ(rows.FieldByName(u"WorkerCode"_s).asInteger(), 5);
            delete WorkersTimeSheetFrm;
        }
        EXPECT_EQ(storedDays(5), 0);
    }
}

TEST_F(ClockImportTest, NothingChangesWhenTheFilesCannotBeRead)
{
    addDay(1, QDate(kYear, kMonth, 3), u"05:00"_s, u"09:00"_s, kHolding);
    const QString good = punch(4, 101, "07:00");
    const struct {
        const char* name;
        int type;
        QString location;
        int answer;         // to the month question; 0 when it is not asked
        const char* error;  // the start of the error shown; none when the question was declined
    } cases[] = {
        {"no file", 1, m_clocks.filePath(u"none.txt"_s), 0, "לא הוגדר קובץ נתונים במסך אפשרויות"},
        {"a folder for a file", 2, m_clocks.path(), 0, "לא הוגדר קובץ נתונים במסך אפשרויות"},
        {"a clock of no type read", 7, writeFile(u"seven.txt"_s, {good}), 0, "לא הוגדר קובץ נתונים במסך אפשרויות"},
        {"a file per worker in no folder", 11, QString(), 0, "לא הוגדר קובץ נתונים במסך אפשרויות"},
        {"the month declined", 1, writeFile(u"clock.txt"_s, {good}), mrNo, nullptr},
        {"a line cut short", 1, writeFile(u"short.txt"_s, {good, good, good.left(20), good}), mrYes,
         "קובץ השעון"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        questions.errors.clear();
        setClock(c.type, c.location);
        import(c.answer);
        if (c.error) {
            ASSERT_EQ(errors().size(), 1);
            EXPECT_TRUE(errors()[0].startsWith(QString::fromUtf8(c.error))) << qPrintable(errors()[0]);
        } else {
            EXPECT_TRUE(errors().isEmpty());
        }
        EXPECT_EQ(WorkersTimeSheetFrm, nullptr);
        EXPECT_EQ(storedDays(1), 1);
    }
    EXPECT_TRUE(errors()[0].contains(u"short.txt"_s));
    EXPECT_TRUE(errors()[0].contains(u"שורה 3:"_s));
}

TEST_F(ClockImportTest, ASheetThatCannotLoadOrSaveEndsTheImport)
{
    // April, whose stored month of worker 5 holds a 31st: that sheet cannot be read whole.
    constexpr int april = 4;
    hub(kYear, april);
    setClock(1, writeFile(u"clock.txt"_s, {punch(3, 101, "07:00", 'I', april), punch(3, 101, "15:00", 'O', april),
                                           punch(3, 105, "07:00", 'I', april), punch(3, 105, "15:00", 'O', april),
                                           punch(3, 106, "07:00", 'I', april)}));
    sql(u"INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate, VornNo, VornPayingNo, s1, e1, "
        "HoursInDay) VALUES (5, 5, 2011, 4, 31, '2011-04-30 00:00:00', 12, 12, '2011-04-30 07:00:00', "
        "'2011-04-30 08:00:00', 0)"_s);
    const auto aprilDays = [this](int worker) {
        return count(u"WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = %1 AND AMonth = 4"_s.arg(worker));
    };
    import();
    ASSERT_FALSE(errors().isEmpty());
    EXPECT_EQ(errors().last(), u"גליון העבודה של משה כהן לא נקרא במלואו, והיבוא הופסק. גליונות העובדים שלפניו נשמרו."_s);
    EXPECT_EQ(aprilDays(1), 1);   // saved before
    EXPECT_EQ(WorkersTimeSheetFrm, nullptr);
    EXPECT_EQ(aprilDays(5), 1);
    EXPECT_EQ(aprilDays(6), 0);

    // The database refuses worker 1's days: the import stops on that sheet, its days kept.
    sql(u"DELETE FROM WorkersTimeSheet WHERE UserCode = 5"_s);
    sql(u"CREATE TRIGGER RefuseWorker1 BEFORE INSERT ON WorkersTimeSheet WHEN NEW.WorkerCode = 1 "
        "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"_s);
    questions.errors.clear();
    import();
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(u"גליון העבודה של דני לוי לא נשמר: "_s)) << qPrintable(errors()[0]);
    EXPECT_TRUE(errors()[0].endsWith(u"\nהיבוא הופסק; הגליון נשאר פתוח עם ימיו."_s));
    ASSERT_TRUE(WorkersTimeSheetFrm);
    EXPECT_EQ(WorkersTimeSheetFrm->Qry1().FieldByName(u"WorkerCode"_s).asInteger(), 1);
    EXPECT_TRUE(WorkersTimeSheetFrm->btnCommit()->isEnabled());
    EXPECT_EQ(WorkersTimeSheetFrm->Qry1().pendingCount(), 1);
    EXPECT_EQ(count(u"WorkersTimeSheet WHERE UserCode = 5"_s), 0);
}

TEST_F(ClockImportTest, SeveralClocksNameTheirSiteAndPutTheFileBy)
{
    const QStringList lines = {punch(3, 101, "07:00"), punch(3, 101, "15:00", 'O')};
    const struct {
        const char* name;
        QString file;
        QString renamed;
    } cases[] = {
        {"a file", u"clock.txt"_s, u"clock-2011-3-5.txt"_s},
        {"in a folder with a dot", u"my.clocks/clock.txt"_s, u"my.clocks/clock-2011-3-5.txt"_s},
        {"a name without a dot", u"my.clocks/clock"_s, u"my.clocks/clock-2011-3-5"_s},
    };
    QString caption, prompt;
    questions.dialogHandler = [&](QDialog& dialog) {
        auto* box = qobject_cast<QInputDialog*>(&dialog);
        EXPECT_TRUE(box);
        if (!box)
            return int(QDialog::Rejected);
        caption = box->windowTitle();
        prompt = box->labelText();
        box->setTextValue(u" 5"_s);
        return int(QDialog::Accepted);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(u"DELETE FROM WorkersTimeSheet WHERE UserCode = 5"_s);
        setClock(1, writeFile(c.file, lines), true);
        import();
        EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors().join(u'\n'));
        EXPECT_FALSE(QFileInfo::exists(m_clocks.filePath(c.file)));
        EXPECT_TRUE(QFileInfo::exists(m_clocks.filePath(c.renamed)));
        ASSERT_TRUE(WorkersTimeSheetFrm);
        EXPECT_EQ(WorkersTimeSheetFrm->Qry1().FieldByName(u"VornPayingNo"_s).asInteger(), 5);
        delete WorkersTimeSheetFrm;
    }
    EXPECT_EQ(caption, u"זהוי שעון"_s);
    EXPECT_EQ(prompt, u"הזן את מספר המשק אליו שייך השעון"_s);
    EXPECT_EQ(ManyClocksFileName(u"/srv/a.b/clock.tar.gz"_s, 2011, 11, 12), u"/srv/a.b/clock-2011-11-12.tar.gz"_s);

    // The same month of a clock again: its file is new, and the name it would take is taken.
    const QString path = writeFile(u"clock.txt"_s, lines);
    setClock(1, path, true);
    import();
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].contains(u"כבר קיים קובץ בשם זה"_s)) << qPrintable(errors()[0]);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(WorkersTimeSheetFrm, nullptr);
    EXPECT_EQ(count(u"WorkersTimeSheet WHERE UserCode = 5"_s), 0);

    // A site that is no number is refused before anything is read; a cancelled box does nothing.
    questions.errors.clear();
    questions.dialogHandler = [](QDialog& dialog) {
        qobject_cast<QInputDialog*>(&dialog)->setTextValue(u"5א"_s);
        return int(QDialog::Accepted);
    };
    questions.asked.clear();
    WorkersSeleryFrm->SpeedButton2()->click();
    EXPECT_EQ(errors(), QStringList{u"מספר המשק \"5א\" אינו מספר"_s});
    questions.dialogHandler = nullptr;
    WorkersSeleryFrm->SpeedButton2()->click();
    EXPECT_TRUE(questions.asked.isEmpty());
    EXPECT_EQ(errors().size(), 1);
}

TEST_F(ClockImportTest, AClockOfAFilePerWorkerReadsEachCardsMonth)
{
    sql(u"UPDATE Workers SET CardNo = 1234 WHERE UserCode = 5 AND Code = 1"_s);
    const auto line = [](int day, const char* time, char mark) {
        return QString(50, u' ') + QString::asprintf("%02d%02d%c%c%c%c  %c", kMonth, day, time[0], time[1], time[3], time[4], mark);
    };
    const QString file = writeFile(u"clocks/TRN201103EMP0000001234.DAT"_s, {line(3, "07:00", '0'), line(3, "16:30", '1')});
    EXPECT_EQ(WorkerClockFileName(m_clocks.filePath(u"clocks/"_s), kYear, kMonth, 1234), file);
    // The folder with or without its closing "/"; the other workers have no file this month.
    for (const QString& location : {m_clocks.filePath(u"clocks/"_s), m_clocks.filePath(u"clocks"_s)}) {
        SCOPED_TRACE(location.toStdString());
        setClock(11, location);
        import();
        EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors().join(u'\n'));
        ASSERT_TRUE(WorkersTimeSheetFrm);
        TTvADODataSet& rows = WorkersTimeSheetFrm->Qry1();
        ASSERT_EQ(rows.RecordCount(), 1);
        EXPECT_EQ(rows.FieldByName(u"WorkerCode"_s).asInteger(), 1);
        EXPECT_EQ(rows.FieldByName(u"s1"_s).asDateTime(), QDateTime(QDate(kYear, kMonth, 3), QTime(7, 0)));
        EXPECT_EQ(rows.FieldByName(u"e1"_s).asDateTime(), QDateTime(QDate(kYear, kMonth, 3), QTime(16, 30)));
        delete WorkersTimeSheetFrm;
    }
}
