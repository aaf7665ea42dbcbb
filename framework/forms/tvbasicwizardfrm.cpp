/*
 * Leads the user through a stack of pages in a fixed order, passing over disabled ones, and offers
 * the last button once no enabled page lies ahead. The constructor starts with Back and Next
 * disabled and Finish hidden; a descendant then calls addPage for each page and startWizard once.
 * From there the two click handlers ask nextVisible for the target, show it, run its entry
 * function and set the buttons for the new position. The stack and m_onEnter share one index,
 * which holds as long as pages are added through addPage.
 */
#include "tvbasicwizardfrm.h"
#include "../texts/langstrings.h"
#include "../ui/questions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TTvBasicWizardFrm::TTvBasicWizardFrm(TTvADOConnection& connection, const QString& componentName, QSize designSize,
                                     QWidget* parent)
    : TTVBasicFrm(connection, componentName, designSize, parent), m_pages(new QStackedWidget(this)),
      m_image1(new QLabel(this)), m_btnPerior(new QPushButton(MessageText(6487), this)),
      m_btnNext(new QPushButton(MessageText(6488), this)), m_btnEnd(new QPushButton(MessageText(6489), this))
{
    m_pages->setObjectName(u"Pages"_s);
    m_image1->setObjectName(u"Image1"_s);
    m_btnPerior->setObjectName(u"BtnPerior"_s);
    m_btnNext->setObjectName(u"BtnNext"_s);
    m_btnEnd->setObjectName(u"BtnEnd"_s);
    m_btnPerior->setEnabled(false);
    m_btnNext->setEnabled(false);
    m_btnEnd->setVisible(false);
    auto* panel = new QWidget(this);
    panel->setObjectName(u"sPanel1"_s);
    auto* buttons = new QHBoxLayout(panel);
    buttons->addStretch();
    buttons->addWidget(m_btnPerior);
    buttons->addWidget(m_btnNext);
    buttons->addWidget(m_btnEnd);
    auto* body = new QHBoxLayout;
    body->addWidget(m_image1);
    body->addWidget(m_pages, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(panel);
    connect(m_btnNext, &QPushButton::clicked, this, [this] { runGuarded([this] { BtnNextClick(); }); });
    connect(m_btnPerior, &QPushButton::clicked, this, [this] { runGuarded([this] { BtnPeriorClick(); }); });
}

// The entry function, empty or not, is stored for each page, so that the index returned by the
// stack finds it in m_onEnter. A page put straight into Pages() would shift that match.
int TTvBasicWizardFrm::addPage(QWidget* page, std::function<void()> onEnter)
{
    m_onEnter.push_back(std::move(onEnter));
    return m_pages->addWidget(page);
}

// Needs at least one page. The first page's onEnter is not run here; it runs when Back returns to
// page 0.
void TTvBasicWizardFrm::startWizard()
{
    m_pages->setCurrentIndex(0);
    if (m_pages->count() == 1)
        m_btnEnd->setVisible(true);
    else
        m_btnNext->setEnabled(true);
}

// Walks from `from` in steps of 1 or -1 and gives -1 when it runs off either end. With pages 0 to
// 3 and page 2 disabled, (1, 1) gives 3, (3, -1) gives 1 and (3, 1) gives -1.
int TTvBasicWizardFrm::nextVisible(int from, int step) const
{
    // A page the descendant hid (setEnabled(false)) is passed over.
    for (int i = from + step; i >= 0 && i < m_pages->count(); i += step)
        if (m_pages->widget(i)->isEnabled())
            return i;
    return -1;
}

void TTvBasicWizardFrm::BtnNextClick()
{
    if (m_pages->count() <= 1)
        return;
    const int next = nextVisible(m_pages->currentIndex(), 1);
    if (next < 0)
        return;
    m_pages->setCurrentIndex(next);
    // An empty std::function throws when called, hence the test. The function runs with its page
    // already current.
    if (m_onEnter[size_t(next)])
        m_onEnter[size_t(next)]();
    m_btnPerior->setEnabled(true);
    // Asked after the entry function, so pages it has just enabled or disabled count in deciding
    // whether this is the last one.
    if (nextVisible(next, 1) < 0) {
        m_btnNext->setEnabled(false);
        m_btnEnd->setVisible(true);
    }
}

void TTvBasicWizardFrm::BtnPeriorClick()
{
    const int previous = nextVisible(m_pages->currentIndex(), -1);
    if (previous < 0)
        return;
    m_pages->setCurrentIndex(previous);
    if (m_onEnter[size_t(previous)])
        m_onEnter[size_t(previous)]();
    if (m_pages->count() > 1) {
        m_btnNext->setEnabled(true);
        m_btnEnd->setVisible(false);
    }
    // With page 0 disabled, Back already stops at page 1, since the search and not the index
    // decides.
    if (nextVisible(previous, -1) < 0)
        m_btnPerior->setEnabled(false);
}
