/*
 * The constructor sets up the page, and the report is then previewed either by a direct call to
 * Preview or by showing the holder with previewWhenShown set. Both ways run QR1.preview, whose
 * AfterPreview hook closes the holder.
 */
#include "tvbasicrptfrm.h"

#include "../db/dataset.h"
#include "../ui/questions.h"

#include <QTimer>

using namespace Qt::StringLiterals;

TTvBasicRptFrm::TTvBasicRptFrm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(u"TvBasicRptFrm"_s);
    QR1.pageSize = QPageSize(QPageSize::A4);
    QR1.orientation = QPageLayout::Portrait;
    QR1.margins = QMarginsF(10, 10, 10, 10);
    QR1.firstPageHeader = true;
    QR1.lastPageFooter = true;
    QR1.printIfEmpty = true;
    QR1.font.setFamilies({u"David CLM"_s, u"DejaVu Sans"_s});
    QR1.AfterPreview = [this](TPageReport&) { QR1AfterPreview(); };
    phBand = &QR1.addGroupHeader(QString(), TPageReport::pixelsToMm(40));
    phBand->name = u"phBand"_s;
}

void TTvBasicRptFrm::QR1AfterPreview()
{
    close();
}

int TTvBasicRptFrm::Preview()
{
    return QR1.preview(this);
}

void TTvBasicRptFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!previewWhenShown)
        return;
    // The zero timer lets the show event finish before the holder hides and the preview starts;
    // with this as context, the call is dropped if the holder is destroyed first.
    QTimer::singleShot(0, this, [this] {
        hide();
        const TDataSet* rows = QR1.dataSet;
        // A report without a dataset does not count as having nothing to print, so it is still
        // previewed.
        const bool nothing = rows && !QR1.printIfEmpty && (!rows->Active() || rows->IsEmpty());
        // A preview that failed (its error told) leaves no hidden holder behind.
        if (nothing || !runGuarded([this] { Preview(); }))
            close();
    });
}
