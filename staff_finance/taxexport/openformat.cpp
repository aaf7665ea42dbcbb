/*
 * Runs one export from a request: the server builds the records, their rows become text lines, and
 * the lines become the bytes of two files. Execute() fixes the order: check, build, read and
 * encode, write, record, commit. The serials and the record count given back by
 * PrepareOpenFormatData() are kept in members and select what the later reads return, so it must
 * run before either line getter. Errors travel as exceptions, and the lists of folders and files
 * made so far let undoFiles() take them away again.
 */
#include "openformat.h"

#include "framework/db/adodataset.h"
#include "framework/db/dberror.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/utils/textutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {
// Both limits are tested in check() and passed again as parameter sizes, so a longer value is
// refused before it reaches the server.
constexpr int kPropertyLength = 10;   // the server's @PPropt
constexpr int kPathLength = 100;      // the run record's @CreatePath

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

QString text(int number)
{
    return MessageText(number);
}

// The line's bytes in the files' code page; a character the code page lacks names its record.
QByteArray encoded(const QString& line, bool numbered)
{
    // The loop uses one index for both strings, so it relies on the conversion giving one byte for
    // each UTF-16 unit. A '?' in the bytes where the text has none marks a character that was
    // replaced. A surrogate pair is reported as one character.
    const QByteArray bytes = WideStringToBytes(line);
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (bytes[i] != '?' || line[i] == u'?')
            continue;
        const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QString character = line.mid(i, length);
        // A numbered line starts with a four-character record code and a nine-digit number:
        // "D110000000012" is reported as D110 and 12, the leading zeros dropped by the conversion.
        if (numbered)
            throw TDbError(text(6316).arg(character, line.left(4), QString::number(line.mid(4, 9).toLongLong())));
        throw TDbError(text(6317).arg(character, line.left(4)));
    }
    return bytes;
}

QByteArray fileBytes(const QStringList& lines, bool numbered)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encoded(line, numbered);
        // Every line ends with CR LF, the last one too.
        bytes += "\r\n";
    }
    return bytes;
}
} // namespace

TOpenFormatExport::TOpenFormatExport(TTvADOConnection& connection, const OpenFormatRequest& request)
    : m_connection(connection), m_request(request)
{
    // The request's time is the only clock used, so the folder names, the run number and the
    // recorded date and time agree however long the run takes.
    const QDate day = request.now.date();
    const QTime time = request.now.time();
    // Two digits hold only for the years 2000 to 2099: 2024 gives "24", 2007 gives "07".
    YY = QString::number(day.year() - 2000).rightJustified(2, u'0');
    MM = twoDigits(day.month());
    DD = twoDigits(day.day());
    hh = twoDigits(time.hour());
    mm = twoDigits(time.minute());
    Identifier = request.vatNo.trimmed().left(8);
    // 5 March 2024 at 14:07 gives 2403051407, which is too big for a signed 32-bit integer; hence
    // qint64 here and ftLargeint in the parameters.
    RandNo = (YY + MM + DD + hh + mm).toLongLong();
}

QString TOpenFormatExport::yearFolder() const
{
    return QDir(m_request.mountPoint).filePath(u"OPENFRMT/"_s + Identifier + u"."_s + YY);
}

// For VAT number 123456789 on 5 March 2024 at 14:07 this is OPENFRMT/12345678.24/03051407 below
// the mount point. The minute is the finest part, so runs within one minute share a folder.
QString TOpenFormatExport::runFolder() const
{
    return yearFolder() + u"/"_s + MM + DD + hh + mm;
}

// What cannot make a sound pair of files is refused before anything is built or written.
void TOpenFormatExport::check() const
{
    const QString vatNo = m_request.vatNo.trimmed();
    if (vatNo.isEmpty())
        throw TDbError(text(6313));
    // The number names a folder and fills the records' nine-digit fields.
    if (vatNo.size() > 9 || std::any_of(vatNo.begin(), vatNo.end(), [](QChar c) { return c < u'0' || c > u'9'; }))
        throw TDbError(text(6314).arg(vatNo));
    if (m_request.filesDir.size() > kPropertyLength)
        throw TDbError(text(6315).arg(m_request.filesDir).arg(kPropertyLength));
    if (m_request.mountPoint.isEmpty())
        throw TDbError(text(6320));
    // The whole path counts, mount point included. With an eight-digit Identifier the part below
    // the mount point takes 29 characters and a separator, which leaves 70 for the mount point.
    if (runFolder().size() > kPathLength)
        throw TDbError(text(6321).arg(runFolder()).arg(kPathLength));
}

// The order matters: the last call takes the record count that the second gives back. Both builds
// get the same range and the same RandNo. The dates are sent as midnight, the end date too.
void TOpenFormatExport::PrepareOpenFormatData()
{
    const QDateTime from(m_request.fromDate, QTime(0, 0));
    const QDateTime to(m_request.toDate, QTime(0, 0));
    {
        TTvADOStoredProc sp(m_connection, u"SP_IncomeTax_DeleteAll;1"_s);
        sp.addParam(u"@UserCode"_s, ftInteger, pdInput, m_request.userCode);
        sp.ExecProc();
    }
    {
        TTvADOStoredProc sp(m_connection, u"SP_IncomeTax_BKMVDATA_New;1"_s);
        sp.addParam(u"@UserCode"_s, ftInteger, pdInput, m_request.userCode);
        sp.addParam(u"@PFromDate"_s, ftDateTime, pdInput, from);
        sp.addParam(u"@PToDate"_s, ftDateTime, pdInput, to);
        sp.addParam(u"@PRandNo"_s, ftLargeint, pdInput, RandNo);
        sp.addParam(u"@PRecordsNumber"_s, ftInteger, pdInputOutput, 0);
        sp.addParam(u"@PSerialA100"_s, ftInteger, pdInputOutput, 0);
        sp.addParam(u"@PSerialC100"_s, ftInteger, pdInputOutput, 0);
        sp.ExecProc();
        m_recordsNumber = sp.ParamByName(u"@PRecordsNumber"_s).asInteger();
        m_serialA100 = sp.ParamByName(u"@PSerialA100"_s).asInteger();
        m_serialC100 = sp.ParamByName(u"@PSerialC100"_s).asInteger();
    }
    TTvADOStoredProc sp(m_connection, u"SP_IncomeTax_INI_New;1"_s);
    sp.addParam(u"@UserCode"_s, ftInteger, pdInput, m_request.userCode);
    sp.addParam(u"@PPropt"_s, ftString, pdInput, m_request.filesDir, kPropertyLength);
    sp.addParam(u"@PFromDate"_s, ftDateTime, pdInput, from);
    sp.addParam(u"@PToDate"_s, ftDateTime, pdInput, to);
    sp.addParam(u"@PRecordsNumber"_s, ftInteger, pdInput, m_recordsNumber);
    sp.addParam(u"@PRandNo"_s, ftLargeint, pdInput, RandNo);
    sp.addParam(u"@PSerial"_s, ftInteger, pdInputOutput, 0);
    sp.ExecProc();
    m_iniSerial = sp.ParamByName(u"@PSerial"_s).asInteger();
}

QStringList& TOpenFormatExport::AppendRecordLines(QStringList& list, TDataSet& dataSet, int k)
{
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        QString line;
        // No separator or padding is added, so the columns must arrive at their full width. A row
        // of 7, "A100", "000000001" with k = 1 becomes "A100000000001".
        for (int i = k; i < dataSet.fieldCount(); ++i)
            line += dataSet.field(i).asString();
        list.append(line);
    }
    return list;
}

// A selection's lines; with `num` its running number goes in and the next one comes back.
QStringList TOpenFormatExport::selection(const QString& procedure, const QString& serialName, int k, int* num)
{
    TTvADODataSet rows;
    rows.setConnection(&m_connection);
    rows.CommandText = procedure;
    rows.setLockType(ltReadOnly);
    // The parameter's name also picks its value: "@PSerial" sends the INI serial, and any other
    // name sends the A100 serial.
    rows.addParam(serialName, ftInteger, pdInput, serialName == u"@PSerial"_s ? m_iniSerial : m_serialA100);
    rows.addParam(u"@UserCode"_s, ftInteger, pdInput, m_request.userCode);
    if (num)
        rows.addParam(u"@PNum"_s, ftInteger, pdInputOutput, *num);
    rows.Open();
    rows.fetchAll();   // every line, or the error that stopped the reading
    QStringList lines;
    AppendRecordLines(lines, rows, k);
    // With ADO an output parameter may be filled only after the rows have been read, so this must
    // stay after fetchAll().
    if (num)
        *num = rows.ParamByName(u"@PNum"_s).asInteger();
    return lines;
}

QStringList TOpenFormatExport::GetOpenFormatIniLines()
{
    QStringList lines = selection(u"SP_IncomeTax_INI_Select;1"_s, u"@PSerial"_s, 1);
    lines += selection(u"SP_IncomeTax_INISumRecords_Select;1"_s, u"@PSerial"_s, 0);
    return lines;
}

QStringList TOpenFormatExport::GetOpenFormatBkmvLines()
{
    QStringList lines = selection(u"SP_IncomeTax_BKMVDATA_A100_Select;1"_s, u"@PUserSerial"_s, 1);
    // The same counter passes through C100, D110, D120, M100 and B110, each call starting from the
    // number the previous one gave back. Changing their order therefore changes the numbers in the
    // file. A100 and Z900 are read without it.
    int num = 1;   // the opening record's
    lines += selection(u"SP_IncomeTax_BKMVDATA_C100_Select;1"_s, u"@PMasterSerial"_s, 2, &num);
    const std::pair<const char16_t*, int> details[] = {{u"D110", 3}, {u"D120", 3}, {u"M100", 2}, {u"B110", 2}};
    for (const auto& [record, k] : details)
        lines += selection(u"SP_IncomeTax_BKMVDATA_"_s + QString::fromUtf16(record) + u"_Select;1"_s,
                           u"@PMasterSerialA100"_s, k, &num);
    lines += selection(u"SP_IncomeTax_BKMVDATA_Z900_Select;1"_s, u"@PUserSerial"_s, 1);
    return lines;
}

void TOpenFormatExport::Execute()
{
    check();
    // A second Execute() on this object must not let its undo remove what an earlier one made.
    m_madeFolders.clear();
    m_writtenFiles.clear();
    TTvTransaction transaction(m_connection);
    // Declared after the transaction, so on an exception it runs before the transaction object is
    // destroyed. It is dismissed only after the commit, so a commit that throws also takes the
    // files away.
    auto undo = qScopeGuard([this] { undoFiles(); });
    PrepareOpenFormatData();
    // Both files are encoded in memory first; a character that cannot be written stops the run
    // before a folder is made.
    const QByteArray ini = fileBytes(GetOpenFormatIniLines(), false);
    const QByteArray bkmv = fileBytes(GetOpenFormatBkmvLines(), true);
    writeFiles(ini, bkmv);
    recordRun();
    transaction.commit();
    undo.dismiss();
}

// Each file is written whole under a passing name, then both take their own names; so a part
// of a file, or a file of an earlier run, never stands as this run's.
void TOpenFormatExport::writeFiles(const QByteArray& ini, const QByteArray& bkmv)
{
    const QString base = QDir(m_request.mountPoint).filePath(u"OPENFRMT"_s);
    // mkdir() makes one level at a time, so parents come first. Folders that already exist are not
    // listed, and new ones are prepended so that undoFiles() meets the deepest first.
    for (const QString& folder : {base, yearFolder(), runFolder()}) {
        if (QFileInfo(folder).isDir())
            continue;
        if (!QDir().mkdir(folder))
            throw TDbError(u"Directory Not create\n"_s + folder);
        m_madeFolders.prepend(folder);
    }
    const QDir run(runFolder());
    const std::pair<QString, const QByteArray*> files[] = {{u"INI.txt"_s, &ini}, {u"BKMVDATA.txt"_s, &bkmv}};
    for (const auto& [name, bytes] : files) {
        const QString passing = run.filePath(u"."_s + name + u".new"_s);
        // Listed before it is opened, so a file that was only partly written is removed too.
        m_writtenFiles << passing;
        QFile file(passing);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*bytes) != bytes->size()
            || !file.flush())
            throw TDbError(text(6318).arg(run.filePath(name), file.errorString()));
        // Closing can still report a write error, so the status is read once more before the file
        // counts as whole.
        file.close();
        if (file.error() != QFileDevice::NoError)
            throw TDbError(text(6318).arg(run.filePath(name), file.errorString()));
    }
    // Starts only when both files are complete. std::filesystem::rename replaces an existing
    // target on POSIX systems, where QFile::rename would refuse. Each final name is listed once it
    // exists.
    for (const auto& [name, bytes] : files) {
        std::error_code error;
        std::filesystem::rename(run.filePath(u"."_s + name + u".new"_s).toStdString(), run.filePath(name).toStdString(),
                                error);
        if (error)
            throw TDbError(text(6318).arg(run.filePath(name), QString::fromStdString(error.message())));
        m_writtenFiles << run.filePath(name);
    }
    if (!QFileInfo(run.filePath(u"BKMVDATA.txt"_s)).isFile())
        throw TDbError(u"File "_s + run.filePath(u"BKMVDATA.txt"_s) + u" not found"_s);
}

void TOpenFormatExport::recordRun()
{
    TTvADOStoredProc sp(m_connection, u"SP_IncomeTax_RecordsDataR;1"_s);
    sp.addParam(u"@UserCode"_s, ftInteger, pdInput, m_request.userCode);
    // The date goes as text with a two-digit year, such as 05/03/24, and the time as 14:07.
    sp.addParam(u"@CreateDate"_s, ftString, pdInput, DD + u"/"_s + MM + u"/"_s + YY, 50);
    sp.addParam(u"@CreateTime"_s, ftString, pdInput, hh + u":"_s + mm, 50);
    sp.addParam(u"@CreatePath"_s, ftString, pdInput, runFolder(), kPathLength);
    sp.addParam(u"@FromDate"_s, ftDateTime, pdInput, QDateTime(m_request.fromDate, QTime(0, 0)));
    sp.addParam(u"@ToDate"_s, ftDateTime, pdInput, QDateTime(m_request.toDate, QTime(0, 0)));
    sp.ExecProc();
}

void TOpenFormatExport::undoFiles()
{
    // Files go first because rmdir() removes only empty folders; one that holds anything else
    // stays.
    for (const QString& file : std::as_const(m_writtenFiles))
        QFile::remove(file);
    for (const QString& folder : std::as_const(m_madeFolders))
        QDir().rmdir(folder);
}

void JvXPButton1Click(TTvADOConnection& connection, const OpenFormatRequest& request)
{
    TOpenFormatExport run(connection, request);
    // A failed run throws past the message, so the caller has to handle the exception and the
    // message appears only after a commit.
    run.Execute();
    ShowMessage(MessageText(6310));
}
