#include "yearselectfrm.h"


#include "../db/dataset.h"
#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../texts/langstrings.h"
#include "../ui/questions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TYearSelectFrm* YearSelectFrm = nullptr;

namespace {
// Designed at 120 pixels per inch; Qt's pixels are at 96.
constexpr QSize kDesignSize{384 * 96 / 120, 207 * 96 / 120};
// Where a left-to-right layout puts the label, and the combo after it (run-time pixels).
constexpr int kLabel1Left = 42;
constexpr int kComboGap = 19;
constexpr int kMargin = 9;
} // namespace

TYearSelectFrm::TYearSelectFrm(TTvADOConnection& connection, TDataSet& seasons, QWidget* parent)
    : TTVBasicFrm(connection, u"YearSelectFrm"_s, kDesignSize, parent), m_seasons(&seasons),
      m_label1(new QLabel(this)), m_cmbYear(new QComboBox(this)), m_btnOk(new QPushButton(this)),
      m_btnCancel(new QPushButton(this)), m_label2(new QLabel(this))
{
    // The picker keeps no layout: its key is empty, so the root's lookup under the form's
    // name never finds a row, and its close stores under the empty key.
    ScreenName = u""_s;
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(u"בחירת שנת עבודה"_s);

    m_label1->setObjectName(u"Label1"_s);
    m_label1->setText(u"שנת עבודה:"_s);
    m_cmbYear->setObjectName(u"cmbYear"_s);
    m_btnOk->setObjectName(u"btnOk"_s);
    m_btnOk->setText(u"אישור"_s);
    m_btnOk->setDefault(true);
    m_btnCancel->setObjectName(u"btnCancel"_s);
    m_btnCancel->setText(u"ביטול"_s);
    m_label2->setObjectName(u"Label2"_s);
    m_label2->setWordWrap(true);
    m_label2->setText(u"על מנת להחליף לעונה שאינה קיימת יש להגדיר אותה תחילה בטבלת עונות דרך תפריט נתוני יסוד"_s);
    if (Lang > 1) {
        setWindowTitle(LangText(547));
        m_label1->setText(LangText(548));
        m_btnOk->setText(LangText(405));
        m_btnCancel->setText(LangText(717));
        m_label2->setText(LangText(2480));
    }

    // Laid out from the leading edge, so a left-to-right layout has the label at 42 and the
    // combo 19 after it, and a right-to-left one the mirror of that.
    auto* year = new QHBoxLayout;
    year->setContentsMargins(kLabel1Left, 0, kMargin, 0);
    year->setSpacing(kComboGap);
    year->addWidget(m_label1);
    year->addWidget(m_cmbYear, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();
    m_label2->setContentsMargins(kMargin, 0, kMargin, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kMargin, 0, kMargin);
    layout->addLayout(year);
    layout->addWidget(m_label2);
    layout->addLayout(buttons);

    fillCombo();
    connect(m_cmbYear, &QComboBox::activated, this, &TYearSelectFrm::cmbYearActivated);
    connect(m_btnOk, &QPushButton::clicked, this, &TYearSelectFrm::btnOkClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TYearSelectFrm::btnCancelClick);
}

TYearSelectFrm::~TYearSelectFrm()
{
    FormDestroy();
}

void TYearSelectFrm::fillCombo()
{
    TDataSet& seasons = *m_seasons;
    const TField& code = seasons.FieldByName(u"Code"_s);
    const TField& name = seasons.FieldByName(u"Name"_s);
    for (int i = 0; i < seasons.RecordCount(); ++i) {
        const int row = seasons.storeRowAt(i);
        m_cmbYear->addItem(name.valueAtRow(row).toString(), code.valueAtRow(row));
    }
    seasons.Locate(u"Code"_s, MainFrm->AYear);
    m_cmbYear->setCurrentIndex(seasons.currentIndex());
}

void TYearSelectFrm::cmbYearActivated(int index)
{
    m_seasons->setRecNo(index + 1);
}

int TYearSelectFrm::ShowModal()
{
    return TTVBasicFrm::ShowModal();
}

void TYearSelectFrm::btnOkClick()
{
    MainFrm->ChosenSeason = m_seasons->FieldByName(u"Code"_s).asInteger();
    setModalResult(mrOk);
}

void TYearSelectFrm::btnCancelClick()
{
    if (m_seasons && m_seasons->Active() && m_seasons->State() == dsEdit)
        m_seasons->Cancel();
    setModalResult(mrCancel);
}

void TYearSelectFrm::FormClose(TCloseAction& action)
{
    TTVBasicFrm::FormClose(action);
    action = caFree;
}

void TYearSelectFrm::FormDestroy()
{
    TTVBasicFrm::FormDestroy();
    if (YearSelectFrm == this)
        YearSelectFrm = nullptr;
}
