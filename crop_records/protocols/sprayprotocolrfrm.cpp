/*
 * Prints one protocol's materials, grouped by target, under a head with the protocol's logo. Open
 * sets the protocol and opens Qry1; its AfterOpen event then sorts the rows and loads the logo,
 * which ProtocolLogoFile fetches into a local folder and keeps for later printouts. The page is
 * laid out once, in the constructor, and its expressions and BeforePrint handlers read Qry1 at
 * printing time, so Open has to come before the printout. Printing each target once relies on the
 * sort by LuPest.
 */
#include "sprayprotocolrfrm.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/web.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

using namespace Qt::StringLiterals;

TSprayProtocolRFrm* SprayProtocolRFrm = nullptr;

namespace {
// The printout's texts are Hebrew in every language.
QString hebrew(int number)
{
    // The Hebrew texts sit 10000 above the plain numbers: 1798 is loaded as 11798.
    return LoadLangString(10000 + number);
}

// Lower case only, as ProtocolLogoFile lowers the suffix before it looks here: Logo.PNG passes as
// png.
const QStringList kPictureSuffixes = {u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"bmp"_s};

// The columns from the right edge: the field, the title, the width in millimetres.
struct Column {
    const char16_t* field;
    const char16_t* title;
    // A width of 0 takes whatever is left of the page, so such a column has to be the last one.
    double width;
};
const Column kColumns[] = {
    {u"LuPest", u"מטרה", 42},       {u"Name", u"חומר", 48},   {u"GenericName", u"שם גנרי", 44},
    {u"MaxAmountPerDunam", u"כמות מכס' לדונם", 26}, {u"LuUnits", u"יחידות", 18}, {u"WaitingDays", u"ימי המתנה", 18},
    {u"Remarks", u"הערות", 0},
};
} // namespace

// Returns the path of a local copy of the logo, downloading it only when no readable copy exists.
// An unfit address, a failed download and a file that is no picture each throw TDbError with their
// own message, so a returned path has passed the picture check.
QString ProtocolLogoFile(const QString& logoUrl)
{
    const QUrl url(logoUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const QString suffix = QFileInfo(url.path(QUrl::FullyDecoded).section(u'/', -1)).suffix().toLower();
    const QStringList segments = url.path(QUrl::FullyDecoded).split(u'/');
    // Only http and https addresses with a host are taken, with no .. step in the path and a known
    // picture suffix. The decoded path is tested, so an escaped form of the dots is caught too.
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty()
        || segments.contains(u".."_s) || !kPictureSuffixes.contains(suffix))
        throw TDbError(MessageText(2702).arg(logoUrl));
    const QString folder = TmpFolder.isEmpty() ? QDir::tempPath() : TmpFolder;
    QDir().mkpath(folder);
    // The file is named by the hash of the full address plus the suffix. Two logos both called
    // logo.png on different sites thus get different files, and no character of the address ends
    // up in the file name except the checked suffix.
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256).toHex());
    const QString path = QDir(folder).filePath(name + u'.' + suffix);
    // A readable copy is used without asking the server, so a picture replaced under the same
    // address isn't noticed while the copy exists. An unreadable copy is downloaded again.
    if (QFileInfo::exists(path) && QImageReader(path).canRead())
        return path;
    if (!DownloadURLToFile(url.toString(QUrl::FullyEncoded), path))
        throw TDbError(MessageText(2703).arg(logoUrl));
    if (!QImageReader(path).canRead()) {
        // A download that isn't a picture, such as an error page, is removed so that it doesn't
        // stay in the folder.
        QFile::remove(path);
        throw TDbError(MessageText(2704).arg(logoUrl));
    }
    return path;
}

TSprayProtocolRFrm::TSprayProtocolRFrm(TData& data, QWidget* parent) : TTvBasicRptFrm(parent), m_data(data)
{
    setObjectName(u"SprayProtocolRFrm"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    Qry1.setObjectName(u"Qry1"_s);
    Qry1.CommandType = cmdStoredProc;
    Qry1.CommandText = u"SP112sl_GetSprayMetirialForProtocolNew"_s;
    Qry1.setLockType(ltBatchOptimistic);
    Qry1.addParam(u"@PLang"_s, ftInteger, pdInput);
    Qry1.addParam(u"@PMS"_s, ftInteger, pdInput);
    // The query holds a connection only while it opens: it is attached here and taken off in
    // AfterOpen. The rows are then printed from memory.
    Qry1.BeforeOpen = [this](TDataSet&) {
        Qry1.setConnection(m_data.Conn1);
        Qry1.ParamByName(u"@PLang"_s).setValue(FormHelpers::language());
    };
    Qry1.AfterOpen = [this](TDataSet&) {
        // Detached before the logo is loaded, so the query is already off the connection if a slow
        // or failing download follows.
        Qry1.setConnection(nullptr);
        Qry1AfterOpen();
    };
    // The layout needs Qry1 set up but not open, since its fields are read only when printing.
    layOut();
    SprayProtocolRFrm = this;
}

TSprayProtocolRFrm::~TSprayProtocolRFrm()
{
    if (SprayProtocolRFrm == this)
        SprayProtocolRFrm = nullptr;
}

void TSprayProtocolRFrm::Open(int protocol)
{
    // Closed first, so that a second call reads the new protocol's rows instead of keeping the old
    // ones.
    Qry1.Close();
    Qry1.ParamByName(u"@PMS"_s).setValue(protocol);
    Qry1.Open();
}

void TSprayProtocolRFrm::Qry1AfterOpen()
{
    // Each target's materials together, so that it prints once over them.
    Qry1.setSort(u"LuPest, Name"_s);
    // Cleared before anything can fail or return, so a protocol without a logo doesn't print the
    // previous one's.
    QRImage1->image = QImage();
    // The address is taken from the first row; an empty list or a blank address leaves the head
    // without a picture.
    const QString url = Qry1.IsEmpty() ? QString() : Qry1.FieldByName(u"LogoURL"_s).asString().trimmed();
    if (url.isEmpty())
        return;
    const QImage logo(ProtocolLogoFile(url));
    // The check in ProtocolLogoFile may pass on a file whose picture data then fails to decode, so
    // the loaded image is tested as well.
    if (logo.isNull())
        throw TDbError(MessageText(2704).arg(url));
    QRImage1->image = logo;
}

void TSprayProtocolRFrm::layOut()
{
    QR1.pageSize = QPageSize(QPageSize::Letter);
    QR1.orientation = QPageLayout::Landscape;
    QR1.direction = Qt::RightToLeft;
    QR1.previewFitsPage = true;
    QR1.title = hebrew(1798);
    QR1.dataSet = &Qry1;
    phBand->enabled = false;
    const double width = QR1.printableWidth();
    const QFont font = QR1.font;
    QFont bold = font;
    bold.setBold(true);
    QFont title = font;
    title.setPointSize(14);
    title.setBold(true);

    // The protocol's head on every page: its logo, name and date, and the column titles.
    TReportBand& head = QR1.addBand(TReportBandKind::PageHeader, 38);
    head.name = u"QRGroup1"_s;
    QRImage1 = &head.addImage({0, 0, 45, 22});
    QRImage1->name = u"QRImage1"_s;
    // The report's font is switched before each group of elements is added: large for the head,
    // bold for the titles, then back to normal for the rows.
    QR1.font = title;
    // The text is worked out at printing time, as no protocol is known while the page is laid out.
    // Without rows the bare title prints.
    TReportExpr& header = head.addExpr({50, 4, width - 100, 12}, [this] {
        if (!Qry1.Active() || Qry1.IsEmpty())
            return hebrew(1798);
        return hebrew(1798) + u"  "_s + Qry1.FieldByName(u"SystemName"_s).asString() + u"  "_s + hebrew(1799) + u' '
               + Qry1.FieldByName(u"LastUpdateDate"_s).asDateTime().toString(u"dd/MM/yyyy"_s);
    });
    header.name = u"QRLabel1"_s;
    header.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    QR1.font = bold;
    // Columns are placed from the right edge leftwards. On a width of 260 the first starts at 218
    // and is 41 wide, 1 being kept as a gap; the six fixed ones take 196, and the remarks get the
    // remaining 64.
    double right = width;
    for (const Column& c : kColumns) {
        const double w = c.width > 0 ? c.width : right;
        TReportLabel& caption = head.addLabel({right - w, 28, w - 1, 8}, QString::fromUtf16(c.title));
        caption.name = u"Title_"_s + QString::fromUtf16(c.field);
        caption.wordWrap = true;
        right -= w;
    }
    head.addShape({0, 36, width, 1}, TReportShape::HorizontalLine);
    QR1.font = font;

    // A target prints over its first material only, with a rule above it.
    TReportBand& detail = QR1.addBand(TReportBandKind::Detail, 7);
    detail.name = u"DetailBand1"_s;
    TReportShape& rule = detail.addShape({0, 0, width, 0.6}, TReportShape::HorizontalLine);
    rule.name = u"QRShape1"_s;
    TReportLabel* pest = nullptr;
    // The same walk as for the titles, so each value falls under its own title. A change to the
    // arithmetic has to be made in both loops.
    right = width;
    for (const Column& c : kColumns) {
        const double w = c.width > 0 ? c.width : right;
        const QRectF rect(right - w, 1, w - 1, 6);
        right -= w;
        const QString field = QString::fromUtf16(c.field);
        // The target is a plain label and not a bound text, because BeforePrint below decides row
        // by row whether it shows.
        if (field == u"LuPest"_s) {
            pest = &detail.addLabel(rect, QString());
            pest->name = u"QRDBText1"_s;
            pest->wordWrap = true;
            pest->autoStretch = true;
            continue;
        }
        TReportDBText& text = detail.addDBText(rect, Qry1, field, field == u"MaxAmountPerDunam"_s ? u"#,##0.###"_s : QString());
        text.name = u"Text_"_s + field;
        text.wordWrap = true;
        text.autoStretch = true;
    }
    // Both are reset at the start of each run, so that printing after a preview shows the first
    // target again.
    QR1.BeforePrint = [this](TPageReport&) {
        m_lastPest.clear();
        m_anyPest = false;
    };
    TReportShape* line = &rule;
    detail.BeforePrint = [this, pest, line](TReportBand&) {
        const QString current = Qry1.FieldByName(u"LuPest"_s).asString();
        // For rows Aphid, Aphid, Mite the captions are Aphid, blank, Mite, with the rule on the
        // first and third. The flag is for the first row: if its target is empty it equals the
        // cleared m_lastPest, and the rule would be missed without it.
        const bool changed = !m_anyPest || current != m_lastPest;
        pest->caption = changed ? current : QString();
        line->enabled = changed;
        m_lastPest = current;
        m_anyPest = true;
        return true;
    };

    TReportBand& footer = QR1.addBand(TReportBandKind::PageFooter, 8);
    footer.name = u"PageFooterBand1"_s;
    footer.addShape({0, 0, width, 1}, TReportShape::HorizontalLine);
    TReportSysData& page = footer.addSysData({width - 60, 1.5, 60, 6}, u"דף: [PAGENUMBER]"_s);
    page.name = u"QRSysData1"_s;
    TReportSysData& date = footer.addSysData({0, 1.5, 60, 6}, u"תאריך: [DATE]"_s);
    date.name = u"QRSysData2"_s;
    // AlignAbsolute keeps the date at the real left edge; in a right-to-left layout Qt would
    // otherwise turn AlignLeft into right.
    date.alignment = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
}
