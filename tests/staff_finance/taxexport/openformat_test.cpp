// The uniform-structure export on the real local database: the records of both files byte for
// byte, the run's folder, calls and record, and runs that fail leaving nothing behind.
#include "taxexportfixture.h"

#include "framework/db/dberror.h"
#include "framework/utils/textutils.h"

#include <QDir>
#include <QFile>

namespace {
// The layout's own padding: texts blank-filled at the right, numbers zero-filled at the left.
QString X(const QString& text, int width) { return text.leftJustified(width, u' ', true); }
// A number too long for its field is not cut, unlike a text in X(), so it would lengthen the line
// and fail the comparison. N(12345, 8) is "00012345".
QString N(qint64 value, int width) { return QString::number(value).rightJustified(width, u'0'); }
QString blank(int width) { return QString(width, u' '); }

// Decodes a written file and splits it into records. The final line break makes the split end in
// an empty piece, which is dropped: "a\r\nb\r\n" gives "a", "b" and "". Without the check for that
// line break, dropping the last piece could hide a cut-off record.
QStringList linesOf(const QByteArray& bytes)
{
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = Cp1255ToString(bytes).split(u"\r\n"_s);
    lines.removeLast();
    return lines;
}
} // namespace

// The runs use the clock of request(), fixed at 09:05 on 15 March 2024, so folder names, run
// numbers and file contents can be written out in full. Most tests compare the files on disk, the
// recorded calls and the IncomeTax tables after one run.
class OpenFormatTest : public TaxExportTest {};

TEST_F(OpenFormatTest, AppendRecordLinesJoinsTheColumnsAfterTheKeys)
{
    struct Case {
        QStringList columns;
        int k;
        QList<QStringList> rows;
        QStringList lines;
    };
    // k is the number of leading key columns left out. In the first case k is 2 of four columns,
    // so "k1" and "k2" are dropped and "C100" and "00001" are joined with nothing between them.
    // Blanks within a value are kept, as in " x ", and a null adds nothing.
    const Case cases[] = {
        {{u"a"_s, u"b"_s, u"c"_s, u"d"_s}, 2, {{u"k1"_s, u"k2"_s, u"C100"_s, u"00001"_s}}, {u"C10000001"_s}},
        {{u"a"_s, u"b"_s}, 0, {{u"A100"_s, u" x "_s}, {u"B110"_s, {}}}, {u"A100 x "_s, u"B110"_s}},
        {{u"a"_s}, 1, {{u"k"_s}}, {QString()}},   // nothing after the keys: an empty line
        {{u"a"_s, u"b"_s}, 1, {}, {}},            // an empty selection adds no line
    };
    for (const Case& c : cases) {
        TDataSet rows;
        for (const QString& name : c.columns)
            rows.addField(name, ftWideString, 50);
        rows.CreateDataSet();
        for (const QStringList& row : c.rows) {
            rows.Append();
            // A null QString becomes an empty QVariant, so the field is null and not an empty
            // text.
            for (int i = 0; i < row.size(); ++i)
                rows.field(i).setValue(row[i].isNull() ? QVariant() : QVariant(row[i]));
            rows.Post();
        }
        // The list already holds a line, which must stay first: the records are added to it and do
        // not replace it.
        QStringList list{u"before"_s};
        EXPECT_EQ(TOpenFormatExport::AppendRecordLines(list, rows, c.k), QStringList{u"before"_s} + c.lines);
    }
}

TEST_F(OpenFormatTest, TheExampleRunWritesEveryRecordAtItsPublishedWidths)
{
    addBooks();
    // The registration number is set before the run, as it goes into the A000 record, zero-filled
    // to eight digits.
    admin(u"VornLocal_SetTaxRegistration;1"_s,
          [](TTvADOStoredProc& p) { p.addParam(u"@PRegTaxCode"_s, ftString, pdInput, u"12345"_s, 8); });
    runExport(request(u"DATA"_s));

    // The path is made of the first eight digits of the VAT number with the two-digit year, then
    // month, day, hour and minute: 15 March at 09:05 is 03150905.
    const QString folder = m_mount.filePath(u"OPENFRMT/12345678.24/03150905"_s);
    ASSERT_TRUE(QFileInfo(folder).isDir());
    // Hidden files are listed too, so a working file left in the folder would also fail the check.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{u"BKMVDATA.txt"_s, u"INI.txt"_s}));
    // The id is the run's number, year to minute as 2403150905, zero-filled to fifteen digits. It
    // is the same in A100, Z900 and A000.
    const QString vat = u"123456789"_s, id = u"000002403150905"_s, constant = u"&OF1.31&"_s;
    const QString client = X(u"השוק הסיטונאי"_s, 50), street = X(u"רחוב השוק 1"_s, 50), city = X(u"חיפה"_s, 30);
    const QString kg = X(u"ק\"ג"_s, 20);
    // The second field numbers the records from 1 to 9 across all kinds. Money has a sign and two
    // implied decimals, so 950.25 is "+00000000095025". The invoice's discount field is 30.25 and
    // 20 together, 50.25. The D110 quantity has four decimals, so 150 is 1500000, while M100
    // writes it with two. The line's sum is 150 times 7.00 less 49.50, which is 1000.50.
    const QStringList bkmv{
        u"A100"_s + N(1, 9) + vat + id + constant + blank(50),
        // The invoice: 1000.50 of goods less 30.25 discount and 20 of packing, 12.50 withheld.
        u"C100"_s + N(2, 9) + vat + u"305"_s + X(u"7001"_s, 20) + u"20190502"_s + u"0000"_s + client + street
            + blank(10) + city + X(u"3100001"_s, 8) + blank(30) + blank(2) + X(u"04-8000000"_s, 15) + u"514000001"_s
            + u"20190601"_s + blank(15) + blank(3) + u"+00000000100050"_s + u"-00000000005025"_s
            + u"+00000000095025"_s + u"+00000000000000"_s + u"+00000000095025"_s + u"+00000001250"_s
            + X(u"C901"_s, 15) + blank(10) + u" "_s + u"20190502"_s + blank(7) + blank(9) + N(1, 7) + blank(13),
        // The client's receipt of 937.75 by cheque.
        u"C100"_s + N(3, 9) + vat + u"400"_s + X(u"R-15"_s, 20) + u"20190510"_s + u"0000"_s + client + street
            + blank(10) + city + X(u"3100001"_s, 8) + blank(30) + blank(2) + X(u"04-8000000"_s, 15) + u"514000001"_s
            + u"20190610"_s + blank(15) + blank(3) + u"+00000000093775"_s + u"+00000000000000"_s
            + u"+00000000093775"_s + u"+00000000000000"_s + u"+00000000093775"_s + u"+00000000000"_s
            + X(u"C901"_s, 15) + blank(10) + u" "_s + u"20190510"_s + blank(7) + blank(9) + N(2, 7) + blank(13),
        // 150 kg at 7.00 gross, 49.50 off, from delivery note 81.
        u"D110"_s + N(4, 9) + vat + u"305"_s + X(u"7001"_s, 20) + N(1, 4) + u"200"_s + X(u"81"_s, 20) + u"2"_s
            + X(u"901"_s, 20) + X(u"עגבניות"_s, 30) + blank(50) + blank(30) + kg + u"+0000000001500000"_s
            + u"+00000000000700"_s + u"-00000000004950"_s + u"+00000000100050"_s + u"0000"_s + blank(7)
            + u"20190502"_s + N(1, 7) + blank(7) + blank(21),
        u"D120"_s + N(5, 9) + vat + u"400"_s + X(u"R-15"_s, 20) + N(1, 4) + u"2"_s + N(0, 10) + N(0, 10) + N(0, 15)
            + N(80012, 10) + u"20190610"_s + u"+00000000093775"_s + u"0"_s + blank(20) + u"0"_s + blank(7)
            + u"20190510"_s + N(2, 7) + blank(60),
        u"M100"_s + N(6, 9) + vat + blank(20) + blank(20) + X(u"901"_s, 20) + X(u"עגבניות"_s, 50) + blank(10)
            + blank(30) + kg + u"+00000000000"_s + u"+00000000000"_s + u"+00000015000"_s + N(0, 10) + N(0, 10)
            + blank(50),
        u"B110"_s + N(7, 9) + vat + X(u"C901"_s, 15) + client + X(u"100"_s, 15) + X(u"לקוחות"_s, 30) + street
            + blank(10) + city + X(u"3100001"_s, 8) + blank(30) + blank(2) + blank(15) + u"+00000000000000"_s
            + u"+00000000095025"_s + u"+00000000093775"_s + u"0000"_s + u"514000001"_s + blank(7) + blank(15)
            + blank(3) + blank(16),
        // The supplier paid 400 in the range.
        u"B110"_s + N(8, 9) + vat + X(u"S901"_s, 15) + X(u"הספק"_s, 50) + X(u"200"_s, 15) + X(u"ספקים"_s, 30)
            + blank(50) + blank(10) + X(u"עפולה"_s, 30) + blank(8) + blank(30) + blank(2) + blank(15)
            + u"+00000000000000"_s + u"+00000000040000"_s + u"+00000000000000"_s + u"0000"_s + N(0, 9) + blank(7)
            + blank(15) + blank(3) + blank(16),
        u"Z900"_s + N(9, 9) + vat + id + constant + N(9, 15) + blank(50),
    };
    // A000 carries the count of all the data file's records, 9. The lines after it count the five
    // middle kinds: 2, 2, 1, 1 and 1 make 7, and A100 and Z900, which have no line of their own,
    // make up the 9.
    const QStringList ini{
        u"A000"_s + blank(5) + N(9, 15) + vat + id + constant + N(12345, 8) + X(u"Vorn-online"_s, 20)
            + X(u"5.1.5"_s, 20) + N(0, 9) + X(u"Tavrenil"_s, 20) + u"2"_s
            + X(u"OPENFRMT\\12345678.24\\03150905"_s, 50) + u"0"_s + u"0"_s + N(0, 9) + N(0, 9) + X(u"DATA"_s, 10)
            + X(u"משק גדעון"_s, 50) + X(u"הדקל 5"_s, 50) + blank(10) + blank(30) + blank(8) + u"0000"_s
            + u"20190501"_s + u"20190531"_s + u"20240315"_s + u"0905"_s + u"0"_s + u"1"_s + blank(20) + u"ILS"_s
            + u"0"_s + blank(46),
        u"B110"_s + N(2, 15), u"C100"_s + N(2, 15), u"D110"_s + N(1, 15), u"D120"_s + N(1, 15), u"M100"_s + N(1, 15),
    };
    // The expected lines above are measured against these widths first, so a slip in the test's
    // own padding shows up by record kind and not only as a difference of bytes.
    const std::pair<const char*, int> widths[] = {{"A100", 95}, {"C100", 444}, {"D110", 339}, {"D120", 222},
                                                  {"M100", 298}, {"B110", 376}, {"Z900", 110}, {"A000", 466}};
    for (const QString& line : bkmv + ini) {
        // A summary line is a code and fifteen digits, 19 characters. It has to be recognised by
        // its length first, since it begins with the same codes as the data records.
        const int expected = line.size() == 19 ? 19 : [&] {
            for (const auto& [code, width] : widths)
                if (line.startsWith(QString::fromLatin1(code)))
                    return width;
            // A line of an unknown kind gets the width 0 and so fails.
            return 0;
        }();
        EXPECT_EQ(line.size(), expected) << qPrintable(line.left(4));
    }
    const QString join = u"\r\n"_s;
    // join() puts the line break only between records; the last one needs its own.
    EXPECT_EQ(fileBytes(folder + u"/BKMVDATA.txt"_s), WideStringToBytes(bkmv.join(join) + join));
    EXPECT_EQ(fileBytes(folder + u"/INI.txt"_s), WideStringToBytes(ini.join(join) + join));
    // Hebrew goes out one byte a letter in the Hebrew code page.
    EXPECT_TRUE(fileBytes(folder + u"/BKMVDATA.txt"_s).contains("\xF2\xE2\xE1\xF0\xE9\xE5\xFA"));   // עגבניות
}

TEST_F(OpenFormatTest, TheRunCallsTheServerInOrderAndRecordsItsFolderDayAndTime)
{
    addBooks();
    // Drops the calls made by addBooks(), leaving those of the run.
    m_calls.clear();
    runExport(request());

    QStringList order;
    for (const DbCallRecord& call : m_calls)
        if (call.procedure.startsWith(u"SP_IncomeTax"_s))
            order << call.procedure;
    const QString b = u"SP_IncomeTax_BKMVDATA_"_s;
    // The order matters: the last run's data is cleared, both sets are built, and only then are
    // they read. The data records are selected in the order they have in the file, because each
    // selection goes on from the number reached by the one before. The run is recorded last, after
    // every selection has succeeded.
    EXPECT_EQ(order, (QStringList{u"SP_IncomeTax_DeleteAll;1"_s, b + u"New;1"_s, u"SP_IncomeTax_INI_New;1"_s,
                                  u"SP_IncomeTax_INI_Select;1"_s, u"SP_IncomeTax_INISumRecords_Select;1"_s,
                                  b + u"A100_Select;1"_s, b + u"C100_Select;1"_s, b + u"D110_Select;1"_s,
                                  b + u"D120_Select;1"_s, b + u"M100_Select;1"_s, b + u"B110_Select;1"_s,
                                  b + u"Z900_Select;1"_s, u"SP_IncomeTax_RecordsDataR;1"_s}));
    for (const char* build : {"SP_IncomeTax_BKMVDATA_New;1", "SP_IncomeTax_INI_New;1"}) {
        const QVariant randNo = paramValue(lastCall(QString::fromLatin1(build)), u"@PRandNo"_s);
        // The number has ten digits and is larger than a signed 32-bit integer can hold, so it is
        // compared as a 64-bit value.
        EXPECT_EQ(randNo.toLongLong(), 2403150905LL);
    }
    // Each selection's running number is the last record it numbered.
    const std::pair<const char*, int> numbers[] = {{"C100", 3}, {"D110", 4}, {"D120", 5}, {"M100", 6}, {"B110", 8}};
    // A100 is record 1, so the two C100 end at 3, D110 is 4, D120 is 5, M100 is 6 and the two B110
    // end at 8, which leaves 9 for Z900.
    for (const auto& [record, num] : numbers)
        EXPECT_EQ(paramValue(lastCall(b + QString::fromLatin1(record) + u"_Select;1"_s), u"@PNum"_s).toInt(), num)
            << record;
    const DbCallRecord recorded = lastCall(u"SP_IncomeTax_RecordsDataR;1"_s);
    EXPECT_EQ(paramValue(recorded, u"@CreateDate"_s).toString(), u"15/03/24"_s);
    EXPECT_EQ(paramValue(recorded, u"@CreateTime"_s).toString(), u"09:05"_s);
    EXPECT_EQ(paramValue(recorded, u"@CreatePath"_s).toString(), m_mount.filePath(u"OPENFRMT/12345678.24/03150905"_s));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM IncomeTaxRuns WHERE UserCode = 5"_s).toInt(), 1);
    // The success message is the only question of the whole run.
    EXPECT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked.value(0).text, u"קבצים במבנה אחיד נוצרו בהצלחה"_s);
}

TEST_F(OpenFormatTest, ARangeWithoutDocumentsWritesTheFixedRecordsOnly)
{
    // No books are added, and the range lies in January 2001, so no document falls within it.
    OpenFormatRequest r = request();
    r.fromDate = QDate(2001, 1, 1);
    r.toDate = QDate(2001, 1, 31);
    runExport(r);
    const QString folder = m_mount.filePath(u"OPENFRMT/12345678.24/03150905/"_s);
    const QStringList bkmv = linesOf(fileBytes(folder + u"BKMVDATA.txt"_s));
    // Just the opening and closing records. The assertion also guards the two indexes used below.
    ASSERT_EQ(bkmv.size(), 2);
    EXPECT_TRUE(bkmv[0].startsWith(u"A100000000001"_s));
    // The first 13 characters are the code and the record number. The count of records starts at
    // offset 45, after the code (4), number (9), VAT number (9), id (15) and constant (8). Both
    // numbers are 2, because the closing record counts itself.
    EXPECT_EQ(bkmv[1].left(13) + bkmv[1].mid(45, 15), u"Z900000000002000000000000002"_s);
    const QStringList ini = linesOf(fileBytes(folder + u"INI.txt"_s));
    // Only A000 remains: a kind without records gets no summary line, not one with a zero.
    ASSERT_EQ(ini.size(), 1);
    EXPECT_EQ(ini[0].mid(9, 15), N(2, 15));
}

// The demo's books over three months: each line as long as its record, numbered without a gap,
// and the closing record and the summary file counting what was written.
TEST_F(OpenFormatTest, TheDemoBooksMakeWholeConsistentFiles)
{
    addDemoInvoices();
    OpenFormatRequest r = request();
    // The document range follows today's date, while the run's clock stays fixed, so the folder
    // name is still known.
    r.fromDate = QDate::currentDate().addMonths(-3);
    r.toDate = QDate::currentDate().addMonths(1);
    runExport(r);
    const QString folder = m_mount.filePath(u"OPENFRMT/12345678.24/03150905/"_s);
    const QStringList bkmv = linesOf(fileBytes(folder + u"BKMVDATA.txt"_s));
    const QHash<QString, int> widths{{u"A100"_s, 95}, {u"C100"_s, 444}, {u"D110"_s, 339}, {u"D120"_s, 222},
                                     {u"M100"_s, 298}, {u"B110"_s, 376}, {u"Z900"_s, 110}};
    QHash<QString, int> counts;
    for (int i = 0; i < bkmv.size(); ++i) {
        const QString code = bkmv[i].left(4);
        // A code that is not in the table gives -1, which no line's length can equal.
        EXPECT_EQ(bkmv[i].size(), widths.value(code, -1)) << qPrintable(code) << " " << i + 1;
        // The index starts at 0 and the records at 1, hence i + 1.
        EXPECT_EQ(bkmv[i].mid(4, 9), N(i + 1, 9));
        ++counts[code];
    }
    // Every kind has to occur, or the checks of width and number above would have said nothing
    // about it.
    for (const char* kind : {"C100", "D110", "D120", "M100", "B110"})
        EXPECT_GT(counts.value(QString::fromLatin1(kind)), 0) << kind;
    EXPECT_EQ(bkmv.last().mid(45, 15), N(bkmv.size(), 15));
    const QStringList ini = linesOf(fileBytes(folder + u"INI.txt"_s));
    EXPECT_EQ(ini[0].size(), 466);
    EXPECT_EQ(ini[0].mid(9, 15), N(bkmv.size(), 15));
    // The A000 record is skipped; the rest are compared with the counts taken from the data file
    // itself.
    for (const QString& sum : ini.mid(1)) {
        EXPECT_EQ(sum.size(), 19);
        EXPECT_EQ(sum.mid(4), N(counts.value(sum.left(4)), 15)) << qPrintable(sum);
    }
}

// Whatever stops a run shows why and leaves no file of it, nothing recorded and the last
// finished run's data as they were.
TEST_F(OpenFormatTest, AFailedRunLeavesNoFileAndRecordsNothing)
{
    addBooks();
    runExport(request());   // a finished run to keep
    const QByteArray kept = fileBytes(m_mount.filePath(u"OPENFRMT/12345678.24/03150905/BKMVDATA.txt"_s));
    // A plain file is used as the mount point in one of the cases: no directory can be created
    // beneath a file, so the run cannot make its folder.
    QFile plain(m_mount.filePath(u"plain-file"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    struct Case {
        const char* name;
        std::function<void(OpenFormatRequest&)> set;
        QString refusal;
    };
    // Each case spoils one thing and names a part of the message it must cause. The export setting
    // has eleven letters for a field of ten. The foreign letter is reported at C100 number 2, the
    // invoice's place in the file. The last case fails after the D120 selection, so the error
    // comes from the M100 step, when several kinds have already been read.
    const Case cases[] = {
        {"empty VAT number", [](OpenFormatRequest& r) { r.vatNo = u"  "_s; }, u"חסר מספר עוסק מורשה"_s},
        {"VAT number not digits", [](OpenFormatRequest& r) { r.vatNo = u"12/45"_s; }, u"(12/45)"_s},
        {"export setting too long", [](OpenFormatRequest& r) { r.filesDir = u"ABCDEFGHIJK"_s; },
         u"\"ABCDEFGHIJK\""_s},
        {"volume not writable", [&](OpenFormatRequest& r) { r.mountPoint = plain.fileName(); },
         u"Directory Not create\n"_s + plain.fileName() + u"/OPENFRMT"_s},
        {"name outside the code page", [&](OpenFormatRequest&) {
             sql(u"UPDATE Clients SET Name = 'השוק 中' WHERE UserCode = 5 AND UserSerial = 901"_s);
         }, u"התו \"中\" ברשומה C100 מספר 2"_s},
        {"a selection that fails", [&](OpenFormatRequest&) { failAfter(u"SP_IncomeTax_BKMVDATA_D120_Select;1"_s); },
         u"IncomeTaxM100"_s},
    };
    // Each case runs a minute later, so a file of its own would stand in a folder of its own.
    int minute = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFormatRequest r = request();
        r.now = QDateTime(QDate(2024, 3, 15), QTime(9, minute++));
        // Applied after the time is set and before the run. Two of the cases leave the request
        // alone and change the database or the connection's behaviour instead.
        c.set(r);
        QString error;
        try {
            TOpenFormatExport(*data().Conn1, r).Execute();
        } catch (const TDbError& e) {
            error = e.text();
        }
        // An accepted run would leave error empty and fail here, since every expected text is
        // non-empty.
        EXPECT_TRUE(error.contains(c.refusal)) << qPrintable(error);
        // The induced failure and the client's name are undone after each case, whether or not it
        // used them, so that the next one meets only its own fault.
        stopFailing();
        sql(u"UPDATE Clients SET Name = 'השוק הסיטונאי' WHERE UserCode = 5 AND UserSerial = 901"_s);
        // Only the finished run's folder remains: a failed run removes the folder it made, not
        // just the files in it.
        EXPECT_EQ(QDir(m_mount.filePath(u"OPENFRMT/12345678.24"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{u"03150905"_s});
        EXPECT_EQ(scalar(u"SELECT count(*) FROM IncomeTaxRuns WHERE UserCode = 5"_s).toInt(), 1);
        // The invoice and the receipt of the finished run are still there, although a run begins
        // with SP_IncomeTax_DeleteAll, so a failure must bring the cleared data back.
        EXPECT_EQ(scalar(u"SELECT count(*) FROM IncomeTaxC100 WHERE UserCode = 5"_s).toInt(), 2);
    }
    EXPECT_EQ(fileBytes(m_mount.filePath(u"OPENFRMT/12345678.24/03150905/BKMVDATA.txt"_s)), kept);
}

// A data file left in the run's folder by an earlier run of the same minute is not this run's.
TEST_F(OpenFormatTest, AStaleDataFileIsNoSuccess)
{
    addBooks();
    const QString folder = m_mount.filePath(u"OPENFRMT/12345678.24/03150905"_s);
    // The same folder that request() leads to, so the run finds it already there with a data file
    // in it.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile stale(folder + u"/BKMVDATA.txt"_s);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale\r\n");
    stale.close();
    // The run stops right after the first selection, before it has a complete file to put in
    // place.
    failAfter(u"SP_IncomeTax_BKMVDATA_A100_Select;1"_s);
    // Goes through the button's handler and not Execute() directly, because the messages shown to
    // the user are what is checked next. runGuarded() gives false when the handler fails.
    EXPECT_FALSE(runGuarded([&] { JvXPButton1Click(*data().Conn1, request()); }));
    EXPECT_EQ(m_questions.errors.size(), 1);
    EXPECT_TRUE(m_questions.asked.isEmpty());   // no success message
    // The earlier file keeps its bytes: a failed run neither overwrites nor deletes what it did
    // not write.
    EXPECT_EQ(fileBytes(folder + u"/BKMVDATA.txt"_s), QByteArray("stale\r\n"));
    EXPECT_FALSE(QFileInfo::exists(folder + u"/INI.txt"_s));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM IncomeTaxRuns"_s).toInt(), 0);
}
