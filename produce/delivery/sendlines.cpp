// The lines of a delivery note: what a new line proposes, what each change of a field works out
// (weights, pallets and hats, the gross price, discount and net price), the grid's pickers and
// the checks before a line is written.
#include "sendfrm.h"
#include "sendhelpers.h"
#include "sendround.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/list1frm.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/utils/procwrappers.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTableView>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

namespace {
// A missing code and a code of 0 count as the same thing, because handlers here write 0 as well as
// clearing a field: DQryVornNoChange sets FieldCode to 0, while the grower picker clears it.
bool empty(const TField& field)
{
    return field.isNull() || field.asInteger() == 0;
}

// Without a main window the code is 0, so a line whose VornNo is 0 then counts as the grower's
// own.
int growerCode()
{
    return MainFrm ? MainFrm->GrowerCode : 0;
}
} // namespace

// Hooks the rules onto the line's fields. A value written by a rule raises the rules of the field
// it writes, so one typed value can run through several handlers. The busy flags and m_priceDepth
// keep those chains from looping or from taking a computed value for a typed one.
void TSendFrm::bindLineRules()
{
    TTvADODataSet& d = DQry();
    const auto on = [&](const char16_t* field, void (TSendFrm::*handler)()) {
        d.FieldByName(QString::fromUtf16(field)).OnChange = [this, handler](TField&) { (this->*handler)(); };
    };
    on(u"MarketerProductCode", &TSendFrm::DQryMarketerProductCodeChange);
    on(u"Amount", &TSendFrm::DQryAmountChange);
    on(u"Amount1", &TSendFrm::DQryAmount1Change);
    on(u"AmountInPack", &TSendFrm::DQryAmountInPackChange);
    on(u"Weight", &TSendFrm::DQryWeightChange);
    on(u"ExtProductCode", &TSendFrm::DQryExtProductCodeChange);
    on(u"ExtPalletCode", &TSendFrm::DQryExtPalletCodeChange);
    on(u"PalletsNo", &TSendFrm::DQryPalletsNoChange);
    on(u"VornNo", &TSendFrm::DQryVornNoChange);
    on(u"FieldCode", &TSendFrm::DQryFieldCodeChange);
    on(u"calcFieldNo", &TSendFrm::DQrycalcFieldNoChange);
    on(u"BrutoPrice", &TSendFrm::DQryBrutoPriceChange);
    on(u"DiscountPercent", &TSendFrm::DQryDiscountPercentChange);
    on(u"DiscountValue", &TSendFrm::DQryDiscountValueChange);
    on(u"Price", &TSendFrm::DQryPriceChange);
    // Validation comes before the new weight is stored, so the field still holds the old one.
    // DQryWeightChange needs it to put a refused weight back.
    d.FieldByName(u"Weight"_s).OnValidate = [this](TField& f, const QVariant&) { m_weightBefore = f.value(); };
    // The plot column of a new line without a plot picks at once.
    connect(DGrid()->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this] { runGuarded([this] { DGridColEnter(); }); });
    connect(&d, &TDataSet::stateChanged, this, [this] { refreshPackLink(); });
}

void TSendFrm::setLineValue(const QString& field, const QVariant& value)
{
    DQry().FieldByName(field).setValue(value);
}

double TSendFrm::lineValue(const QString& field) const
{
    // The cast is there because DQry() is not const; the field is only read.
    return const_cast<TSendFrm*>(this)->DQry().FieldByName(field).asFloat();
}

// Moves the shared catalogue to the line's product, opening the catalogue first if needed. Callers
// read the product's fields straight from the current row afterwards, so nothing that moves that
// row may come between. A line without a code returns false and leaves the row where it was.
bool TSendFrm::locateProduct()
{
    TTvADODataSet& products = *m_data.MarketersProductsQry;
    if (!products.Active())
        products.Open();
    const TField& code = DQry().FieldByName(u"MarketerProductCode"_s);
    return !code.isNull() && products.Locate(u"UserSerial"_s, code.value());
}

// Unlike locateProduct this does not open the list: while the list is closed the answer is false,
// and the rules built on it leave the weight alone.
bool TSendFrm::locateExtProduct()
{
    TTvADODataSet& products = *m_data.ExtMarketerProductsQry;
    const TField& code = DQry().FieldByName(u"ExtProductCode"_s);
    return products.Active() && !code.isNull() && products.Locate(u"Serial"_s, code.value());
}

// --- a new line ---------------------------------------------------------------------------------

void TSendFrm::DQryNewRecord()
{
    TTvADODataSet& d = DQry();
    // The proposals come from the last line that passed DQryBeforePost, where LastProductCode
    // holds an external product for types 3 and 10 and a catalogue product otherwise. Type 11
    // falls between the two conditions and gets no product proposed.
    if (!marketerType(CardType) && LastProductCode != 0)
        setLineValue(u"MarketerProductCode"_s, LastProductCode);
    if (externalProducts(CardType)) {
        if (LastProductCode != 0)
            setLineValue(u"ExtProductCode"_s, LastProductCode);
        setLineValue(u"MarketerProductCode"_s, 0);
    }
    // The holding goes in before the plot. DQryVornNoChange sets FieldCode to 0 for a holding
    // other than the grower's, so a plot proposed earlier would be lost; LastFieldCode is
    // therefore written further down.
    setLineValue(u"VornNo"_s, LastVornNo);
    setLineValue(u"UserCode"_s, userCode());
    setLineValue(u"Weight"_s, 0);
    setLineValue(u"HatsNo"_s, 0);
    setLineValue(u"Sent"_s, true);
    setLineValue(u"PalletNo"_s, QString());
    for (const char16_t* zero : {u"PalletsNo", u"Packs", u"AmountInPack", u"Trols", u"Cont", u"AmountInCont",
                                 u"Amount1", u"Amount", u"GrowerSidurSerial", u"DiscountPercent", u"DiscountValue",
                                 u"BrutoPrice"})
        setLineValue(QString::fromUtf16(zero), 0);
    // Ties the line to its note: the line's MasterSerial is the header's UserSerial.
    setLineValue(u"MasterSerial"_s, HQry().FieldByName(u"UserSerial"_s).value());
    if (LastFieldCode != 0)
        setLineValue(u"FieldCode"_s, LastFieldCode);
    if (!UsesQuorvane)
        return;
    // With no pallet type used yet, the first of the list becomes the default. From then on
    // DQryExtPalletCodeChange moves the default along with each type the lines take.
    if (DefaultExtPalletCode == 0) {
        TTvADODataSet& pallets = *m_data.ExtPalletsQry;
        if (!pallets.Active())
            pallets.Open();
        if (!pallets.IsEmpty()) {
            pallets.First();
            DefaultExtPalletCode = pallets.FieldByName(u"Code"_s).asInteger();
        }
    }
    if (empty(d.FieldByName(u"ExtPalletCode"_s)))
        setLineValue(u"ExtPalletCode"_s, DefaultExtPalletCode);
}

void TSendFrm::DQryBeforeInsert()
{
    CheckNoteOpen(true, true);
}

void TSendFrm::DQryBeforeEdit()
{
    CheckNoteOpen(true, false);
}

void TSendFrm::DQryAfterPost()
{
    // The permission to change a closed note's price ends with the post. Left on, it would make
    // priceStep post the next ordinary price change at once, in the middle of the user's editing.
    ClosedPriceEdit = false;
    UpdateTotals();
}

void TSendFrm::DQryAfterDelete()
{
    TTvBasicMasterDetailFrm::DQryAfterDelete();
    UpdateTotals();
}

void TSendFrm::refreshPackLink()
{
    // The packing items belong to a written line, so only a line the user is not editing.
    const TTvADODataSet& d = DQry();
    allow(m_packItemsAct, d.Active() && d.State() == dsBrowse && !d.IsEmpty());
}

// --- what each change works out ----------------------------------------------------------------

void TSendFrm::keepTotal()
{
    // Shown only, never typed: the line's weight at its net price.
    TField& total = DQry().FieldByName(u"Total"_s);
    const bool readOnly = total.readOnly();
    total.setReadOnly(false);
    // The guard puts the read-only mark back even when setting the value throws.
    const auto restore = qScopeGuard([&] { total.setReadOnly(readOnly); });
    total.setValue(lineValue(u"Weight"_s) * lineValue(u"Price"_s));
}

bool TSendFrm::weighByExtProduct()
{
    if (!locateExtProduct())
        return false;
    // The amount is rounded to whole units before it is multiplied: 10 units with a FullWeight of
    // 5.2 weigh 52. When no product is found the line keeps the weight it had.
    setLineValue(u"Weight"_s, RoundHalfEven(lineValue(u"Amount"_s))
                                  * m_data.ExtMarketerProductsQry->FieldByName(u"FullWeight"_s).asFloat());
    return true;
}

void TSendFrm::weighFlowers()
{
    // Tells DQryWeightChange that this weight is computed, so it skips its comparison and warning;
    // the total is still brought up to date. 12 packs of 10 give 120.
    const QScopedValueRollback busy(FlowerWeightBusy, true);
    setLineValue(u"Weight"_s, RoundHalfEven(lineValue(u"Amount"_s)) * lineValue(u"AmountInPack"_s));
}

// A new product brings its weight, pallet and box to the line. Types 3 and 10 weigh by the
// external product instead, and do so before the catalogue lookup, which may find nothing and end
// the method.
void TSendFrm::DQryMarketerProductCodeChange()
{
    if (externalProducts(CardType))
        weighByExtProduct();
    if (!locateProduct())
        return;
    const TTvADODataSet& product = *m_data.MarketersProductsQry;
    // The catalogue weight is applied only to products marked CalcWeightType; for the others the
    // weight on the line stays as it is.
    if (!marketerType(CardType) && product.FieldByName(u"CalcWeightType"_s).asBoolean())
        setLineValue(u"Weight"_s, RoundHalfEven(lineValue(u"Amount"_s)) * product.FieldByName(u"Weight"_s).asFloat());
    // Both codes are taken off the shared catalogue row before either is written, so the writes do
    // not depend on that row staying current. They replace whatever pallet and box the line had,
    // including ones picked by hand.
    const QVariant pallet = product.FieldByName(u"PalletCode"_s).value();
    const QVariant box = product.FieldByName(u"BoxCode"_s).value();
    setLineValue(u"PalletCode"_s, pallet);
    setLineValue(u"BoxCode"_s, box);
}

// What an amount leads to depends on the card type: type 2 multiplies by the pack content, types 3
// and 10 go by the external product, type 1 by the catalogue product. For types 4 and 11 nothing
// follows here; type 4 is worked out from Amount1.
void TSendFrm::DQryAmountChange()
{
    const double amount = RoundHalfEven(lineValue(u"Amount"_s));
    if (CardType == 2) {
        weighFlowers();
    } else if (externalProducts(CardType)) {
        // This call also makes the product's row current, and the pallet size below is read from
        // that row, so it has to come first.
        if (!weighByExtProduct())
            return;
        const int perPallet = m_data.ExtMarketerProductsQry->FieldByName(u"BoxesInPallet"_s).asInteger();
        // A product whose pallet size is unknown fills no pallet.
        if (perPallet > 0 && amount >= perPallet) {
            setLineValue(u"FullPallet"_s, true);
            setLineValue(u"HatsNo"_s, 2);
        }
    } else if (CardType == 1) {
        if (!locateProduct())
            return;
        // Type 1 goes by exact pallets. With 48 boxes to a pallet, 96 boxes make 2 pallets and a
        // full mark; 100 boxes also make 2 pallets, but the remainder of 4 leaves the mark off.
        const TTvADODataSet& product = *m_data.MarketersProductsQry;
        const qint64 perPallet = product.FieldByName(u"BoxesInPallet"_s).asInteger();
        const double unitWeight = product.FieldByName(u"Weight"_s).asFloat();
        if (product.FieldByName(u"CalcWeightType"_s).asBoolean())
            setLineValue(u"Weight"_s, amount * unitWeight);
        const qint64 boxes = qint64(amount);
        // A saved line keeps the pallets the user counted.
        if (DQry().State() == dsInsert && perPallet != 0)
            setLineValue(u"PalletsNo"_s, double(boxes / perPallet));
        setLineValue(u"FullPallet"_s, boxes != 0 && perPallet != 0 && boxes % perPallet == 0);
    }
}

void TSendFrm::DQryAmount1Change()
{
    if (CardType != 4)
        return;
    // From a tenth of a pack on the next pack is counted: a half goes up, never to the even one.
    setLineValue(u"Amount"_s, RoundHalfUp(lineValue(u"Amount1"_s) + 0.4));
    if (!locateProduct())
        return;
    const TTvADODataSet& product = *m_data.MarketersProductsQry;
    // The weight follows the exact Amount1, not the rounded Amount: 2.1 at a product weight of 10
    // gives 21, not 30.
    if (product.FieldByName(u"CalcWeightType"_s).asBoolean())
        setLineValue(u"Weight"_s, lineValue(u"Amount1"_s) * product.FieldByName(u"Weight"_s).asFloat());
}

void TSendFrm::DQryAmountInPackChange()
{
    if (CardType == 2)
        weighFlowers();
}

// On type 2 the weight must equal packs times pack content, so a typed weight that differs is
// refused with a warning and the old one returns. With 12 packs of 10 only 120 is accepted.
void TSendFrm::DQryWeightChange()
{
    keepTotal();
    if (CardType != 2 || FlowerWeightBusy)
        return;
    const double packs = RoundHalfEven(lineValue(u"Amount"_s));
    const double inPack = lineValue(u"AmountInPack"_s);
    // While the packs or the pack content are still 0 there is nothing to compare with, and the
    // typed weight stands.
    if (packs == 0 || inPack == 0 || lineValue(u"Weight"_s) == packs * inPack)
        return;
    // A copy is needed: putting the weight back runs the validation again, which overwrites
    // m_weightBefore with the refused weight while it is being passed by reference.
    const QVariant before = m_weightBefore;
    tell(mtWarning, LangText(1801));
    // The old weight need not match the packs either, for instance when it was typed before they
    // were. Without the flag, restoring it would warn again from inside this handler.
    const QScopedValueRollback busy(FlowerWeightBusy, true);
    setLineValue(u"Weight"_s, before);
}

void TSendFrm::DQryExtProductCodeChange()
{
    if (externalProducts(CardType))
        weighByExtProduct();
}

void TSendFrm::DQryExtPalletCodeChange()
{
    // The type chosen on this line is proposed for the next new one. A code of 0 makes
    // DQryNewRecord fall back to the first type of the list.
    DefaultExtPalletCode = DQry().FieldByName(u"ExtPalletCode"_s).asInteger();
}

void TSendFrm::DQryPalletsNoChange()
{
    // Hats are worked out only while the line is new, so a saved line keeps the number it has. 3
    // pallets at 2 hats each give 6.
    if (externalProducts(CardType) || DQry().State() != dsInsert || !locateProduct())
        return;
    const double hatsPerPallet = m_data.MarketersProductsQry->FieldByName(u"HatsPerPallet"_s).asFloat();
    setLineValue(u"HatsNo"_s, hatsPerPallet * RoundHalfEven(lineValue(u"PalletsNo"_s)));
}

void TSendFrm::DQryVornNoChange()
{
    // The plot list holds the grower's own plots, so a plot code cannot stay on a line that moves
    // to another holding.
    if (DQry().FieldByName(u"VornNo"_s).asInteger() != growerCode())
        setLineValue(u"FieldCode"_s, 0);
}

void TSendFrm::DQryFieldCodeChange()
{
    const int plot = DQry().FieldByName(u"FieldCode"_s).asInteger();
    // A plot of 0 leaves FieldNo alone. That matters when DQryVornNoChange drops the plot: the
    // number typed for another holding lives in FieldNo and must survive.
    if (plot != 0)
        setLineValue(u"FieldNo"_s, m_data.FieldsQry->Lookup(u"Code"_s, plot, u"FieldNo"_s));
}

void TSendFrm::DQrycalcFieldNoChange()
{
    // Another holding's plots are not in the grower's list: its plot number is kept as typed.
    TTvADODataSet& d = DQry();
    // DQryCalcFields writes calcFieldNo as well, also for lines that are merely shown, so FieldNo
    // is touched only while the line is being edited.
    if (d.isEditing() && d.FieldByName(u"VornNo"_s).asInteger() != growerCode())
        setLineValue(u"FieldNo"_s, d.FieldByName(u"calcFieldNo"_s).value());
}

// --- the price chain: gross price, discount percent and value, net price ------------------------

void TSendFrm::priceStep(const std::function<void()>& step)
{
    // Each handler of the chain runs its work through here, one inside the other. A gross price of
    // 100 at 10 percent goes from BrutoPrice to DiscountPercent, DiscountValue and Price, three
    // steps deep. Posting at any depth but 0 would write a line whose net price is not worked out
    // yet.
    ++m_priceDepth;
    {
        // The inner block ends the step before the depth is tested below. If the step throws, the
        // depth is still put back and the post is not reached.
        const auto out = qScopeGuard([this] { --m_priceDepth; });
        step();
    }
    // A closed marketing note's price is written the moment the chain has worked it out.
    if (m_priceDepth == 0 && ClosedPriceEdit && DQry().isEditing())
        DQry().Post();
}

void TSendFrm::DQryBrutoPriceChange()
{
    // Set while DQryPriceChange copies a typed net price into the gross one; looking up the
    // client's discount then would change the price the user has just typed.
    if (PriceBusy)
        return;
    priceStep([this] {
        const double gross = lineValue(u"BrutoPrice"_s);
        double percent = 0;
        // Without a gross price no discount is looked up and the percent is 0.
        if (gross != 0) {
            const TTvADODataSet& h = HQry();
            percent = CalcClientDiscount(connection(), userCode(), h.FieldByName(u"ClientCode"_s).asInteger(),
                                         h.FieldByName(u"ADate"_s).asDateTime(),
                                         DQry().FieldByName(u"MarketerProductCode"_s).asInteger(), gross)
                          .percent;
        }
        setLineValue(u"DiscountPercent"_s, percent);
    });
}

void TSendFrm::DQryDiscountPercentChange()
{
    // Set when the percent is being written from DQryDiscountValueChange; turning it back into a
    // value would replace the discount the user typed.
    if (DiscountBusy)
        return;
    priceStep([this] {
        // 10 percent on 50 gives a discount of 5, and writing it lets DQryDiscountValueChange set
        // the net price to 45.
        setLineValue(u"DiscountValue"_s, lineValue(u"DiscountPercent"_s) / 100 * lineValue(u"BrutoPrice"_s));
    });
}

void TSendFrm::DQryDiscountValueChange()
{
    priceStep([this] {
        // The flag covers both writes below: DQryPriceChange must not take the computed price for
        // a typed one and wipe the discount, and DQryDiscountPercentChange must not work the value
        // out again.
        const QScopedValueRollback busy(DiscountBusy, true);
        const double gross = lineValue(u"BrutoPrice"_s);
        const double discount = lineValue(u"DiscountValue"_s);
        setLineValue(u"Price"_s, gross - discount);
        // A typed percent stays as typed, not as it comes back through the value.
        const double percent = gross != 0 ? discount * 100 / gross : 0.0;
        // The tolerance absorbs the rounding of percent to value and back. A value of 5 typed on a
        // gross price of 50 differs clearly from the old percent, so 10 is written.
        if (std::abs(percent - lineValue(u"DiscountPercent"_s)) > 1e-9)
            setLineValue(u"DiscountPercent"_s, percent);
    });
}

void TSendFrm::DQryPriceChange()
{
    keepTotal();
    if (DiscountBusy)
        return;
    // A typed net price stands alone: no discount on it.
    priceStep([this] {
        // Typing 45 makes the gross price 45 with no lookup. The percent of 0 then runs through
        // the chain: the discount value becomes 0 and the net price comes out as 45 again, this
        // time with DiscountBusy set, so the handler does not start over.
        const QScopedValueRollback busy(PriceBusy, true);
        setLineValue(u"BrutoPrice"_s, lineValue(u"Price"_s));
        setLineValue(u"DiscountPercent"_s, 0.0);
    });
}

// --- calculated fields -----------------------------------------------------------------------------

void TSendFrm::DQryCalcFields()
{
    TTvADODataSet& d = DQry();
    d.FieldByName(u"LuLine"_s).setValue(d.activeRow() + 1);
    const TField& plot = d.FieldByName(u"FieldCode"_s);
    QString plotNumber = d.FieldByName(u"FieldNo"_s).asString();
    // The grower's own plots show the number from the season's list; other holdings show the
    // FieldNo kept on the line.
    if (d.FieldByName(u"VornNo"_s).asInteger() == growerCode()) {
        plotNumber = d.FieldByName(u"LuFieldNo"_s).asString();
        // A plot of another season is not in the season's list: asked once for the window.
        if (plotNumber.isEmpty() && plot.asInteger() > 0) {
            // Calculated fields are worked out again and again while the grid is shown, so the
            // answer is kept per plot. An empty answer is kept too and is not asked for again.
            auto known = m_oldPlotNumbers.constFind(plot.asInteger());
            if (known == m_oldPlotNumbers.cend())
                known = m_oldPlotNumbers.insert(plot.asInteger(), GetFieldNoFromFieldCode(connection(), plot.asInteger()));
            plotNumber = *known;
        }
    }
    d.FieldByName(u"calcFieldNo"_s).setValue(plotNumber);
    d.FieldByName(u"calcDate"_s).setValue(HQry().Active() ? HQry().FieldByName(u"ADate"_s).value() : QVariant());
    d.FieldByName(u"TotalAsString"_s)
        .setValue(u"Qty: %1  Weight: %2"_s.arg(d.FieldByName(u"Amount"_s).asFloat())
                      .arg(d.FieldByName(u"Weight"_s).asFloat()));
}

// --- the checks before a line is written ------------------------------------------------------------

TSendFrm::TPalletLines TSendFrm::CountLinesWithPalletNo(const QString& PalletNo)
{
    // Both numbers are compared without surrounding blanks. An empty PalletNo would match the
    // lines that have no pallet, so callers should pass a filled one, as DQryBeforePost does.
    const TTvADODataSet& d = DQry();
    const QVariant self = d.FieldByName(u"UserSerial"_s).value();
    TPalletLines found;
    FirstPalletLine = 0;
    // In the lines' order: a line written in this window has no line number of its own yet.
    TDataSet lines;
    // Walking a clone leaves the user's line current in DQry and its pending edit untouched.
    lines.Clone(DQry(), ltReadOnly);
    const TField& serial = lines.FieldByName(u"UserSerial"_s);
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (serial.isNull() || lines.FieldByName(u"PalletNo"_s).asString().trimmed() != PalletNo.trimmed())
            continue;
        // Only the first match sets firstIsCurrent and FirstPalletLine; later ones just raise the
        // count. A line being inserted is not reported as the first, since that takes the state
        // dsEdit.
        if (found.count++ == 0) {
            found.firstIsCurrent = d.State() == dsEdit && serial.value() == self;
            FirstPalletLine = lines.FieldByName(u"LineNumber"_s).asInteger();
        }
    }
    return found;
}

// Any throw in here stops the line before InsertLine or UpdateLine is reached. The order matters:
// whether the line follows another on its pallet is settled first, because that decides if a
// pallet type is required.
void TSendFrm::DQryBeforePost(bool inserting)
{
    TTvADODataSet& d = DQry();
    if (externalProducts(CardType)) {
        if (empty(d.FieldByName(u"ExtProductCode"_s)))
            throw TDbError(LangText(1709));
        const QString pallet = d.FieldByName(u"PalletNo"_s).asString().trimmed();
        bool follower = false;
        if (!pallet.isEmpty()) {
            const TPalletLines shared = CountLinesWithPalletNo(pallet);
            follower = inserting ? shared.count >= 1 : shared.count >= 2 && !shared.firstIsCurrent;
            // A pallet shared by several lines is counted once, on its first line.
            if (follower) {
                d.FieldByName(u"ExtPalletCode"_s).clear();
                d.FieldByName(u"PalletsNo"_s).clear();
            }
        }
        // The pallet's type is its first line's, so the lines after it need none.
        if (!follower) {
            const bool noType = empty(d.FieldByName(u"ExtPalletCode"_s));
            if (noType && RoundHalfEven(lineValue(u"PalletsNo"_s)) != 0)
                throw TDbError(LangText(1710));
            // With UsesQuorvane a pallet number alone calls for a type, even when PalletsNo is 0.
            if (noType && UsesQuorvane && !pallet.isEmpty())
                throw TDbError(LangText(1710));
        }
    }
    // Remembered for DQryNewRecord before the write, so the proposals change even if the write
    // then fails. A line without a plot leaves the last plot as it was.
    LastProductCode = d.FieldByName(externalProducts(CardType) ? u"ExtProductCode"_s : u"MarketerProductCode"_s).asInteger();
    LastVornNo = d.FieldByName(u"VornNo"_s).asInteger();
    if (!empty(d.FieldByName(u"FieldCode"_s)))
        LastFieldCode = d.FieldByName(u"FieldCode"_s).asInteger();
    inserting ? InsertLine() : UpdateLine();
}

// --- the grid's pickers ---------------------------------------------------------------------------

void TSendFrm::DGridColEnter()
{
    const TTvADODataSet& d = DQry();
    // Moving into the plot column opens the picker by itself only on a new line that has no plot;
    // on a saved line the user has to press the button.
    if (d.Active() && d.State() == dsInsert && selectedLineField() == u"calcFieldNo"_s
        && empty(d.FieldByName(u"FieldCode"_s)))
        DGridEditButtonClick();
}

void TSendFrm::DGridEditButtonClick()
{
    TTvBasicMasterDetailFrm::DGridEditButtonClick();
    const QString column = selectedLineField();
    static const QStringList pickers = {u"LuMarketerProduct"_s, u"MPCodeDisplay"_s, u"ExtProductCode"_s,
                                        u"calcFieldNo"_s, u"LuPack"_s, u"VornNo"_s, u"LuGrower"_s, u"LuPallet"_s};
    TTvADODataSet& d = DQry();
    TTvADODataSet& h = HQry();
    if (!pickers.contains(column) || !d.Active() || !h.Active() || h.IsEmpty() || ReadOnlyUser)
        return;
    // A closed note is refused before a list opens, so the user does not choose something that
    // cannot be written.
    CheckNoteOpen(true, false);
    const int marketer = clientMarketer();
    // Type 11 is neither an own-catalogue type nor one with external products, so its product,
    // plot and pallet columns open no list here.
    const bool ownCatalogue = !marketerType(CardType);

    TList1Frm& picker = TList1Frm::instance(connection());
    TDataSet list;
    picker.setDS1(&list);
    // The picker is shared and outlives this call, while the list is local. Detaching it on every
    // way out, exceptions included, keeps the picker from holding a pointer to a destroyed list.
    const auto detach = qScopeGuard([&] { picker.setDS1(nullptr); });
    const auto lineInEdit = [&] {
        if (d.State() == dsBrowse)
            d.IsEmpty() ? d.Append() : d.Edit();
    };
    // Shows the list and writes the chosen key; a cancelled list leaves the line as it was.
    const auto choose = [&](const QString& target, const QString& keyField, const QString& filter, int caption,
                            auto show) {
        picker.setWindowTitle(LangText(caption));
        // The line is put into edit before its current key is read, and an empty grid gets a new
        // line. Cancelling the list therefore leaves the line in edit, though unchanged.
        lineInEdit();
        const int current = d.FieldByName(target).asInteger();
        const int chosen = show(current, keyField, filter);
        // An unchanged key is not written, so none of the field's rules run and values the user
        // adjusted by hand are kept.
        if (chosen != current)
            setLineValue(target, chosen);
        return chosen != current;
    };
    const auto plain = [&](bool categories) {
        // The flag is captured by value because the returned function is called after plain() has
        // ended and its parameter is gone.
        return [&, categories](int current, const QString& key, const QString& filter) {
            return picker.ShowList2(DGrid(), current, key, filter, categories);
        };
    };

    if ((column == u"LuMarketerProduct"_s || column == u"MPCodeDisplay"_s) && ownCatalogue) {
        list.Clone(*m_data.MarketersProductsQry, ltReadOnly);
        list.setSort(u"SortOrder,Name"_s);
        const QString filter = CardType == 4 ? u"ForSorting = 1 AND Active = 1"_s
                                             : u"MarketerCode = %1 AND Active = 1"_s.arg(marketer);
        if (column == u"MPCodeDisplay"_s)
            choose(u"MarketerProductCode"_s, u"UserSerial"_s, filter, 853,
                   [&](int current, const QString& key, const QString& f) {
                       return picker.ShowList2OnlyCode(DGrid(), current, key, f, false);
                   });
        else
            choose(u"MarketerProductCode"_s, u"UserSerial"_s, filter, 853, plain(false));
    } else if ((column == u"ExtProductCode"_s || column == u"LuMarketerProduct"_s) && externalProducts(CardType)) {
        list.Clone(*m_data.ExtMarketerProductsQry, ltReadOnly);
        choose(u"ExtProductCode"_s, u"Serial"_s, QString(), 853, [&](int current, const QString& key, const QString&) {
            return UsesQuorvane ? picker.ShowList2(DGrid(), current, key, QString(), false)
                                : picker.ShowList2WithCode(DGrid(), current, key);
        });
    } else if (column == u"calcFieldNo"_s && externalProducts(CardType)) {
        list.Clone(*m_data.FieldsQry, ltReadOnly);
        choose(u"FieldCode"_s, u"Code"_s, u"Active = 1"_s, 621, plain(false));
    } else if (column == u"calcFieldNo"_s && ownCatalogue) {
        const QVariant holding = d.FieldByName(u"VornNo"_s).value();
        // Plots of an outside grower are not in the list; their number is typed and kept by
        // DQrycalcFieldNoChange.
        if (m_data.GrowersQry->Lookup(u"GrowerNo"_s, holding, u"ExtGrower"_s).toBool())
            return;
        const QVariant product = d.FieldByName(u"MarketerProductCode"_s).value();
        const int family = m_data.MarketersProductsQry->Lookup(u"UserSerial"_s, product, u"FamilyCode"_s).toInt();
        if (family == 0) {
            // The plots are offered by the product's fruit family, which the product must have.
            const QString question = LangText(2258) + u' '
                + m_data.MarketersProductsQry->Lookup(u"UserSerial"_s, product, u"Name"_s).toString() + u". "_s
                + LangText(2259);
            ScreenRegistry& registry = ScreenRegistry::instance();
            if (tell(mtConfirmation, question, mbYes | mbNo) == mrYes && registry.has(u"TMarketersProductsFrm"_s))
                if (QWidget* products = registry.create(u"TMarketersProductsFrm"_s, connection(),
                                                        {{u"ProductSerial"_s, product}, {u"FocusField"_s, u"LuFamily"_s}}))
                    products->show();
            return;
        }
        list.Clone(*m_data.FieldsQry, ltReadOnly);
        choose(u"FieldCode"_s, u"Code"_s, u"(Active = 1) AND (FamilyCode = %1)"_s.arg(family), 621, plain(true));
    } else if (column == u"LuPack"_s) {
        list.Clone(*m_data.ProductsByDepartmentPacksQry, ltReadOnly);
        // One list serves boxes and pallets, told apart by ItemTypeCode: 3 for BoxCode here, 1 for
        // PalletCode below.
        choose(u"BoxCode"_s, u"UserSerial"_s, u"ItemTypeCode = 3"_s, 1707, plain(false));
    } else if (column == u"VornNo"_s || column == u"LuGrower"_s) {
        TTvADODataSet& growers = *m_data.GrowersQry;
        if (!growers.Active())
            growers.Open();
        list.Clone(growers, ltReadOnly);
        // Writing the holding may already have set FieldCode to 0, but FieldNo keeps its text. The
        // check that follows therefore goes by plot number, and it runs even when the holding was
        // not changed.
        choose(u"VornNo"_s, u"GrowerNo"_s, QString(), 2330, plain(false));
        // A plot that is not one of the holding's own is taken off the line.
        const QString plotNumber = d.FieldByName(u"FieldNo"_s).asString().trimmed();
        if (!growers.Lookup(u"GrowerNo"_s, d.FieldByName(u"VornNo"_s).value(), u"ExtGrower"_s).toBool()
            && !plotNumber.isEmpty() && m_data.FieldsQry->Lookup(u"FieldNo"_s, plotNumber, u"Code"_s).isNull()) {
            tell(mtWarning, LangText(2430) + u' ' + plotNumber + u' ' + LangText(2431));
            d.FieldByName(u"FieldCode"_s).clear();
            d.FieldByName(u"FieldNo"_s).clear();
        }
    } else if (column == u"LuPallet"_s && ownCatalogue) {
        list.Clone(*m_data.ProductsByDepartmentPacksQry, ltReadOnly);
        choose(u"PalletCode"_s, u"UserSerial"_s, u"ItemTypeCode = 1"_s, 1708, plain(false));
    } else if (column == u"LuPallet"_s && externalProducts(CardType)) {
        list.Clone(*m_data.ExtPalletsQry, ltReadOnly);
        // The type picked here also becomes the proposal for the next new line, through
        // DQryExtPalletCodeChange.
        choose(u"ExtPalletCode"_s, u"Code"_s, QString(), 1708, plain(false));
    }
}
