#include "clockimport.h"
#include "clockfile.h"
#include "workersseleryfrm.h"
#include "workerstimesheetfrm.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/ui/textdirection.h"
#include "framework/utils/files.h"
#include "produce/delivery/pallets/rowsetxml.h"
#include "services/vornwebservice/worksheetxml.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>

#include <algorithm>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {
enum Texts {
    kSiteCaption = 5470,     // "זהוי שעון"
    kSitePrompt = 5471,      // "הזן את מספר המשק אליו שייך השעון"
    kNoFile = 5472,
    kMonthQuestion = 5473,
    kNoWorker = 5474,
    kSiteNotANumber = 5475,
    kNameTaken = 5476,
    kRenameFailed = 5477,
    kSheetNotRead = 5478,
    kSheetNotSaved = 5479,
    kCopyNotWritten = 5480,
};

int ask(const QString& text)
{
    return TTvDialogFrm::Execute(Lang, IsRightToLeft, mtConfirmation, mbYes | mbNo, text);
}

// The holding the clock stands at: typed when the grower has clocks at several, else the
// grower's own. Nothing when the box is cancelled.
std::optional<int> clockSite(bool manyClocks, QWidget& parent)
{
    if (!manyClocks)
        return MainFrm ? MainFrm->GrowerCode : 0;
    QInputDialog box(&parent);
    box.setObjectName(u"ClockSiteBox"_s);
    box.setWindowTitle(LangText(kSiteCaption));
    box.setLabelText(LangText(kSitePrompt));
    box.setTextValue(QString());
    if (questions().execDialog(box) != QDialog::Accepted)
        return std::nullopt;
    bool ok = false;
    const int site = box.textValue().trimmed().toInt(&ok);
    if (!ok)
        throw TDbError(LangText(kSiteNotANumber).arg(box.textValue()));
    return site;
}

void readPunches(TClockFileReader& reader, int clockType, const QString& location, TWorkersSeleryFrm& hub,
                 const TPayrollMonth& month)
{
    if (TClockFileReader::ReadsOneFile(clockType)) {
        reader.readFile(location);
        return;
    }
    TDataSet workers;
    workers.Clone(hub.WorkersQry(), ltReadOnly);
    workers.setFilter(u"CardNo > 0 and Active = 1"_s);
    workers.setFiltered(true);
    for (workers.First(); !workers.Eof(); workers.Next()) {
        const int card = workers.FieldByName(u"CardNo"_s).asInteger();
        const QString path = WorkerClockFileName(location, month.year, month.month, card);
        // A worker who did not punch this month has no file.
        if (QFileInfo(path).isFile())
            reader.readFile(path, card);
    }
}

void renameClockFile(const QString& path, const TPayrollMonth& month, int site)
{
    const QString renamed = ManyClocksFileName(path, month.year, month.month, site);
    if (QFileInfo::exists(renamed))
        throw TDbError(LangText(kNameTaken).arg(Isolated(path), Isolated(renamed)));
    QFile file(path);
    if (!file.rename(renamed))
        throw TDbError(LangText(kRenameFailed).arg(Isolated(path), Isolated(renamed), file.errorString()));
}

void fillPunches(TDataSet& memo, std::vector<TClockPunch> punches)
{
    // Appended in the walk's order, so that the list's copy has it too.
    std::stable_sort(punches.begin(), punches.end(), [](const TClockPunch& a, const TClockPunch& b) {
        return std::tie(a.cardNo, a.day, a.time, a.inOut) < std::tie(b.cardNo, b.day, b.time, b.inOut);
    });
    memo.DisableControls();
    auto enable = qScopeGuard([&] { memo.EnableControls(); });
    for (const TClockPunch& punch : punches) {
        memo.Append();
        memo.FieldByName(u"CardNo"_s).setValue(punch.cardNo);
        memo.FieldByName(u"ADate"_s).setValue(QDateTime(punch.day, QTime(0, 0)));
        memo.FieldByName(u"ATime"_s).setValue(punch.time);
        memo.FieldByName(u"InOut"_s).setValue(punch.inOut);
        memo.Post();
    }
    memo.First();
}

// The punches as read, beside the user's documents, for the office to look into.
void saveCopy(TDataSet& memo)
{
    const QString folder = GetMyDocumentsFolder();
    if (folder.isEmpty())
        return;
    const QString path = QDir(folder).filePath(u"Data.xml"_s);
    const QByteArray xml = RowsetXml(memo);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
        throw TDbError(LangText(kCopyNotWritten).arg(Isolated(path), file.errorString()));
}

// The days of the punches of each card, in the sheet of the card's worker: one sheet open at a
// time, saved before the next worker's opens.
class TSheetWalk {
public:
    TSheetWalk(TData& data, TWorkersSeleryFrm& hub, int site) : m_data(data), m_hub(hub), m_site(site) {}

    void run()
    {
        TDataSet& memo = m_hub.MemoQry();
        std::optional<int> card;
        memo.First();
        while (!memo.Eof()) {
            const int punchCard = memo.FieldByName(u"CardNo"_s).asInteger();
            if (punchCard != card) {
                card = punchCard;
                m_hub.update();
                closeOpenSheet();
                if (!openSheet(punchCard)) {
                    if (ask(LangText(kNoWorker).arg(punchCard)) != mrYes)
                        return;
                    while (!memo.Eof() && memo.FieldByName(u"CardNo"_s).asInteger() == punchCard)
                        memo.Next();
                    continue;
                }
            }
            addDay(memo);
        }
    }

private:
    // The sheet open is saved when it has days unsaved, and freed.
    void closeOpenSheet()
    {
        QPointer<TWorkersTimeSheetFrm> open = WorkersTimeSheetFrm;
        if (!open)
            return;
        const QString worker = open == m_sheet ? m_worker : open->windowTitle();
        if (open->btnCommit()->isEnabled()) {
            try {
                open->btnCommitClick();
            } catch (const TDbError& e) {
                throw TDbError(LangText(kSheetNotSaved).arg(worker, e.userText()));
            }
        }
        delete open.data();
    }

    bool openSheet(int card)
    {
        TTvADODataSet& workers = m_hub.WorkersQry();
        if (!workers.Locate(u"CardNo"_s, card))
            return false;
        m_worker = workers.FieldByName(u"Name"_s).asString();
        m_vornNo = workers.FieldByName(u"VornNo"_s).value();
        m_sheet = new TWorkersTimeSheetFrm(m_data, m_hub, &m_hub);
        try {
            m_sheet->ensureCreated();   // the worker's month is loaded
        } catch (const TDbError& e) {
            throw TDbError(e.userText() + u"\n"_s + LangText(kSheetNotRead).arg(m_worker));
        }
        if (m_sheet->readOnlySheet()) {
            delete m_sheet.data();
            throw TDbError(LangText(kSheetNotRead).arg(m_worker));
        }
        m_sheet->LastDay = 1;
        m_sheet->show();
        m_sheet->raise();
        return true;
    }

    // The day of the punch at the cursor, unless the sheet has it for this holding: its punches
    // in pairs, up to six. The cursor ends past the punches used.
    void addDay(TDataSet& memo)
    {
        TTvADODataSet& rows = m_sheet->Qry1();
        const int card = memo.FieldByName(u"CardNo"_s).asInteger();
        const QDate day = memo.FieldByName(u"ADate"_s).asDateTime().date();
        if (rows.Locate(u"ADay;VornNo;VornPayingNo"_s, QVariantList{day.day(), m_vornNo, m_site})) {
            memo.Next();
            return;
        }
        std::array<QDateTime, 6> times;
        times.fill(WorkSheetDayZero());
        size_t used = 0;
        for (; used < times.size() && !memo.Eof() && memo.FieldByName(u"CardNo"_s).asInteger() == card
               && memo.FieldByName(u"ADate"_s).asDateTime().date() == day;
             ++used, memo.Next()) {
            const QDateTime time = memo.FieldByName(u"ATime"_s).asDateTime();
            // A clock that writes the time alone: the time on the punch's day.
            times[used] = time.date() == WorkSheetDayZero().date() ? QDateTime(day, time.time()) : time;
        }
        if (used % 2)
            times[used] = times[used - 1];   // a start without its end ends where it starts

        // The new day's defaults (a Saturday's holiday, the full day's hours) are of its own day.
        m_sheet->LastDay = day.day() - 1;
        m_sheet->AppendOutsideDay();
        try {
            const auto& names = WorkSheetTimeNames();
            rows.FieldByName(u"AYear"_s).setValue(day.year());
            rows.FieldByName(u"AMonth"_s).setValue(day.month());
            rows.FieldByName(u"ADay"_s).setValue(day.day());
            rows.FieldByName(u"ADate"_s).setValue(QDateTime(day, QTime(0, 0)));
            rows.FieldByName(u"VornPayingNo"_s).setValue(m_site);
            for (size_t i = 0; i < names.size(); ++i)
                rows.FieldByName(names[i]).setValue(times[i]);
            rows.Post();
        } catch (...) {
            if (rows.State() == dsInsert)
                rows.Cancel();
            throw;
        }
    }

    TData& m_data;
    TWorkersSeleryFrm& m_hub;
    const int m_site;
    QPointer<TWorkersTimeSheetFrm> m_sheet;
    QString m_worker;
    QVariant m_vornNo;
};
} // namespace

QString ManyClocksFileName(const QString& path, int year, int month, int site)
{
    // The file's own name alone: a dot in a folder's name leaves the file in its folder.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const QString mark = u"-%1-%2-%3"_s.arg(year).arg(month).arg(site);
    const qsizetype dot = name.indexOf(u'.');
    return folder + (dot < 0 ? name + mark : name.left(dot) + mark + name.mid(dot));
}

QString WorkerClockFileName(const QString& location, int year, int month, int cardNo)
{
    const QString name = u"TRN%1%2EMP%3.DAT"_s.arg(year).arg(month, 2, 10, QChar(u'0')).arg(cardNo, 10, 10, QChar(u'0'));
    // A folder named without its closing "/" is still the folder.
    if (!location.isEmpty() && !location.endsWith(u'/') && QFileInfo(location).isDir())
        return location + u'/' + name;
    return location + name;
}

void ImportFromClock(TData& data, TWorkersSeleryFrm& hub)
{
    const TPayrollMonth month = hub.payrollMonth();
    TTvADODataSet& profile = *data.UserInfoQry;
    const int clockType = profile.FieldByName(u"ClockType"_s).asInteger();
    const QString location = profile.FieldByName(u"ClockFileLocation"_s).asString();
    const bool manyClocks = profile.FieldByName(u"ReadFromManyClocks"_s).asBoolean();
    const std::optional<int> site = clockSite(manyClocks, hub);
    if (!site)
        return;
    const bool oneFile = TClockFileReader::ReadsOneFile(clockType);
    // A clock of a type that is not read, or of no place set, has no file to read either.
    if (location.trimmed().isEmpty() || (oneFile ? !QFileInfo(location).isFile()
                                                 : !TClockFileReader::ReadsFilePerWorker(clockType)))
        throw TDbError(LangText(kNoFile));
    if (ask(LangText(kMonthQuestion).arg(hub.monthName())) != mrYes)
        return;

    // Every file is read whole before any sheet changes: a line refused leaves them all alone.
    TDataSet& memo = hub.MemoQry();
    TClockFileReader reader(clockType, month.year, month.month);
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        memo.Close();
        memo.CreateDataSet();
        readPunches(reader, clockType, location, hub, month);
        // The file of one of several clocks is put by, so the next file of that clock is a new one.
        if (oneFile && manyClocks)
            renameClockFile(location, month, *site);
    }
    fillPunches(memo, reader.punches());
    saveCopy(memo);
    TSheetWalk(data, hub, *site).run();
}
