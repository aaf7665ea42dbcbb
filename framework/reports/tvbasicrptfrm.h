// The holder of one page report: a form (not a screen of the tree) whose report closes it when
// its preview ends. A descendant adds its bands and datasets to QR1.
#pragma once

#include "pagereport.h"

#include <QWidget>

class TTvBasicRptFrm : public QWidget {
    Q_OBJECT
public:
    explicit TTvBasicRptFrm(QWidget* parent = nullptr);

    // A4 portrait, 10 mm margins, page header on the first page and footer on the last,
    // printed even when empty, David.
    TPageReport QR1;
    // A group header around all the records, 40 px high.
    TReportBand* phBand;

    // Closes the holder, so that closing the preview closes the report screen too.
    void QR1AfterPreview();
    // The preview of QR1, then QR1AfterPreview; gives the dialog's result.
    int Preview();

protected:
    // Set by a holder the screen registry opens: shown on its own, it shows QR1's preview
    // instead and closes with it, at once when QR1 has no records and prints nothing then.
    bool previewWhenShown = false;
    void showEvent(QShowEvent* event) override;
};
