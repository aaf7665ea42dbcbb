/*
 * Prints one spray order: the spray's details, the full tanks, the last tank, the materials and
 * the plots. The constructor describes the queries, lays out the bands and then reads all data for
 * the activity held by the editor. Layout works in design pixels and in one font at a time, and
 * gathers in m_captions which numbered text each label is to carry. Only QR1BeforePrint, run when
 * the report is about to be laid out, fills in the texts, chooses direction and parts, and shifts
 * the texts that follow one another on a line. Elements it has to move or hide are therefore kept
 * in members.
 */
#include "spraycmd1rfrm.h"

#include "crop_records/activities/activitypickers.h"
#include "crop_records/activities/diaryworkeditaddfrm.h"

#include "framework/data/dm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/settings/registry.h"
#include "framework/utils/datasetutils.h"

#include <QDate>

#include <algorithm>

using namespace Qt::StringLiterals;

// Set at the end of the constructor and cleared by the destructor; the screen's factory hands this
// window back while it stands.
TSprayCmd1RFrm* SprayCmd1RFrm = nullptr;

namespace {
// The design's width: A4 less 10 mm each side, in pixels.
constexpr double kWidth = 718;
// The header's value column, where the chained texts start.
constexpr double kValues = 130;

// Without a main window the user is -1. The number goes to the procedures and into the key of the
// user's options.
int userCode() { return MainFrm ? MainFrm->UserCode : -1; }

// Font sizes in the design are pixels at 96 to the inch, and a point is 1/72 inch, hence 72 / 96 =
// 0.75: 16 pixels give 12 points, 19 give 14.25. The family comes from the base font.
QFont sized(const QFont& base, double pixels, bool bold = false)
{
    QFont font = base;
    font.setPointSizeF(pixels * 0.75);
    font.setBold(bold);
    return font;
}
} // namespace

// Fields are described before the layout names them, and the data is read last. Anything that
// throws on the way, the language or a query, leaves no order behind.
TSprayCmd1RFrm::TSprayCmd1RFrm(TData& data, const TDiaryWorkEditAddFrm& editor, QWidget* parent)
    : TTvBasicRptFrm(parent), m_data(data), m_layout(QR1)
{
    setObjectName(u"SprayCmd1RFrm"_s);
    // A language that is no number stops the order before anything is read.
    PrintLang = SprayCmdLang();
    // Closing deletes the window, and the destructor clears the global pointer. The next command
    // thus makes a new order from the editor's spray at that time, instead of showing this one
    // again.
    setAttribute(Qt::WA_DeleteOnClose);

    // All four sets call the same procedure, and their place in this list decides which part they
    // get: @PQryType is 1 for the header, 2 for the full tanks, 3 for the last tank and 4 for the
    // materials. A set added or moved changes the numbers of those after it.
    const std::pair<TTvADODataSet*, const char16_t*> parts[] = {
        {&HeaderQry, u"HeaderQry"}, {&FullSprayerQry, u"FullSprayerQry"}, {&LastSprayerQry, u"LastSprayerQry"},
        {&MatirialsQry, u"MatirialsQry"}};
    int type = 1;
    for (auto [rows, name] : parts) {
        rows->setParent(this);
        rows->setObjectName(QString::fromUtf16(name));
        rows->CommandText = u"SP_SprayCommand1;1"_s;
        rows->setLockType(ltBatchOptimistic);
        rows->addParam(u"@PUser"_s, ftInteger, pdInput);
        rows->addParam(u"@PFK"_s, ftInteger, pdInput);
        rows->addParam(u"@PSerial"_s, ftInteger, pdInput);
        rows->addParam(u"@PQryType"_s, ftInteger, pdInput, type++);
        rows->addParam(u"@PLang"_s, ftInteger, pdInput);
        rows->setDetachedConnection(data.Conn1);
    }
    // Each entry is a name, a type letter and, for texts, a length. The layout and QR1BeforePrint
    // look the fields up by these names, odd spellings included, so a rename has to be made in
    // both places.
    AddFields(HeaderQry, "FK:I ADate:D BeginTime:D EndTime:D LuFamilies:S500 TotDunams:F LuWorkers:S4000 "
                         "LuSprayer:S100 LastCalibration:D LuManager:S50 LuInstructor:S50 FieldsDesc:S4000 "
                         "Remarks:S4000 TotalWater:F AmountPerDunam:F Gear:S20 PTO:S20 PSI:S20 SprayersAmount:I "
                         "LastSprayerLiter:F");
    AddFields(FullSprayerQry, "LuSprayMatirial:S50 MetirialAmountPerSprayer:F SprayerVolume:F");
    // The material's field is spelled LuSpraMatirial here and LuSprayMatirial in the other sets;
    // layOutTanks names each set's own spelling.
    AddFields(LastSprayerQry, "LuSpraMatirial:S50 MetirialAmountPerLastSprayer:F");
    AddFields(MatirialsQry, "LuSprayMatirial:S50 GenericName:S100 AmountPerDunam:F MetirialAmount:F "
                            "LuPestsList:S4000 MetirialPercentage:F WaitingDays:F");
    FieldsQry.setParent(this);
    FieldsQry.setObjectName(u"FieldsQry"_s);
    FieldsQry.CommandText = u"SprayCommand_FieldsList;1"_s;
    FieldsQry.setLockType(ltBatchOptimistic);
    FieldsQry.addParam(u"@Lang"_s, ftInteger, pdInput);
    FieldsQry.addParam(u"@UserCode"_s, ftInteger, pdInput);
    // The plots travel as one text of codes, with room for 4000 characters, as the procedure takes
    // a string and not a table.
    FieldsQry.addParam(u"@FieldsCodesStr"_s, ftString, pdInput, QString(), 4000);
    FieldsQry.setDetachedConnection(data.Conn1);
    AddFields(FieldsQry, "FieldNo:S20 LuType:S50 Dunams:F Done:B");

    layOut();
    FormCreate(editor);
    // Last on purpose: if the layout or a query throws, the pointer does not name a window that
    // was never finished.
    SprayCmd1RFrm = this;
}

TSprayCmd1RFrm::~TSprayCmd1RFrm()
{
    // Only the window the pointer names may clear it; another order made since then keeps its
    // place.
    if (SprayCmd1RFrm == this)
        SprayCmd1RFrm = nullptr;
}

// Takes over the activity's keys and plot codes from the editor once. What the user does in the
// editor afterwards does not change an order already made.
void TSprayCmd1RFrm::FormCreate(const TDiaryWorkEditAddFrm& editor)
{
    ActivityFK = editor.ActivityFK;
    ActivitySerial = editor.ActivitySerial;
    FieldCodes = editor.FieldCodes;
    // Parameters are set on a closed set and take effect with Open. @PQryType is not touched, as
    // it keeps the number given in the constructor.
    for (TTvADODataSet* rows : {&HeaderQry, &FullSprayerQry, &LastSprayerQry, &MatirialsQry}) {
        rows->Close();
        rows->ParamByName(u"@PUser"_s).setValue(userCode());
        rows->ParamByName(u"@PFK"_s).setValue(ActivityFK);
        rows->ParamByName(u"@PSerial"_s).setValue(ActivitySerial);
        rows->ParamByName(u"@PLang"_s).setValue(PrintLang);
        rows->Open();
    }
    FieldsQry.Close();
    FieldsQry.ParamByName(u"@Lang"_s).setValue(PrintLang);
    FieldsQry.ParamByName(u"@UserCode"_s).setValue(userCode());
    FieldsQry.ParamByName(u"@FieldsCodesStr"_s).setValue(FieldCodes);
    FieldsQry.Open();
}

// --- layout -------------------------------------------------------------------------------

TReportLabel& TSprayCmd1RFrm::caption(TReportBand& band, const QString& name, double x, double y, double width,
                                      double height)
{
    // The label starts empty. Its text comes from setCaptions if the caller enters it in
    // m_captions with a number; otherwise the caller must set the caption itself. It is made in
    // the font QR1 has at this moment, which is why the layout methods change QR1.font between
    // calls.
    TReportLabel& label = m_layout.put(band.addLabel({}, QString()), x, y, width, height);
    label.name = name;
    return label;
}

// Binds a text to a field of the given set, and names the element after the field. An empty mask
// stands for no format. Position and size are design pixels, as in caption().
TReportDBText& TSprayCmd1RFrm::value(TReportBand& band, TDataSet& rows, const QString& field, const QString& mask,
                                     double x, double y, double width, double height)
{
    TReportDBText& text = m_layout.put(band.addDBText({}, rows, field, mask), x, y, width, height);
    text.name = field;
    return text;
}

// Makes the parts every table shares: a band repeated for the rows, a header band above it and a
// bold title in that header. Column titles and cells are the caller's to add, the header being
// reached through band.header().
TReportBand& TSprayCmd1RFrm::table(TDataSet& rows, const QString& name, double rowHeight, double headerHeight,
                                   int title, double titleX)
{
    TReportBand& band = QR1.addSubDetail(rows, TPageReport::pixelsToMm(rowHeight));
    band.name = name + u"Band"_s;
    TReportBand& header = band.addHeader(TPageReport::pixelsToMm(headerHeight));
    header.name = name + u"Header"_s;
    // The caller's font is put back after the title, so the switch to bold does not spread to its
    // cells.
    const QFont font = QR1.font;
    QR1.font = m_boldFont;
    m_captions.emplace_back(&caption(header, u"lbl"_s + name, titleX, 6, 500), title);
    QR1.font = font;
    return band;
}

// The fonts come first, because the parts below copy them as they are made. The order of the parts
// is also the order in which their bands are added to the report.
void TSprayCmd1RFrm::layOut()
{
    // The second family is used where the first is not installed.
    QR1.font.setFamilies({u"Arial"_s, u"DejaVu Sans"_s});
    QR1.font.setPointSizeF(10);
    m_titleFont = sized(QR1.font, 19, true);
    m_headerFont = sized(QR1.font, 16);
    m_boldFont = QR1.font;
    m_boldFont.setBold(true);
    phBand->enabled = false;   // the spray is one record: its parts are the sub-details
    QR1.BeforePrint = [this](TPageReport&) { QR1BeforePrint(); };
    layOutHeader();
    layOutTanks();
    layOutMaterials();
    layOutFields();
    layOutFooter();
}

void TSprayCmd1RFrm::layOutHeader()
{
    TReportBand& header = QR1.addBand(TReportBandKind::PageHeader, TPageReport::pixelsToMm(218));
    header.name = u"PageHeaderBand1"_s;
    const QFont font = QR1.font;
    QR1.font = m_titleFont;
    // This line's positions are only a start: title, number and date are chained to one another
    // before printing, and the frame is then drawn around them.
    m_titleFrame = &m_layout.put(header.addShape({}, TReportShape::Rectangle), 190, 2, 330, 30);
    m_title = &caption(header, u"lblTitle"_s, 194, 4, 120, 26);
    m_captions.emplace_back(m_title, 2090);
    m_number = &value(header, HeaderQry, u"FK"_s, {}, 320, 4, 60, 26);
    m_dateCaption = &caption(header, u"lblToDate"_s, 385, 4, 80, 26);
    m_captions.emplace_back(m_dateCaption, 2091);
    m_date = &value(header, HeaderQry, u"ADate"_s, u"dd/MM/yyyy"_s, 470, 4, 100, 26);

    // The spray's details down the start side.
    QR1.font = m_headerFont;
    struct Line {
        int text;
        const char16_t* field;
        const char16_t* mask;
        double height;
    };
    const Line lines[] = {
        {2092, u"LuFamilies", u"", 22},   {2093, u"TotDunams", u"###,##0.##", 22}, {2094, u"BeginTime", u"HH:mm", 22},
        {2096, u"LuWorkers", u"", 44},    {2097, u"LuSprayer", u"", 22},           {2099, u"LuManager", u"", 22},
        {2100, u"LuInstructor", u"", 22},
    };
    // The lines run from 40 down: the start time comes at 84, the workers at 106 with double
    // height, the sprayer at 150, and the last line ends at 40 + 6 * 22 + 44 = 216, just inside
    // the band's 218. Another line needs a higher band.
    double y = 40;
    double timeRow = 0;
    double sprayerRow = 0;
    for (const Line& line : lines) {
        const QString field = QString::fromUtf16(line.field);
        m_captions.emplace_back(&caption(header, u"lbl"_s + field, 5, y, 120), line.text);
        TReportDBText& text = value(header, HeaderQry, field, QString::fromUtf16(line.mask), kValues, y, 365,
                                    line.height);
        // Just the workers' line is this high. Its text wraps and starts at the top, so that a
        // single name stands level with its caption.
        if (line.height > 22) {
            text.wordWrap = true;
            text.alignment = Qt::AlignLeading | Qt::AlignTop;
        }
        // The heights of these two lines are noted, since the end time and the calibration are set
        // beside them below. Lines put in above them then shift those texts too.
        if (field == u"BeginTime"_s) {
            m_beginTime = &text;
            timeRow = y;
        } else if (field == u"LuSprayer"_s) {
            m_sprayer = &text;
            sprayerRow = y;
        }
        y += line.height;
    }
    m_endTimeCaption = &caption(header, u"lblEndTime"_s, 200, timeRow, 60);
    m_captions.emplace_back(m_endTimeCaption, 2095);
    m_endTime = &value(header, HeaderQry, u"EndTime"_s, u"HH:mm"_s, 270, timeRow, 60);
    m_calibrationCaption = &caption(header, u"lblCalibration"_s, 300, sprayerRow, 100);
    m_captions.emplace_back(m_calibrationCaption, 2098);
    m_calibration = &value(header, HeaderQry, u"LastCalibration"_s, u"dd/MM/yyyy"_s, 400, sprayerRow, 90);
    // Has no number in m_captions, so setCaptions leaves the bracket as it is in each language. It
    // is hidden together with the date it follows.
    m_calibrationEnd = &caption(header, u"lblCalibrationEnd"_s, 490, sprayerRow, 10);
    m_calibrationEnd->caption = u")"_s;

    // The sprayer's operating instructions, framed on the other side, above the sprayer's line,
    // which goes on with its calibration.
    m_layout.put(header.addShape({}, TReportShape::Rectangle), 500, 40, 216, 104);
    // 12 pixels, or 9 points: bold for the heading, plain for the lines under it.
    QR1.font = sized(QR1.font, 12, true);
    m_captions.emplace_back(&caption(header, u"lblOperation"_s, 550, 42, 160, 18), 2103);
    QR1.font.setBold(false);
    struct Instruction {
        int text;   // 0: the caption as it stands
        const char16_t* caption;
        const char16_t* field;
        const char16_t* mask;
    };
    const Instruction instructions[] = {
        {2126, u"", u"TotalWater", u"###,##0.##"}, {2104, u"", u"AmountPerDunam", u"###,##0.##"},
        {2105, u"", u"Gear", u""}, {0, u"PTO:", u"PTO", u""}, {0, u"PSI:", u"PSI", u""},
    };
    // Five lines of 16 from 60 end at 140, within the frame, which reaches from 40 to 144.
    y = 60;
    for (const Instruction& line : instructions) {
        const QString field = QString::fromUtf16(line.field);
        TReportLabel& label = caption(header, u"lbl"_s + field, 505, y, 112, 16);
        if (line.text)
            m_captions.emplace_back(&label, line.text);
        else
            label.caption = QString::fromUtf16(line.caption);
        value(header, HeaderQry, field, QString::fromUtf16(line.mask), 620, y, 94, 16);
        y += 16;
    }

    // The plots and the remarks may take several lines: each is a band of its own, which grows.
    QR1.font = m_headerFont;
    // Kept in a member because a user's option can leave out this band; the remarks below it then
    // still print.
    m_fieldsLineBand = &QR1.addBand(TReportBandKind::PageHeader, TPageReport::pixelsToMm(22));
    m_fieldsLineBand->name = u"FieldsLineBand"_s;
    m_captions.emplace_back(&caption(*m_fieldsLineBand, u"lblFieldsDesc"_s, 5, 0, 120), 2101);
    TReportDBText& plots = value(*m_fieldsLineBand, HeaderQry, u"FieldsDesc"_s, {}, kValues, 0, 586);
    TReportBand& remarks = QR1.addBand(TReportBandKind::PageHeader, TPageReport::pixelsToMm(30));
    remarks.name = u"RemarksBand"_s;
    m_captions.emplace_back(&caption(remarks, u"lblRemarks"_s, 5, 0, 120), 2102);
    TReportDBText& remarksText = value(remarks, HeaderQry, u"Remarks"_s, {}, kValues, 0, 586);
    for (TReportDBText* text : {&plots, &remarksText}) {
        text->wordWrap = true;
        text->autoStretch = true;
        text->alignment = Qt::AlignLeading | Qt::AlignTop;
    }
    QR1.font = font;
}

// Both tank tables have the same two columns and differ in their set, texts and field names, which
// the list holds. The band pointers are filled in here, for QR1BeforePrint to switch the tables on
// and off.
void TSprayCmd1RFrm::layOutTanks()
{
    struct Tank {
        TReportBand** band;
        TTvADODataSet* rows;
        const char16_t* name;
        int title;
        const char16_t* material;
        const char16_t* amount;
    };
    const Tank tanks[] = {
        {&m_fullTanks, &FullSprayerQry, u"FullSprayers", 2106, u"LuSprayMatirial", u"MetirialAmountPerSprayer"},
        {&m_lastTank, &LastSprayerQry, u"LastSprayer", 2111, u"LuSpraMatirial", u"MetirialAmountPerLastSprayer"},
    };
    for (const Tank& tank : tanks) {
        const bool full = tank.rows == &FullSprayerQry;
        // Where the column titles start: below two lines at 28 and 50 for the full tanks, below
        // one at 28 for the last. With the 22 of the titles the headers are 96 and 74 high.
        const double titles = full ? 74 : 52;
        TReportBand& rows = table(*tank.rows, QString::fromUtf16(tank.name), 20, titles + 22, tank.title, 5);
        TReportBand& header = *rows.header();
        *tank.band = &rows;
        // The full tanks' count and water, one under the other; the last tank's water.
        if (full) {
            TReportLabel& count = caption(header, u"lblFullSprayersAmount"_s, 5, 28, 150);
            m_captions.emplace_back(&count, 2107);
            TReportDBText& tanksCount = value(header, HeaderQry, u"SprayersAmount"_s, {}, 160, 28, 80);
            m_captions.emplace_back(&caption(header, u"lblSprayerVolume"_s, 5, 50, 150), 2108);
            TReportDBText& volume = value(header, FullSprayerQry, u"SprayerVolume"_s, u"###,##0.##"_s, 160, 50, 80);
            // The captured names are references to elements of the report, so they outlast this
            // method. The chain must come first: the volume is then moved under the place where
            // the tank count ended up.
            header.BeforePrint = [this, &count, &tanksCount, &volume](TReportBand&) {
                FullSprayerQry.First();   // every row has the tank's volume
                m_layout.chain(5, {{&count, 0}, {&tanksCount, 5}});
                m_layout.moveTo(volume, m_layout.startEdge(tanksCount), TPageReport::pixelsToMm(120));
                return true;
            };
        } else {
            TReportLabel& water = caption(header, u"lblLastSprayerLiter"_s, 5, 28, 150);
            m_captions.emplace_back(&water, 2108);
            TReportDBText& liters = value(header, HeaderQry, u"LastSprayerLiter"_s, u"###,##0.##"_s, 160, 28, 80);
            // One line only: the litres follow directly after their caption, whatever its length
            // in the print language.
            header.BeforePrint = [this, &water, &liters](TReportBand&) {
                m_layout.chain(5, {{&water, 0}, {&liters, 5}});
                return true;
            };
        }
        // The material and its amount, each in a cell, the titles in cells above them.
        for (TReportBand* band : {&header, &rows}) {
            // The same pair of frames is drawn for the header and the rows, which keeps the
            // columns in line. The first cell ends at 5 + 250 = 255 and the second starts at 254,
            // so the two share one border.
            const double top = band == &header ? titles : 0;
            const double height = band == &header ? 22 : 20;
            m_layout.put(band->addShape({}, TReportShape::Rectangle), 5, top, 250, height);
            m_layout.put(band->addShape({}, TReportShape::Rectangle), 254, top, 130, height);
        }
        QR1.font = m_boldFont;
        m_captions.emplace_back(&caption(header, u"lblMaterial"_s, 7, titles, 244), 2109);
        m_captions.emplace_back(&caption(header, u"lblAmount"_s, 256, titles, 126), 2110);
        QR1.font.setBold(false);
        value(rows, *tank.rows, QString::fromUtf16(tank.material), {}, 7, 0, 244, 20);
        value(rows, *tank.rows, QString::fromUtf16(tank.amount), u"###,###,##0.00"_s, 256, 0, 126, 20);
    }
}

// Each row grows with its longest text, so the cells and the lines between them are collected here
// and given their height in fitMaterialRow.
void TSprayCmd1RFrm::layOutMaterials()
{
    TReportBand& rows = table(MatirialsQry, u"Matirials"_s, 20, 80, 2112, 5);
    TReportBand& header = *rows.header();
    // The titles are longer than their columns: smaller, on up to three lines.
    QR1.font = m_boldFont;
    QR1.font.setPointSizeF(8);
    struct Column {
        int title;
        double titleX, titleWidth;
        const char16_t* field;
        const char16_t* mask;
        double x, width;
    };
    // A title has its own place and width apart from its column's, as the two do not always fit
    // the same space.
    const Column columns[] = {
        {2109, 5, 100, u"LuSprayMatirial", u"", 2, 104},
        {2113, 112, 140, u"GenericName", u"", 112, 141},
        {2127, 238, 64, u"AmountPerDunam", u"###,###,##0.###", 258, 60},
        {2114, 304, 80, u"MetirialAmount", u"###,###,##0.###", 324, 60},
        {2115, 390, 190, u"LuPestsList", u"", 390, 193},
        {2116, 589, 60, u"MetirialPercentage", u"##0.###", 589, 61},
        {2117, 656, 60, u"WaitingDays", u"##0.#", 656, 60},
    };
    for (const Column& column : columns) {
        TReportLabel& title = caption(header, u"lbl"_s + QString::fromUtf16(column.field), column.titleX, 32,
                                      column.titleWidth, 44);
        title.wordWrap = true;
        m_captions.emplace_back(&title, column.title);
    }
    QR1.font.setPointSizeF(10);
    QR1.font.setBold(false);
    m_layout.put(header.addShape({}, TReportShape::HorizontalLine), 2, 76, 714, 4);
    for (const Column& column : columns) {
        TReportDBText& text = value(rows, MatirialsQry, QString::fromUtf16(column.field),
                                    QString::fromUtf16(column.mask), column.x, 0, column.width, 20);
        text.wordWrap = true;
        m_materialTexts.push_back(&text);
    }
    // Each line stands in the gap between two columns: the first column ends at 2 + 104 = 106, the
    // line's box runs from 106 to 110, and the next column starts at 112. A column that is moved
    // needs its line moved too.
    for (double x : {108, 255, 320, 386, 585, 652})
        m_materialLines.push_back(&m_layout.put(rows.addShape({}, TReportShape::VerticalLine), x - 2, 0, 4, 20));
    rows.BeforePrint = [this](TReportBand& band) { return fitMaterialRow(band); };
}

bool TSprayCmd1RFrm::fitMaterialRow(TReportBand& band)
{
    double height = TPageReport::pixelsToMm(20);
    // Heights are in millimetres, with 1 added as room. If the list of pests wraps to 12 and the
    // rest need 4, the row becomes 13; if all need 4, then 5 is less than 5.3 and the plain height
    // stays.
    for (const TReportText* text : m_materialTexts)
        height = std::max(height, WrappedHeight(text->font, text->text(), text->rect.width()) + 1);
    // A second pass, as the tallest text is known only after the first. Texts, lines and band get
    // the same height, so the lines run unbroken from row to row.
    for (TReportText* text : m_materialTexts)
        text->rect.setHeight(height);
    for (TReportShape* line : m_materialLines)
        line->rect.setHeight(height);
    band.height = height;
    return true;
}

void TSprayCmd1RFrm::layOutFields()
{
    TReportBand& rows = table(FieldsQry, u"FieldsList"_s, 22, 60, 2345, 2);
    TReportBand& header = *rows.header();
    QR1.font = m_boldFont;
    m_captions.emplace_back(&caption(header, u"lblField"_s, 2, 32, 96), 2346);
    m_captions.emplace_back(&caption(header, u"lblVariety"_s, 100, 32, 340), 2347);
    m_captions.emplace_back(&caption(header, u"lblDone"_s, 450, 32, 90), 2348);
    // Has no text number: setCaptions fills it in by itself.
    m_fieldsDunamTitle = &caption(header, u"lblDunams"_s, 550, 32, 100);
    QR1.font.setBold(false);
    m_layout.put(header.addShape({}, TReportShape::HorizontalLine), 2, 54, 714, 4);
    value(rows, FieldsQry, u"FieldNo"_s, {}, 2, 0, 96);
    value(rows, FieldsQry, u"LuType"_s, {}, 100, 0, 340);
    m_layout.put(rows.addShape({}, TReportShape::Rectangle), 450, 4, 14, 14);
    // Worked out for the row being printed: an X in the box for a plot that is done, nothing
    // otherwise. The text's box, 2 to 20, is centred on the square's, 4 to 18.
    TReportExpr& done = m_layout.put(rows.addExpr({}, [this] {
        return FieldsQry.FieldByName(u"Done"_s).asBoolean() ? u"X"_s : QString();
    }), 450, 2, 14, 18);
    done.alignment = Qt::AlignCenter;
    value(rows, FieldsQry, u"Dunams"_s, u"###,##0.##"_s, 550, 0, 100);
}

void TSprayCmd1RFrm::layOutFooter()
{
    TReportBand& footer = QR1.addBand(TReportBandKind::PageFooter, TPageReport::pixelsToMm(92));
    footer.name = u"PageFooterBand1"_s;
    const int safety[] = {2009, 2010, 2011};
    double y = 4;
    // The number serves both as the text's key and as part of the label's name. The three lines
    // start at 4, 24 and 44, above the signature at 68.
    for (int text : safety) {
        m_captions.emplace_back(&caption(footer, u"lblSafety%1"_s.arg(text), 5, y, 600), text);
        y += 20;
    }
    // The box ends 5 pixels before the far edge, from 353 to 713, and the text is set against that
    // end, so its length does not matter.
    TReportLabel& sign = caption(footer, u"lblSign"_s, kWidth - 5 - 360, 68, 360);
    sign.alignment = Qt::AlignTrailing | Qt::AlignVCenter;
    m_captions.emplace_back(&sign, 1752);
}

// --- before the layout --------------------------------------------------------------------

void TSprayCmd1RFrm::setCaptions()
{
    // Runs before each layout and ahead of the chains, as a text's length depends on the language.
    for (auto& [label, text] : m_captions)
        label->caption = SprayOrderText(PrintLang, text);
    m_fieldsDunamTitle->caption = PrintLang == 2 ? u"Dunams"_s : u"דונם"_s;
    QR1.title = SprayOrderText(PrintLang, 2090);
    setWindowTitle(QR1.title);
}

// The steps build on each other: the parts are switched on or off, then direction and texts are
// set, then the layout is applied, and only then are single texts chained and moved.
void TSprayCmd1RFrm::QR1BeforePrint()
{
    // Without a header row both tank tables and the calibration are left out, and no value is read
    // from the header here.
    const bool hasHeader = HeaderQry.Active() && !HeaderQry.IsEmpty();
    const auto header = [&](const QString& field) { return HeaderQry.FieldByName(field); };
    // No whole tank, or no water left for a last one: its table is left out.
    m_fullTanks->enabled = hasHeader && header(u"SprayersAmount"_s).asFloat() != 0;
    m_lastTank->enabled = hasHeader && header(u"LastSprayerLiter"_s).asFloat() != 0;

    // Read at each printing, from the options of the present user. Only the value 1 hides the line
    // of plots in the header; the table of plots further down is not affected.
    const QString hide = RegReadString(RegRoot::CurrentUser, ActivityPickers::UserOptionsKey(userCode()),
                                       u"HideFieldsListInSprayCmd1R"_s);
    m_fieldsLineBand->enabled = hide != u"1"_s;

    // A sprayer never calibrated has the first day of 1900, or no date at all.
    const TField& calibration = header(u"LastCalibration"_s);
    // The field is there through AddFields even without a row, but its value is looked at only
    // once hasHeader holds.
    const bool calibrated = hasHeader && !calibration.isNull()
                            && calibration.asDateTime().date() != QDate(1900, 1, 1);
    // The type is spelled out because the three are of different element classes, which a plain
    // list in braces could not bring together.
    for (TReportElement* element : std::initializer_list<TReportElement*>{m_calibrationCaption, m_calibration,
                                                                          m_calibrationEnd})
        element->enabled = calibrated;

    // Languages 0 and 1 run from right to left, 2 and above from left to right. This has to be
    // settled before apply and the chains place anything.
    QR1.direction = PrintLang >= 2 ? Qt::LeftToRight : Qt::RightToLeft;
    setCaptions();
    m_layout.apply();
    m_layout.chain(194, {{m_title, 0}, {m_number, 5}, {m_dateCaption, 5}, {m_date, 5}});
    // The frame leaves 4 pixels on both sides: with the title at 194 it starts at 190, as in the
    // design. Its end depends on where the chain put the date, so it is measured afterwards.
    const double frameStart = m_layout.startEdge(*m_title) - TPageReport::pixelsToMm(4);
    const double frameEnd = m_layout.startEdge(*m_date) + m_date->rect.width() + TPageReport::pixelsToMm(4);
    m_layout.moveTo(*m_titleFrame, frameStart, frameEnd - frameStart);
    // The gaps before the end time and its caption differ by direction: 10 and 10 from right to
    // left, 7 and 5 from left to right.
    if (PrintLang <= 1)
        m_layout.chain(kValues, {{m_beginTime, 0}, {m_endTimeCaption, 10}, {m_endTime, 10}});
    else
        m_layout.chain(kValues, {{m_beginTime, 0}, {m_endTimeCaption, 7}, {m_endTime, 5}});
    // Without a calibration nothing follows the sprayer's name, and it stays where apply put it.
    if (calibrated)
        m_layout.chain(kValues, {{m_sprayer, 0}, {m_calibrationCaption, 5}, {m_calibration, 2}, {m_calibrationEnd, 2}});
}
