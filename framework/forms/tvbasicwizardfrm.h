// A wizard whose pages change only through its Back and Next buttons.
#pragma once

#include "tvbasicfrm.h"

#include <functional>
#include <vector>

class QPushButton;
class QStackedWidget;
class QLabel;

class TTvBasicWizardFrm : public TTVBasicFrm {
    Q_OBJECT
public:
    TTvBasicWizardFrm(TTvADOConnection& connection, const QString& componentName, QSize designSize = {500, 312},
                      QWidget* parent = nullptr);

    // A descendant adds its pages in order; `onEnter` prepares a page when it is reached.
    int addPage(QWidget* page, std::function<void()> onEnter = {});
    // After the pages are added: the first page, and Finish at once for a one-page wizard.
    void startWizard();

    QStackedWidget* Pages() const { return m_pages; }
    QPushButton* BtnPerior() const { return m_btnPerior; }
    QPushButton* BtnNext() const { return m_btnNext; }
    QPushButton* BtnEnd() const { return m_btnEnd; }

    // A descendant's checks of the page being left come before its call of this.
    virtual void BtnNextClick();
    void BtnPeriorClick();

private:
    int nextVisible(int from, int step) const;

    QStackedWidget* m_pages;
    QLabel* m_image1;
    QPushButton* m_btnPerior;
    QPushButton* m_btnNext;
    QPushButton* m_btnEnd;
    std::vector<std::function<void()>> m_onEnter;
};
