/*
 * Helpers for list screens: refreshing and filtering a dataset, placing a filter box, declaring
 * fields, binding write parameters and sizing a window. They keep no state of their own and work
 * on what is passed in; titleTag alone depends on the session's language. addPayerFields and
 * payerValues belong together: the first declares the row's fields, the second binds the name,
 * address and contact fields to procedure parameters.
 */
#include "listscreens.h"

#include "framework/db/adodataset.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/tvbasicgridfrm.h"
#include "framework/session/globals.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace FinanceLists {

void reopenIfOpen(TTvADODataSet* list)
{
    if (!list || !list->Active())
        return;
    // Closing first makes Open fetch the rows anew; nothing here returns to the row the list stood
    // on.
    list->Close();
    list->Open();
}

void filterActive(TDataSet& list, bool activeOnly)
{
    if (!activeOnly) {
        list.setFiltered(false);
        return;
    }
    list.setFilter(u"Active = 1"_s);
    // Off and on again, so the rows are picked anew even when the filter was already on.
    list.setFiltered(false);
    list.setFiltered(true);
}

QComboBox* addFilterBox(TTvBasicGridFrm& screen, const QStringList& items)
{
    // The panel's layout must be a QHBoxLayout, as the cast below is unchecked.
    QWidget* panel = screen.bPannel();
    screen.btnCommit()->hide();
    screen.btnRollBack()->hide();
    auto* box = new QComboBox(panel);
    box->setObjectName(u"cmbFilter"_s);
    // The first item becomes current here, before the caller can connect to the box, so the caller
    // gets no signal for it.
    box->addItems(items);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumWidth(160);
    // The layout mirrors itself: 10 pixels from the left edge in a left-to-right window.
    auto* row = static_cast<QHBoxLayout*>(panel->layout());
    row->setContentsMargins(10, 0, 10, 0);
    row->insertWidget(0, box);
    panel->show();
    return box;
}

void addPayerFields(TDataSet& rows, const QString& nameLabel, int companyNoSize)
{
    rows.addField(u"UserCode"_s, ftInteger).setRequired();
    rows.addField(u"UserSerial"_s, ftInteger);
    rows.addField(u"Name"_s, ftWideString, 50).setRequired().setDisplayLabel(nameLabel);
    rows.addField(u"Address"_s, ftWideString, 100).setDisplayLabel(u"כתובת"_s);
    rows.addField(u"City"_s, ftWideString, 50).setDisplayLabel(u"עיר"_s);
    rows.addField(u"Zip"_s, ftWideString, 20).setDisplayLabel(u"מיקוד"_s);
    rows.addField(u"Fax"_s, ftWideString, 20).setDisplayLabel(u"פקס"_s);
    rows.addField(u"Tel1"_s, ftWideString, 20).setDisplayLabel(u"טלפון 1"_s);
    rows.addField(u"Tel2"_s, ftWideString, 20).setDisplayLabel(u"טלפון 2"_s);
    rows.addField(u"Email"_s, ftWideString, 50).setDisplayLabel(u"דואר אלק'"_s);
    rows.addField(u"ContactPerson"_s, ftWideString, 50).setDisplayLabel(u"איש קשר"_s);
    rows.addField(u"Remarks"_s, ftWideString, 50).setDisplayLabel(u"הערות"_s);
    rows.addField(u"Active"_s, ftBoolean).setDisplayLabel(u"פעיל"_s);
    rows.addField(u"CompanyNo"_s, ftWideString, companyNoSize).setDisplayLabel(u"ע.מ./ח.פ./ת.ז."_s);
}

// The lengths repeat those in addPayerFields and must change with them. UserCode, UserSerial,
// Active and CompanyNo are not bound here.
void payerValues(TRowWriter& writer)
{
    writer.field(u"@PName"_s, u"Name"_s, ftString, 50)
        .field(u"@PAddress"_s, u"Address"_s, ftString, 100)
        .field(u"@PCity"_s, u"City"_s, ftString, 50)
        .field(u"@PZip"_s, u"Zip"_s, ftString, 20)
        .field(u"@PFax"_s, u"Fax"_s, ftString, 20)
        .field(u"@PTel1"_s, u"Tel1"_s, ftString, 20)
        .field(u"@PTel2"_s, u"Tel2"_s, ftString, 20)
        .field(u"@PEmail"_s, u"Email"_s, ftString, 50)
        .field(u"@PContactPerson"_s, u"ContactPerson"_s, ftString, 50)
        .field(u"@PRemarks"_s, u"Remarks"_s, ftString, 50);
}

int titleTag(int messageNumber)
{
    return Lang > 1 ? messageNumber : 0;
}

void fitToScreenWidth(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // resize() counts without the frame and move() with it, so the frame is taken off separately.
    const QSize frame = window.frameGeometry().size() - window.size();
    const int height = std::min(window.height(), area.height() - frame.height());
    window.resize(area.width() - frame.width(), height);
    // On an area from 0 to 1039 with a frame of 39, a window 600 high at y = 700 moves up to 1039
    // - 600 - 39 = 400. One of 1001 gives -1, and the max lifts that to 0, because std::clamp
    // needs an upper bound no lower than the lower one.
    window.move(area.x(), std::clamp(window.y(), area.y(), std::max(area.y(), area.bottom() - height - frame.height())));
}
} // namespace FinanceLists
