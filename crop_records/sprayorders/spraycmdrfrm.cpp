/*
 * Builds the vegetables spray order as a banded report over the activity editor's SprayQry and
 * fills it when printing starts. The constructor calls layOut once, which creates the bands with
 * empty labels and hands each placed element to m_layout, so the page can be mirrored later. The
 * texts come in two handlers: QRGroup1BeforePrint runs before the report lays out a band and fills
 * the figures, people, title and captions, and lblHoursBeforePrint runs with the page header and
 * sets the direction and the grower. Both find labels by name in m_labels and read PrintLang, so
 * it has to be set before the preview.
 */
#include "spraycmdrfrm.h"

#include "crop_records/activities/diaryworkeditaddfrm.h"

#include "framework/data/dm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/utils/commalist.h"
#include "framework/utils/procwrappers.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

TSprayCmdRFrm* SprayCmdRFrm = nullptr;

namespace {
// In the usual # and 0 notation this groups thousands, keeps one digit before the point and allows
// one decimal: 1234.5 gives 1,234.5 and 0 gives 0.
constexpr char16_t kNumberMask[] = u"###,###,##0.#";
}

// The editor is kept by reference and its dataset becomes the report's, so the editor has to
// outlive this form. Closing deletes the form, so it must be created with new.
TSprayCmdRFrm::TSprayCmdRFrm(TData& data, TDiaryWorkEditAddFrm& editor, QWidget* parent)
    : TTvBasicRptFrm(parent), m_data(data), m_editor(editor), m_layout(QR1)
{
    setObjectName(u"SprayCmdRFrm"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    layOut();
    SprayCmdRFrm = this;
}

TSprayCmdRFrm::~TSprayCmdRFrm()
{
    // Another order may have taken the global pointer since; it is cleared only while it still
    // points here.
    if (SprayCmdRFrm == this)
        SprayCmdRFrm = nullptr;
}

// Adds an empty label and files it under its name for the handlers that fill it later. Names have
// to be unique in the whole report: a second label of the same name would replace the first in
// m_labels, and the first would stay blank.
TReportLabel& TSprayCmdRFrm::label(TReportBand& band, const QString& name, double x, double y, double width,
                                   double height)
{
    TReportLabel& text = m_layout.put(band.addLabel({}, QString()), x, y, width, height);
    text.name = name;
    m_labels.insert(name, &text);
    return text;
}

// A column of the material row. Wrapping with stretching lets a long name take more lines than the
// 20 pixels of the design. Cells take their text from the row's field, so they are not filed in
// m_labels.
TReportDBText& TSprayCmdRFrm::cell(TReportBand& band, const QString& name, const QString& field, double x,
                                   double width)
{
    TReportDBText& text =
        m_layout.put(band.addDBText({}, m_editor.SprayQry(), field, QString::fromUtf16(kNumberMask)), x, 0, width, 20);
    text.name = name;
    text.wordWrap = true;
    text.autoStretch = true;
    return text;
}

void TSprayCmdRFrm::layOut()
{
    // Stands until QRGroup1BeforePrint replaces it with text 2006 of the printing language.
    QR1.title = u"הוראת ריסוס"_s;
    m_titleFont = QR1.font;
    m_titleFont.setPointSize(16);
    m_titleFont.setBold(true);
    m_boldFont = QR1.font;
    m_boldFont.setBold(true);
    phBand->enabled = false;   // its own group bands stand around the rows
    QR1.dataSet = &m_editor.SprayQry();
    // Kept to put the plain font back: QR1.font is switched before some labels are added and
    // restored after them, so moving an add across such a line changes its font.
    const QFont font = QR1.font;
    // AlignTrailing follows the direction, so these captions end against their values in a
    // mirrored page as well. The numeric cells below use AlignAbsolute instead, without which Qt
    // would swap right for left in a right-to-left print.
    const auto trailing = [](TReportText& text) { text.alignment = Qt::AlignTrailing | Qt::AlignVCenter; };

    // Heights are given in design pixels at 96 to the inch: 80 pixels make about 21.2 mm.
    TReportBand& hours = QR1.addBand(TReportBandKind::PageHeader, TPageReport::pixelsToMm(80));
    hours.name = u"lblHours"_s;
    hours.BeforePrint = [this](TReportBand&) {
        lblHoursBeforePrint();
        return true;
    };
    QR1.font = m_titleFont;
    label(hours, u"lblHeader"_s, 0, 4, 718, 30).alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    QR1.font = m_boldFont;
    label(hours, u"lblName"_s, 10, 38, 330);
    QR1.font = font;
    label(hours, u"lblAddress"_s, 10, 58, 330);
    label(hours, u"lblTime"_s, 350, 38, 360);

    // The group band's parts that may take several lines are bands of their own, which grow.
    TReportBand& group = QR1.addGroupHeader(QString(), TPageReport::pixelsToMm(24));
    group.name = u"QRGroup1"_s;
    // Before any band: the page header above the group shows the title and hours it sets.
    QR1.BeforePrint = [this](TPageReport&) { QRGroup1BeforePrint(); };
    m_captions.emplace_back(&label(group, u"FieldsCaption"_s, 5, 0, 100), 2013);
    // The editor writes this text before the preview; QRGroup1BeforePrint leaves it alone.
    lblFields = &label(group, u"lblFields"_s, 110, 0, 606);
    lblFields->wordWrap = true;
    lblFields->autoStretch = true;
    lblFields->alignment = Qt::AlignLeading | Qt::AlignTop;

    TReportBand& figures = QR1.addGroupHeader(QString(), TPageReport::pixelsToMm(92));
    figures.name = u"QRGroup1Figures"_s;
    const std::pair<const char16_t*, int> pairs[] = {
        {u"lblDunams", 1746}, {u"CaptionMethod", 1743}, {u"CaptionTotWater", 1744}, {u"CaptionSprayers", 1745}};
    // Two captions to a line: i % 2 picks the column and i / 2 the line, so i = 3 lands at x 250,
    // y 22. They are 120 wide and end at 130 and 370, before the values at 150 and 380.
    for (int i = 0; i < 4; ++i) {
        // The captions end against their values.
        TReportLabel& caption = label(figures, QString::fromUtf16(pairs[i].first), i % 2 ? 250 : 10, i / 2 * 22, 120);
        trailing(caption);
        m_captions.emplace_back(&caption, pairs[i].second);
    }
    label(figures, u"lblTotDunams"_s, 150, 0, 95);
    label(figures, u"lblSprayMethod"_s, 380, 0, 336);
    label(figures, u"lblTotWater"_s, 150, 22, 95);
    label(figures, u"lblTotSprayers"_s, 380, 22, 336);
    m_captions.emplace_back(&label(figures, u"WorkersCaption"_s, 5, 44, 100), 2012);
    TReportLabel& workers = label(figures, u"lblWorkers"_s, 110, 44, 606, 44);
    workers.wordWrap = true;
    workers.alignment = Qt::AlignLeading | Qt::AlignTop;

    TReportBand& remarks = QR1.addGroupHeader(QString(), TPageReport::pixelsToMm(26));
    remarks.name = u"QRGroup1Remarks"_s;
    TReportLabel& memo = label(remarks, u"lblRemarks"_s, 5, 0, 711, 22);
    memo.wordWrap = true;
    memo.autoStretch = true;
    memo.alignment = Qt::AlignLeading | Qt::AlignTop;

    TReportBand& list = QR1.addGroupHeader(QString(), TPageReport::pixelsToMm(152));
    list.name = u"QRGroup1List"_s;
    const int notes[] = {2009, 2010, 2011};
    for (int i = 0; i < 3; ++i)
        m_captions.emplace_back(&label(list, u"lblW%1"_s.arg(i + 1), 10, 4 + i * 18, 700), notes[i]);
    label(list, u"lblFirstPickDate"_s, 150, 62, 560);
    QR1.font = m_boldFont;
    m_captions.emplace_back(&label(list, u"lblList"_s, 10, 88, 300), 2014);
    // A text number of 0 marks a title that is the same in every language; it gets its sign here
    // and stays out of m_captions, so the caption loop does not overwrite it.
    struct Title {
        const char16_t* name;
        int text;
        double x, width;
    };
    const Title titles[] = {
        {u"lblChemicalName", 2015, 5, 245}, {u"lblReason", 2016, 255, 135}, {u"lblWaitingDays", 2017, 395, 70},
        {u"lblPercent", 0, 470, 40},         {u"lblAmount", 2018, 515, 60},  {u"lblAmountDunam", 2019, 580, 65},
        {u"lblAmountAll", 2020, 650, 66},
    };
    for (const Title& title : titles) {
        TReportLabel& text = label(list, QString::fromUtf16(title.name), title.x, 112, title.width, 34);
        text.wordWrap = true;
        if (title.text)
            m_captions.emplace_back(&text, title.text);
        else
            text.caption = u"%"_s;
    }
    QR1.font = font;
    // The titles end at 112 + 34 = 146, where this line starts.
    m_layout.put(list.addShape({}, TReportShape::HorizontalLine), 2, 146, 714, 4);

    // One row per material of the spray.
    TReportBand& rows = QR1.addBand(TReportBandKind::Detail, TPageReport::pixelsToMm(20));
    rows.name = u"QRBand2"_s;
    // The title lblChemicalName spans both name columns, this one and GenericName beside it.
    ChemicalName = &cell(rows, u"ChemicalName"_s, u"LuName"_s, 5, 123);
    cell(rows, u"GenericName"_s, u"LuGenericName"_s, 130, 123);
    Reason = &cell(rows, u"Reason"_s, u"Aginst"_s, 255, 138);
    // The numbers stand to the right in either direction, under their titles.
    for (auto [name, field, x, width] : {std::tuple{u"WaitingDays"_s, u"WaitingDays"_s, 395, 58},
                                         {u"InPercent"_s, u"InPercent"_s, 455, 33},
                                         {u"Amount"_s, u"AmountPerLiter"_s, 490, 68},
                                         {u"AmountDunam"_s, u"AmountPerDunam"_s, 560, 68},
                                         {u"AmountAll"_s, u"Amount"_s, 630, 86}})
        cell(rows, name, field, x, width).alignment = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;

    TReportBand& footer = QR1.addBand(TReportBandKind::PageFooter, TPageReport::pixelsToMm(60));
    footer.name = u"QRBand3"_s;
    for (auto [name, text, y] : {std::tuple{u"CaptionManager"_s, 1753, 6}, {u"CaptionInstructor"_s, 1754, 30}}) {
        TReportLabel& caption = label(footer, name, 30, y, 120);
        trailing(caption);
        m_captions.emplace_back(&caption, text);
    }
    label(footer, u"lblManager"_s, 155, 6, 140);
    label(footer, u"lblInstractor"_s, 155, 30, 140);
    m_captions.emplace_back(&label(footer, u"lblSign"_s, 300, 6, 410), 1752);
    // PrintLang is not known yet, so this places the elements for the report's present direction;
    // lblHoursBeforePrint does it again for the language.
    m_layout.apply();
}

// The report's direction has to be set before apply, which reads it to choose between the design
// and its mirror.
void TSprayCmdRFrm::SetLeftToRightLayout()
{
    setLayoutDirection(Qt::LeftToRight);
    QR1.direction = Qt::LeftToRight;
    m_layout.apply();
}

// Repeating this on later pages does no harm, since apply starts from the stored design edges and
// not from the last positions. Language 2 runs left to right, the others right to left.
void TSprayCmdRFrm::lblHoursBeforePrint()
{
    if (PrintLang == 2) {
        SetLeftToRightLayout();
    } else {
        QR1.direction = Qt::RightToLeft;
        m_layout.apply();
    }
    // Language 1 takes the grower from the range form, the others from the shared data with the
    // English fields. A closed or empty query leaves name and address blank.
    TTvADODataSet& grower = PrintLang == 1 ? EnsureRangeFrm().UserInfoQry : *m_data.UserInfoQry;
    const bool known = grower.Active() && !grower.IsEmpty();
    const auto text = [&](const QString& field) { return known ? grower.FieldByName(field).asString() : QString(); };
    m_labels[u"lblName"_s]->caption = text(PrintLang == 1 ? u"Name"_s : u"EngName"_s);
    m_labels[u"lblAddress"_s]->caption = text(PrintLang == 1 ? u"Address"_s : u"EngAddress"_s);
}

// Has to run before the layout, because the stretching labels are measured by the text set here.
// Without a range form the total area prints as 0.
void TSprayCmdRFrm::QRGroup1BeforePrint()
{
    const auto text = [this](int number) { return SprayOrderText(PrintLang, number); };
    const auto set = [this](const char16_t* name, const QString& caption) {
        m_labels[QString::fromUtf16(name)]->caption = caption;
    };

    set(u"lblSprayMethod", PrintLang == 2 ? GetSprayMethodName(*m_data.Conn1, 2, m_editor.SprayMethodCode)
                                         : m_editor.edtSprayMethod()->text());
    // With no adviser in the editor the label is left as it is. Language 2 looks the typed name up
    // in the advisers' list to get its English form; the others print it as typed.
    if (const QString adviser = m_editor.edtInstractor()->text(); !adviser.isEmpty()) {
        if (PrintLang != 2) {
            set(u"lblInstractor", adviser);
        } else if (TTvADODataSet& advisers = *m_data.InstractorsQry; advisers.Active()) {
            // An adviser the list no longer holds keeps the label as it was.
            if (const QVariant name = advisers.Lookup(u"Name"_s, adviser, u"EngName"_s); !name.isNull())
                set(u"lblInstractor", name.toString());
        }
    }
    set(u"lblTotWater", m_editor.Edit9()->text());
    set(u"lblTotSprayers", m_editor.Edit10()->text());
    set(u"lblTotDunams", QString::number(RangeFrm ? RangeFrm->TotalDunams : 0.0));
    set(u"lblRemarks", m_editor.edtRemarks()->toPlainText());

    TTvADODataSet& workers = *m_data.WorkersQry;
    if (!workers.Active())
        workers.Open();
    // Language 3 takes the plain Name here, though the page header gives it the grower's English
    // fields.
    const QString name = PrintLang == 2 ? u"EngName"_s : u"Name"_s;
    const QVariant manager = workers.Lookup(u"Code"_s, m_editor.ManagerCode, name);
    set(u"lblManager", manager.isNull() ? QString() : manager.toString());
    // The workers in the list's order, not in the order they were chosen.
    const TField& code = workers.FieldByName(u"Code"_s);
    const TField& workerName = workers.FieldByName(name);
    QStringList chosen;
    // Values are read by row number instead of moving through the records, so the shared workers'
    // list keeps its current row.
    for (int i = 0; i < workers.RecordCount(); ++i) {
        const int row = workers.storeRowAt(i);
        if (IsInCommaList(code.valueAtRow(row).toString(), m_editor.WorkerCodes))
            chosen << workerName.valueAtRow(row).toString();
    }
    set(u"lblWorkers", chosen.join(u", "_s));

    // Texts 2006 to 2008 are joined to their values with no separator, so a blank between them has
    // to come from the text itself; the report title trims it off text 2006.
    const QDate date = m_editor.edtDate()->date();
    set(u"lblHeader", text(2006) + QString::number(InstructionNo) + u" "_s + text(2123) + date.toString(u"dd/MM/yy"_s));
    set(u"lblTime", text(2007) + m_editor.edtBeginTime()->text() + u" - "_s + m_editor.edtEndTime()->text());
    set(u"lblFirstPickDate", text(2008) + m_editor.FirstHarvestDate().toString(u"dd/MM/yy HH:mm"_s));
    for (auto& [caption, number] : m_captions)
        caption->caption = text(number);
    QR1.title = text(2006).trimmed();
}
