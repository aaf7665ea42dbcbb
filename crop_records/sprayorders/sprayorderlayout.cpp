/*
 * Serves the spray orders with the user's printing settings, the texts of the printing language,
 * text measuring and the mirrored layout. The design is in pixels and the report in millimetres,
 * so rectangles are converted once, when an element is put. TMirroredLayout keeps the design's
 * left edge apart from the element's rectangle, which lets apply run again whenever the direction
 * changes.
 */
#include "sprayorderlayout.h"

// The dataset classes before the pickers' header, which holds pointers to them.
#include "framework/db/adodataset.h"
#include "crop_records/activities/activitypickers.h"

#include "framework/db/dberror.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"

#include <QFontMetricsF>
#include <QImage>

using namespace Qt::StringLiterals;

namespace {
// The page-report layer measures at the resolution of its PDF writer; so does this.
constexpr int kLayoutDpi = 1200;

// A one-pixel image that serves only as a device with the wanted resolution, 1200 / 0.0254 = 47244
// dots to the metre. It is static, so it is built once.
const QImage& layoutMetrics()
{
    static const QImage image = [] {
        QImage metrics(1, 1, QImage::Format_ARGB32);
        metrics.setDotsPerMeterX(qRound(kLayoutDpi / 0.0254));
        metrics.setDotsPerMeterY(qRound(kLayoutDpi / 0.0254));
        return metrics;
    }();
    return image;
}

constexpr double kDotsPerMm = kLayoutDpi / 25.4;

QString diarySetting(const QString& name)
{
    return RegReadString(RegRoot::CurrentUser, ActivityPickers::WorkDiaryKey(MainFrm ? MainFrm->UserCode : -1), name)
        .trimmed();
}

// Blank or unset gives `absent`, "2" gives 2, and "2a" throws with the value in the message.
int wholeNumberSetting(const QString& name, int absent)
{
    const QString value = diarySetting(name);
    if (value.isEmpty())
        return absent;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        throw TDbError(LangText(2239).arg(value));
    return number;
}
} // namespace

int SprayCmdLang() { return wholeNumberSetting(u"SprayCmdLang"_s, Lang); }

int SprayCmdType() { return wholeNumberSetting(u"SprayCmdType"_s, 0); }

// Each language has its own block of ten thousand: text 2006 is 22006 in language 2. In language 3
// it is 32006 and, when that is empty, 12006.
QString SprayOrderText(int lang, int number)
{
    const QString text = LoadLangString(lang * 10000 + number);
    return text.isEmpty() && lang == 3 ? LoadLangString(10000 + number) : text;
}

QRectF DesignRect(double x, double y, double width, double height)
{
    return {TPageReport::pixelsToMm(x), TPageReport::pixelsToMm(y), TPageReport::pixelsToMm(width),
            TPageReport::pixelsToMm(height)};
}

double TextWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font, &layoutMetrics()).horizontalAdvance(text) / kDotsPerMm;
}

// The height of 1e9 is as good as unlimited, so the width alone decides where lines break.
double WrappedHeight(const QFont& font, const QString& text, double width)
{
    const QRectF bounds = QFontMetricsF(font, &layoutMetrics())
                              .boundingRect(QRectF(0, 0, width * kDotsPerMm, 1e9), Qt::TextWordWrap, text);
    return bounds.height() / kDotsPerMm;
}

// Mirrored on a width of 190 mm, an element 30 wide with design edge 10 goes to 190 - 10 - 30 =
// 150.
void TMirroredLayout::apply()
{
    const double width = m_report.printableWidth();
    for (const Placed& placed : m_placed) {
        QRectF& rect = placed.element->rect;
        rect.moveLeft(leftToRight() ? placed.designLeft : width - placed.designLeft - rect.width());
    }
}

double TMirroredLayout::startEdge(const TReportElement& element) const
{
    return leftToRight() ? element.rect.left() : m_report.printableWidth() - element.rect.right();
}

void TMirroredLayout::moveTo(TReportElement& element, double x, double width) const
{
    element.rect.setWidth(width);
    element.rect.moveLeft(leftToRight() ? x : m_report.printableWidth() - x - width);
}

// Measures the texts as they are now, so they have to be filled first. The first link's gap is not
// used. From x 0, a text of 20 mm followed by a gap of 4 pixels puts the second at 20.5 + 1.06 =
// 21.56 mm.
void TMirroredLayout::chain(double x, const std::vector<Link>& links) const
{
    double start = TPageReport::pixelsToMm(x);
    for (size_t i = 0; i < links.size(); ++i) {
        TReportText& text = *links[i].text;
        if (i > 0)
            start += TPageReport::pixelsToMm(links[i].gap);
        // A little room over the measure, so that no printer's rounding cuts a letter.
        const double width = TextWidth(text.font, text.text()) + 0.5;
        moveTo(text, start, width);
        start += width;
    }
}
