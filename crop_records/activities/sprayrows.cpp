// The spray grid of the activity editor: a material chosen per row from the plot's list (and
// taken into the grower's products when it is not one yet), its doses kept true to each other,
// to the total water and to the plots' area, and the general work's three product lines with
// their cost.
#include "sprayrows.h"

#include "activitypickers.h"
#include "activitytexts.h"
#include "diaryworkeditaddfrm.h"

#include "crop_records/protocols/sprayasistfrm.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/reports/reportelements.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/gridutils.h"
#include "framework/ui/lookupcombo.h"
#include "framework/ui/questions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
int userCode() { return MainFrm ? MainFrm->UserCode : -1; }

// A figure per dunam over no area, and one per litre of no water, are 0.
double perArea(double amount, double area) { return area == 0 ? 0 : amount / area; }
double perLiter(double amount, double water) { return water == 0 ? 0 : amount / water; }
QString percentText(double amountPerLiter) { return FormatN(amountPerLiter / 10, 3, 3); }

// The material column is chosen from its list; the others are typed.
const QString kMaterialColumn = u"LuMetirial"_s;

bool isDoseField(const QString& name) { return name == u"AmountPerDunam"_s || name == u"Amount"_s; }

// Window activations and pop-ups give focus back; only a move into the control counts as entering it.
bool entersByUser(const QEvent* event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
} // namespace

// --- the grid's look ----------------------------------------------------------------------

QString TSprayRowsModel::displayMask(const QString& fieldName)
{
    if (fieldName == u"AmountPerDunam"_s)
        return u"#,###.#"_s;
    if (fieldName == u"AmountPerLiter"_s)
        return u"#,###.###"_s;
    if (fieldName == u"Amount"_s)
        return u"###,###,##0.##"_s;
    return {};
}

QVariant TSprayRowsModel::DBGrid1GetCellParams(const TField& field, const QVariant& value)
{
    // A material with no amount is not sprayed: the grower sees it at once.
    if (field.fieldName() == u"Amount"_s && value.toDouble() == 0)
        return QColor(Qt::red);
    return {};
}

QVariant TSprayRowsModel::data(const QModelIndex& index, int role) const
{
    const TField* field = fieldAt(index.column());
    if (!field)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (const QString mask = displayMask(field->fieldName()); !mask.isEmpty()) {
            const QVariant value = TDataSetModel::data(index, Qt::EditRole);
            return value.isNull() ? QString() : formatFloatMask(value.toDouble(), mask);
        }
        break;
    case Qt::ForegroundRole:
        if (const QVariant colour = DBGrid1GetCellParams(*field, TDataSetModel::data(index, Qt::EditRole));
            colour.isValid())
            return colour;
        break;
    case Qt::TextAlignmentRole:
        if (m_leftAligned)
            return int(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        break;
    default:
        break;
    }
    return TDataSetModel::data(index, role);
}

QVariant TSprayRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A long title goes on two lines, so the seven columns show whole side by side.
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
        return TwoLineTitle(TDataSetModel::headerData(section, orientation, role).toString());
    // A bold title marks the column chosen from a list.
    if (role == Qt::FontRole && orientation == Qt::Horizontal) {
        const TField* field = fieldAt(section);
        if (field && field->fieldName() == kMaterialColumn) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
    }
    return TDataSetModel::headerData(section, orientation, role);
}

Qt::ItemFlags TSprayRowsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = TDataSetModel::flags(index);
    const TField* field = fieldAt(index.column());
    if (field && (field->fieldName() == kMaterialColumn || field->fieldName() == u"WaitingDays"_s))
        flags &= ~Qt::ItemIsEditable;
    return flags;
}

QWidget* TSprayCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return new QLineEdit(parent);
}

void TSprayCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    QString text;
    if (value.typeId() == QMetaType::Double)
        text = QString::number(value.toDouble(), 'g', 15);
    else if (!value.isNull())
        text = value.toString();
    static_cast<QLineEdit*>(editor)->setText(text);
    editor->setProperty("shownText", text);
}

void TSprayCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString text = static_cast<QLineEdit*>(editor)->text();
    // A cell left as it was changes nothing, so no dose is worked out again.
    if (text == editor->property("shownText").toString())
        return;
    const auto* rows = static_cast<const TDataSetModel*>(model);
    const TField* field = rows->fieldAt(index.column());
    if (!field)
        return;
    runGuarded([&] {
        QVariant value = text;
        if (isFloatType(field->dataType())) {
            // A dose must be a number; the other figures may be left empty.
            if (text.trimmed().isEmpty() && !isDoseField(field->fieldName()))
                value = QVariant();
            else
                value = StrToFloat(text);
        }
        model->setData(index, value);
    });
}

// --- binding ------------------------------------------------------------------------------

void TDiaryWorkEditAddFrm::bindSprayRows()
{
    TDataSet& rows = *m_sprayQry;
    const auto on = [this](void (TDiaryWorkEditAddFrm::*handler)()) {
        return [this, handler](TField&) { (this->*handler)(); };
    };
    rows.FieldByName(u"Code"_s).OnChange = on(&TDiaryWorkEditAddFrm::SprayQryCodeChange);
    rows.FieldByName(u"AmountPerDunam"_s).OnChange = on(&TDiaryWorkEditAddFrm::SprayQryAmountPerDunamChange);
    rows.FieldByName(u"Amount"_s).OnChange = on(&TDiaryWorkEditAddFrm::SprayQryAmountChange);
    rows.FieldByName(u"InPercent"_s).OnChange = on(&TDiaryWorkEditAddFrm::SprayQryInPercentChange);
    // A water or a percentage that is no number is refused before the row changes.
    const auto waterFirst = [this](TField&, const QVariant&) {
        if (!DoseRecalcLock)
            totalWater();
    };
    rows.FieldByName(u"AmountPerDunam"_s).OnValidate = waterFirst;
    rows.FieldByName(u"Amount"_s).OnValidate = waterFirst;
    rows.FieldByName(u"InPercent"_s).OnValidate = [this](TField&, const QVariant& value) {
        if (DoseRecalcLock)
            return;
        StrToFloat(value.toString());
        totalWater();
    };
    rows.BeforeDelete = [this](TDataSet&) { SprayQryBeforeDelete(); };

    m_dbGrid1->setItemDelegate(new TSprayCellDelegate(m_dbGrid1));
    m_dbGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    m_dbGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_dbGrid1->horizontalHeader()->setStretchLastSection(true);

    const auto guarded = [this](void (TDiaryWorkEditAddFrm::*handler)()) {
        return [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); };
    };
    using Handler = void (TDiaryWorkEditAddFrm::*)();
    const Handler productChanged[] = {&TDiaryWorkEditAddFrm::cmbProducts1Change,
                                      &TDiaryWorkEditAddFrm::cmbProducts2Change,
                                      &TDiaryWorkEditAddFrm::cmbProducts3Change};
    const Handler amountChanged[] = {&TDiaryWorkEditAddFrm::edtAmount1Change, &TDiaryWorkEditAddFrm::edtAmount2Change,
                                     &TDiaryWorkEditAddFrm::edtAmount3Change};
    for (int i = 0; i < 3; ++i) {
        connect(m_cmbProducts[i], &QComboBox::currentIndexChanged, this, guarded(productChanged[i]));
        connect(m_edtAmount[i], &QLineEdit::textChanged, this, guarded(amountChanged[i]));
    }
}

bool TDiaryWorkEditAddFrm::sprayRowsEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const auto run = [this](void (TDiaryWorkEditAddFrm::*handler)()) {
        runGuarded([this, handler] { (this->*handler)(); });
    };
    if (type == QEvent::MouseButtonDblClick && watched == m_dbGrid1->viewport()) {
        const QModelIndex at = m_dbGrid1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid())
            m_dbGrid1->setCurrentIndex(at);
        run(&TDiaryWorkEditAddFrm::DBGrid1DblClick);
        // The typed columns open their cell for editing as well.
        const TField* field = at.isValid() ? m_sprayModel->fieldAt(at.column()) : nullptr;
        if (field && field->fieldName() != kMaterialColumn && at.row() < m_sprayModel->rowCount())
            m_dbGrid1->edit(m_sprayModel->index(at.row(), at.column()));
        return true;
    }
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == m_dbGrid1 && enter && !m_dbGrid1->indexWidget(m_dbGrid1->currentIndex())) {
            run(&TDiaryWorkEditAddFrm::DBGrid1DblClick);
            return true;
        }
        // Edit10KeyDown: the last figures of the spray lead to the confirm button.
        if ((watched == m_edit10 || watched == m_edtSprayerVolume) && (enter || key == Qt::Key_Tab)) {
            m_btnCommit->setFocus();
            return true;
        }
        return false;
    }
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return false;
    if (type == QEvent::FocusIn && watched == m_dbGrid1 && entersByUser(event)) {
        // After the focus has settled, so the message and the plots picker do not fight it.
        QTimer::singleShot(0, this, [this, run] { run(&TDiaryWorkEditAddFrm::DBGrid1Enter); });
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (watched == m_cmbProducts[i] && entersByUser(event)) {
            runGuarded([&] { productComboFocus(i, type == QEvent::FocusIn); });
            break;
        }
    }
    return false;
}

// --- choosing a material ------------------------------------------------------------------

void TDiaryWorkEditAddFrm::DBGrid1Enter()
{
    if (!m_edtFields->toPlainText().isEmpty())
        return;
    ShowMessage(LangText(925));
    m_edtFields->setFocus();
    edtFieldsDblClick();
}

void TDiaryWorkEditAddFrm::DBGrid1DblClick()
{
    TTvADODataSet& list = *m_sprayMetirialsQry;
    // The materials allowed on the entry's first plot.
    const QString firstPlot = fieldsAndTimes().section(u',', 0, 0).trimmed();
    if (!firstPlot.isEmpty()) {
        list.Close();
        list.ParamByName(u"@PField"_s).setValue(firstPlot.toInt());
        list.Open();
    }
    auto repaint = qScopeGuard([this] { m_dbGrid1->viewport()->update(); });

    TDataSet& rows = *m_sprayQry;
    // Without a cell chosen the grid stands on its first column, the material.
    const QModelIndex at = m_dbGrid1->currentIndex();
    const TField* column = m_sprayModel->fieldAt(at.isValid() ? at.column() : 0);
    if (!column || column->fieldName() != kMaterialColumn)
        return;

    list.setFiltered(false);
    // The list's current row (its first, read again) tells the newer system's materials, which
    // the spray assistant chooses with their targets.
    MaterialsFromAssistant = list.Active() && !list.IsEmpty() && list.FieldByName(u"NewSystem"_s).asBoolean();
    if (MaterialsFromAssistant) {
        openAssistant();
        return;
    }
    const bool started = rows.State() == dsBrowse;
    if (started) {
        if (rows.IsEmpty())
            rows.Append();
        else
            rows.Edit();
    }
    TField& code = rows.FieldByName(u"Code"_s);
    const QVariant current = code.value();
    int chosen = 0;
    {
        ActivityPickers::Picker picker(connection(), list, 836);
        chosen = picker->ShowList(m_dbGrid1, current, QString());
    }
    // A cancelled list leaves the row as it was; a row started for it goes again.
    if (current.isNull() ? chosen != 0 : chosen != current.toInt())
        code.setValue(chosen);
    else if (started)
        rows.Cancel();
}

void TDiaryWorkEditAddFrm::openAssistant()
{
    // The assistant is one window: one open from the main window closes, and it opens anew for
    // the entry.
    if (TSprayAsistFrm* browser = SprayAsistFrm) {
        browser->close();
        delete browser;
    }
    auto* assistant = new TSprayAsistFrm(m_data);
    assistant->CMBProtocols()->hide();
    assistant->Label2()->hide();
    assistant->ViewOnly = false;
    assistant->setDS1(*m_sprayMetirialsQry);
    FillAssistantFromGrid();
    assistant->ShowModal();
}

void TDiaryWorkEditAddFrm::FillAssistantFromGrid()
{
    TSprayAsistFrm* assistant = SprayAsistFrm;
    if (!assistant)
        return;
    assistant->SetSelection(0);
    TDataSet& rows = *m_sprayQry;
    TDataSet& pairs = *m_pestsQry;
    pairs.setFiltered(false);
    if (!rows.Active() || rows.IsEmpty())
        return;
    TDataSet byCode;
    byCode.Clone(rows);
    byCode.setSort(u"Code"_s);
    const TField& code = byCode.FieldByName(u"Code"_s);
    const TField& material = pairs.FieldByName(u"SprayMetirialCode"_s);
    const TField& pest = pairs.FieldByName(u"PestCode"_s);
    for (int i = 0; i < byCode.RecordCount(); ++i) {
        const int materialCode = code.valueAtRow(byCode.storeRowAt(i)).toInt();
        for (int p = 0; p < pairs.RecordCount(); ++p) {
            const int pair = pairs.storeRowAt(p);
            if (material.valueAtRow(pair).toInt() == materialCode)
                assistant->SelectMaterialPest(materialCode, pest.valueAtRow(pair).toInt());
        }
    }
}

void TDiaryWorkEditAddFrm::SprayQryCodeChange()
{
    TDataSet& rows = *m_sprayQry;
    TTvADODataSet& list = *m_sprayMetirialsQry;
    const int code = rows.FieldByName(u"Code"_s).asInteger();
    // A material the plot's list does not hold has no doses to give: nothing of another
    // material's row is taken.
    if (!list.Active() || !list.Locate(u"Code"_s, code)) {
        ShowMessage(LangText(2672));
        return;
    }
    if (FieldCodes.isEmpty())
        throw TDbError(LangText(2671));

    const bool notAProduct = list.FieldByName(u"FK"_s).asInteger() == 0;
    if (notAProduct && code != LastAddedMaterialCode) {
        if (tell(mtConfirmation, LangText(920), mbYes | mbNo) == mrYes) {
            addMaterialAsProduct(code);
        } else if (!m_loadingActivity) {
            rows.Cancel();
            Abort();
        }
    }
    if (notAProduct && !MaterialsFromAssistant) {
        // The list read again shows the material as the grower's product now.
        const QVariant plot = list.ParamByName(u"@PField"_s).value();
        list.Close();
        list.ParamByName(u"@PField"_s).setValue(plot);
        list.Open();
        if (!list.Locate(u"Code"_s, code))
            return;
    }
    if (MaterialsFromAssistant && list.FieldByName(u"NewSystem"_s).asBoolean())
        return;   // the assistant gives the doses

    const double area = totalArea();
    const double water = totalWater();
    const double maxPerDunam = list.FieldByName(u"MaxAmountPerDunam"_s).asFloat();
    const double percent = list.FieldByName(u"InPrecent"_s).asFloat();
    TField& amount = rows.FieldByName(u"Amount"_s);
    TField& amountPerDunam = rows.FieldByName(u"AmountPerDunam"_s);
    const bool byPercent = maxPerDunam == 0 && percent != 0;
    if (byPercent) {
        amount.setValue(water * percent * 10);
        amountPerDunam.setValue(perArea(amount.asFloat(), area));
    } else {
        amount.setValue(maxPerDunam * area);
        amountPerDunam.setValue(maxPerDunam);
    }
    rows.FieldByName(u"AmountPerLiter"_s).setValue(perLiter(amount.asFloat(), water));
    rows.FieldByName(u"Aginst"_s).setValue(list.FieldByName(u"Pest"_s).asString());
    rows.FieldByName(u"WaitingDays"_s).setValue(list.FieldByName(u"WaitingDays"_s).value());
    rows.FieldByName(u"WaitingDaysLocal"_s).setValue(list.FieldByName(u"WaitingDaysLocal"_s).value());
    // A concentration needs the water it is mixed in.
    if (byPercent && water == 0 && !m_loadingActivity) {
        ShowMessage(LangText(919));
        m_edit9->setFocus();
    }
}

void TDiaryWorkEditAddFrm::addMaterialAsProduct(int code)
{
    TTvADODataSet& list = *m_sprayMetirialsQry;
    TTvADOStoredProc sp(*m_data.Conn1, u"SP27i_Products;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PSerial"_s, ftInteger, pdInput, m_data.NextUserSerial(u"products"_s));
    sp.addParam(u"@PDepartmentCode"_s, ftInteger, pdInput, 1);
    sp.addParam(u"@PName"_s, ftString, pdInput, list.FieldByName(u"Name"_s).asString(), 50);
    sp.addParam(u"@PEngName"_s, ftString, pdInput, list.FieldByName(u"EngName"_s).asString(), 50);
    sp.addParam(u"@PProductId"_s, ftString, pdInput, list.FieldByName(u"GenericName"_s).asString(), 50);
    sp.addParam(u"@PUnits"_s, ftString, pdInput, u"ליטר/ק\"ג"_s, 20);
    sp.addParam(u"@PStockAmount"_s, ftFloat, pdInput, 0.0);
    sp.addParam(u"@PPrice"_s, ftFloat, pdInput, 0.0);
    sp.addParam(u"@PRemarks"_s, ftString, pdInput, QString(), 50);
    sp.addParam(u"@PFK"_s, ftInteger, pdInput, code);
    sp.addParam(u"@PUnitsCode"_s, ftInteger, pdInput, list.FieldByName(u"ProductUnits"_s).value());
    sp.addParam(u"@PItemTypeCode"_s, ftInteger, pdInput, 0);
    for (const QString& name : {u"@PN"_s, u"@PP"_s, u"@PK"_s, u"@PWeight"_s})
        sp.addParam(name, ftFloat, pdInput, 0.0);
    sp.addParam(u"@PBudgetClauseCode"_s, ftInteger, pdInput, 8);
    sp.ExecProc();
    LastAddedMaterialCode = code;
    // The list row shows the link at once; the list read again confirms it.
    try {
        list.Edit();
        list.FieldByName(u"FK"_s).setValue(code);
        list.Post();
    } catch (const TDbError&) {
        if (list.State() != dsBrowse)
            list.Cancel();
    }
}

// --- doses --------------------------------------------------------------------------------

double TDiaryWorkEditAddFrm::totalArea() const
{
    return RangeFrm ? RangeFrm->TotalDunams : 0;
}

double TDiaryWorkEditAddFrm::totalWater() const
{
    const QString text = m_edit9->text().trimmed();
    return text == u"0"_s ? 0 : StrToFloat(text);
}

void TDiaryWorkEditAddFrm::SprayQryAmountPerDunamChange()
{
    TDataSet& rows = *m_sprayQry;
    TField& amount = rows.FieldByName(u"Amount"_s);
    if (!DoseRecalcLock) {
        DoseRecalcLock = true;
        auto release = qScopeGuard([this] { DoseRecalcLock = false; });
        const double water = totalWater();
        amount.setValue(rows.FieldByName(u"AmountPerDunam"_s).asFloat() * totalArea());
        const double amountPerLiter = perLiter(amount.asFloat(), water);
        rows.FieldByName(u"AmountPerLiter"_s).setValue(amountPerLiter);
        rows.FieldByName(u"InPercent"_s).setValue(percentText(amountPerLiter));
    }
    rows.FieldByName(u"AmountPerLiter"_s).setValue(perLiter(amount.asFloat(), totalWater()));
}

void TDiaryWorkEditAddFrm::SprayQryAmountChange()
{
    if (DoseRecalcLock)
        return;
    DoseRecalcLock = true;
    auto release = qScopeGuard([this] { DoseRecalcLock = false; });
    TDataSet& rows = *m_sprayQry;
    const double water = totalWater();
    const double amount = rows.FieldByName(u"Amount"_s).asFloat();
    rows.FieldByName(u"AmountPerDunam"_s).setValue(perArea(amount, totalArea()));
    rows.FieldByName(u"AmountPerLiter"_s).setValue(perLiter(amount, water));
    rows.FieldByName(u"InPercent"_s).setValue(percentText(perLiter(amount, water)));
}

void TDiaryWorkEditAddFrm::SprayQryInPercentChange()
{
    if (DoseRecalcLock)
        return;
    DoseRecalcLock = true;
    auto release = qScopeGuard([this] { DoseRecalcLock = false; });
    TDataSet& rows = *m_sprayQry;
    TField& amount = rows.FieldByName(u"Amount"_s);
    // The typed concentration stays as the grower wrote it; the dose per litre follows the
    // dose per dunam.
    amount.setValue(totalWater() * StrToFloat(rows.FieldByName(u"InPercent"_s).asString()) * 10);
    rows.FieldByName(u"AmountPerDunam"_s).setValue(perArea(amount.asFloat(), totalArea()));
}

// Every row follows a new area or water: its total from its dose per dunam, then the dose per
// litre and the concentration. The dose per dunam itself is kept, also over no area, so a plots
// choice made again gives the totals back.
void TDiaryWorkEditAddFrm::recomputeSprayRows()
{
    TDataSet& rows = *m_sprayQry;
    if (!rows.Active() || rows.State() != dsBrowse || rows.IsEmpty())
        return;
    const double area = totalArea();
    const double water = totalWater();
    DoseRecalcLock = true;
    auto release = qScopeGuard([this] { DoseRecalcLock = false; });
    const TBookmark current = rows.GetBookmark();
    auto back = qScopeGuard([&] {
        if (rows.BookmarkValid(current))
            rows.GotoBookmark(current);
    });
    for (rows.First(); !rows.Eof(); rows.Next()) {
        rows.Edit();
        const double amount = rows.FieldByName(u"AmountPerDunam"_s).asFloat() * area;
        rows.FieldByName(u"Amount"_s).setValue(amount);
        rows.FieldByName(u"AmountPerLiter"_s).setValue(perLiter(amount, water));
        rows.FieldByName(u"InPercent"_s).setValue(percentText(perLiter(amount, water)));
        rows.Post();
    }
}

// --- pest pairs ---------------------------------------------------------------------------

void TDiaryWorkEditAddFrm::SprayQryBeforeDelete()
{
    TDataSet& pairs = *m_pestsQry;
    if (m_cbDontClean->isChecked() || !pairs.Active())
        return;
    const int code = m_sprayQry->FieldByName(u"Code"_s).asInteger();
    pairs.setFiltered(false);
    pairs.First();
    while (!pairs.Eof()) {
        if (pairs.FieldByName(u"SprayMetirialCode"_s).asInteger() == code)
            pairs.Delete();
        else
            pairs.Next();
    }
}

void TDiaryWorkEditAddFrm::clearPestPairs()
{
    TDataSet& pairs = *m_pestsQry;
    pairs.setFiltered(false);
    pairs.First();
    while (!pairs.IsEmpty())
        pairs.Delete();
}

// --- the product lines of general work ----------------------------------------------------

void TDiaryWorkEditAddFrm::cmbProducts1Change() { productLineChanged(0, true); }
void TDiaryWorkEditAddFrm::cmbProducts2Change() { productLineChanged(1, true); }
void TDiaryWorkEditAddFrm::cmbProducts3Change() { productLineChanged(2, true); }
void TDiaryWorkEditAddFrm::edtAmount1Change() { productLineChanged(0, false); }
void TDiaryWorkEditAddFrm::edtAmount2Change() { productLineChanged(1, false); }
void TDiaryWorkEditAddFrm::edtAmount3Change() { productLineChanged(2, false); }

// A line costs its amount at its product's price; each line keeps its own cost, so a line
// whose amount is no number leaves the others as they were.
void TDiaryWorkEditAddFrm::productLineChanged(int line, bool productChanged)
{
    int* const serials[] = {&Product1Serial, &Product2Serial, &Product3Serial};
    double* const costs[] = {&Product1Cost, &Product2Cost, &Product3Cost};
    QComboBox* combo = m_cmbProducts[line];
    if (productChanged)
        *serials[line] = combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
    const QVariant price = *serials[line] == -1 || !m_data.ProductsQry->Active()
                               ? QVariant()
                               : m_data.ProductsQry->Lookup(u"UserSerial"_s, *serials[line], u"Price"_s);
    *costs[line] = price.isNull() ? 0 : StrToFloat(m_edtAmount[line]->text()) * price.toDouble();
    m_edit2->setText(QString::asprintf("%10.2f", Product1Cost + Product2Cost + Product3Cost));
}

// While a product is being chosen only the inputs in use are offered; the one chosen stays.
void TDiaryWorkEditAddFrm::productComboFocus(int line, bool entering)
{
    TTvADODataSet& products = *m_data.ProductsQry;
    if (!products.Active())
        return;
    products.setFiltered(false);
    products.setFilter(entering ? u"Active = 1"_s : QString());
    products.setFiltered(entering);
    fillProductCombo(m_cmbProducts[line]);
}
