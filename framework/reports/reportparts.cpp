/*
 * These helpers keep no state of their own: on each call they read the data module or
 * IsRightToLeft, so a new login or language shows in the next report built. Texts that cannot be
 * found become empty strings. The functions that add to a band or report return the new label by
 * reference, so the caller can go on adjusting it.
 */
#include "reportparts.h"
#include "pagereport.h"

#include "../data/dm.h"
#include "../db/dataset.h"
#include "../session/globals.h"

using namespace Qt::StringLiterals;

QString UserInfoText(const TDataSet& profile, const QString& field)
{
    const TField* f = profile.Active() && !profile.IsEmpty() ? profile.FindField(field) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

QString UserInfoText(const QString& field)
{
    return Data && Data->UserInfoQry ? UserInfoText(*Data->UserInfoQry, field) : QString();
}

QString VatNoCaption(const QString& vatNo)
{
    return vatNo.isEmpty() ? QString() : u"מס' עוסק מורשה: "_s + vatNo;
}

TReportLabel& AddMakerLine(TReportBand& band, const QRectF& rect, const QFont& font)
{
    TReportLabel& maker = band.addLabel(rect, u"טברניל - הוורן"_s);
    maker.font = font;
    maker.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    return maker;
}

TReportLabel& AddMakerFooter(TPageReport& report, const QFont& font)
{
    const double w = report.printableWidth();
    TReportBand& footer = report.addBand(TReportBandKind::PageFooter, 8);
    footer.name = u"PageFooterBand1"_s;
    footer.addShape({0, 0, w, 1}, TReportShape::HorizontalLine);
    return AddMakerLine(footer, {0, 1, w, 6}, font);
}

QRectF LanguageSide(double width, const QRectF& rect)
{
    // With width 190, a rect from 10 to 60 moves to 190 - 60 = 130 and ends at 180, keeping its
    // gap of 10 from the opposite edge.
    return IsRightToLeft ? rect : QRectF(width - rect.right(), rect.top(), rect.width(), rect.height());
}

Qt::Alignment LanguageLeading()
{
    // AlignAbsolute stops Qt from swapping left and right again under a right-to-left layout.
    return (IsRightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
}

Qt::LayoutDirection LanguageDirection()
{
    return IsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}
