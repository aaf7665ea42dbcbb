#include "list1frm.h"

#include "../db/adodataset.h"
#include "../db/datasetmodel.h"
#include "../ui/dbnavigator.h"
#include "../ui/questions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

TList1Frm* List1Frm = nullptr;
TList1Frm* ListFrmA = nullptr;

class TList1Model final : public TDataSetModel {
public:
    using TDataSetModel::TDataSetModel;
};

TList1Frm::TList1Frm(TTvADOConnection& connection, QWidget* parent)
    : QDialog(parent), m_connection(&connection), m_qry1(new TTvADODataSet(this)), m_model(new TList1Model(nullptr, this)),
      m_panel2(new QFrame(this)), m_label1(new QLabel(this)), m_edit1(new QLineEdit(this)),
      m_nav1(new TDBNavigator(this)), m_cmbTypes(new QComboBox(this)), m_cmb1(new QComboBox(this)),
      m_cmb2(new QComboBox(this)), m_cmb3(new QComboBox(this)), m_typeslbl(new QLabel(this)),
      m_category1lbl(new QLabel(this)), m_category2lbl(new QLabel(this)), m_category3lbl(new QLabel(this)),
      m_panel1(new QFrame(this)), m_dbGrid1(new QTableView(this)), m_bPanel(new QFrame(this)),
      m_label2(new QLabel(this)), m_label3(new QLabel(this)), m_label4(new QLabel(this)),
      m_showAll(new QCheckBox(this)), m_btnAdd(new QPushButton(this)), m_jvXPButton1(new QPushButton(this)),
      m_jvXPButton2(new QPushButton(this))
{
    setObjectName(List1Frm ? u"List1Frm_1"_s : u"List1Frm"_s);
}

TList1Frm::~TList1Frm()
{
    if (List1Frm == this)
        List1Frm = nullptr;
    if (ListFrmA == this)
        ListFrmA = nullptr;
}

TList1Frm& TList1Frm::instance(TTvADOConnection& connection)
{
    if (!List1Frm)
        List1Frm = new TList1Frm(connection);
    return *List1Frm;
}

void TList1Frm::setDS1(TDataSet* dataSet) { m_ds1 = dataSet; }
int TList1Frm::ShowList(QObject*, const QVariant& Value, const QString&, bool) { return Value.toInt(); }
int TList1Frm::ShowListE(QObject*, const QVariant& Value, const QString&) { return Value.toInt(); }
void TList1Frm::ShowList1(QObject*, const QString& CurrentName, const QString&, QString& ResultName) { ResultName = CurrentName; }
int TList1Frm::ShowList2(QObject*, const QVariant& Value, const QString&, const QString&, bool) { return Value.toInt(); }
int TList1Frm::ShowList2WithCode(QObject*, const QVariant& Value, const QString&) { return Value.toInt(); }
int TList1Frm::ShowList2OnlyCode(QObject*, const QVariant& Value, const QString&, const QString&, bool) { return Value.toInt(); }
int TList1Frm::ListSelect(const QString&, const QString&, bool) { return mrCancel; }
int TList1Frm::ListSelectA(const QString&, const QString&, bool) { return mrCancel; }
int TList1Frm::ListSelectWarhsPalletsSelect(const QString&, const QString&, bool) { return mrCancel; }
int TList1Frm::SelectCodes(TDataSet&, const QString&, const QString&, const QString&, QString&) { return mrCancel; }
int TList1Frm::SelectWorkers(TDataSet&) { return mrCancel; }
void TList1Frm::FillWorkersList(TDataSet&, bool) {}
void TList1Frm::StoreSelectedWorkers(TDataSet&) {}
void TList1Frm::ShowCategoryFilters() {}
void TList1Frm::HideCategoryFilters() {}
void TList1Frm::ApplyFilter() {}
void TList1Frm::ResetColumns() {}
void TList1Frm::PrepareWorkingCopy() {}
void TList1Frm::ShowAllClick(QObject*) {}
void TList1Frm::bindAddItems(AddItemsRoutine routine) { m_addItems = routine; }
void TList1Frm::AddFieldOperations() {}
void TList1Frm::AddProducts() {}
void TList1Frm::AddInstractors() {}
bool TList1Frm::canAddItems(AddItemsRoutine) { return false; }
QString TList1Frm::searchText() const { return m_search; }
QString TList1Frm::filterText() const { return {}; }
void TList1Frm::FormKeyPress(QChar) {}
void TList1Frm::Edit1Change() {}
void TList1Frm::DBGrid1DblClick() {}
void TList1Frm::DBGrid1TitleClick(int) {}
void TList1Frm::Label2Click() {}
void TList1Frm::Label3Click() {}
void TList1Frm::Label4Click() {}
void TList1Frm::cmbTypesChange() {}
void TList1Frm::FormResize() {}
void TList1Frm::reject() { done(mrCancel); }
void TList1Frm::keyPressEvent(QKeyEvent* event) { QDialog::keyPressEvent(event); }
void TList1Frm::resizeEvent(QResizeEvent* event) { QDialog::resizeEvent(event); }
bool TList1Frm::eventFilter(QObject* watched, QEvent* event) { return QDialog::eventFilter(watched, event); }
