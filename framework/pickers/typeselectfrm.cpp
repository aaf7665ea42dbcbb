#include "typeselectfrm.h"

#include "../db/adodataset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

TTypeSelectFrm* TypeSelectFrm = nullptr;

TTypeSelectFrm::TTypeSelectFrm(TTvADOConnection& connection, QWidget* parent)
    : TTVBasicFrm(connection, u"TypeSelectFrm"_s, {385, 331}, parent), m_label1(new QLabel(this)),
      m_cmbFamilyType(new QComboBox(this)), m_label2(new QLabel(this)), m_cmbFamily(new QComboBox(this)),
      m_label3(new QLabel(this)), m_lsbType(new QListWidget(this)), m_lblProtocol(new QLabel(this)),
      m_cmbProtocols(new QComboBox(this)), m_lblTypeSub(new QLabel(this)), m_edtTypeSub(new QLineEdit(this)),
      m_btnRetry(new QToolButton(this)), m_btnCommit(new QPushButton(this)), m_btnRollBack(new QPushButton(this)),
      m_familiesTypesQry(new TTvADODataSet(this)), m_familiesQry(new TTvADODataSet(this)),
      m_typesQry(new TTvADODataSet(this)), m_getTypeFamilyInfo(new TTvADOStoredProc(this))
{
    DestroyOnClose = true;
}

TTypeSelectFrm::~TTypeSelectFrm() = default;

TTypeSelectFrm& TTypeSelectFrm::instance(TTvADOConnection& connection)
{
    if (!TypeSelectFrm)
        TypeSelectFrm = new TTypeSelectFrm(connection);
    return *TypeSelectFrm;
}

void TTypeSelectFrm::SelectType(int) {}
int TTypeSelectFrm::protocolCode() const { return 0; }
void TTypeSelectFrm::FormActivate() {}
void TTypeSelectFrm::cmbFamilyTypeChange() {}
void TTypeSelectFrm::cmbFamilyChange() {}
void TTypeSelectFrm::lsbTypeClick() {}
void TTypeSelectFrm::lsbTypeDblClick() {}
void TTypeSelectFrm::btnCommitClick() {}
void TTypeSelectFrm::btnRollBackClick() {}
void TTypeSelectFrm::btnRetryClick() {}
void TTypeSelectFrm::FormClose(TCloseAction& action) { TTVBasicFrm::FormClose(action); action = caHide; }
void TTypeSelectFrm::FormDestroy() { TTVBasicFrm::FormDestroy(); if (TypeSelectFrm == this) TypeSelectFrm = nullptr; }
void TTypeSelectFrm::showEvent(QShowEvent* event) { TTVBasicFrm::showEvent(event); }
void TTypeSelectFrm::fillFamilyTypes() {}
void TTypeSelectFrm::fillFamilies() {}
void TTypeSelectFrm::fillTypes() {}
void TTypeSelectFrm::fillProtocols() {}
void TTypeSelectFrm::setFamilyType(int) {}
void TTypeSelectFrm::setFamily(int) {}
void TTypeSelectFrm::setProtocol(int) {}
int TTypeSelectFrm::familyProtocol() const { return 0; }
void TTypeSelectFrm::takeSelectedType() {}
