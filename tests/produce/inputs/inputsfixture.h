// The inputs catalogue, the orders diary and the printed order on the demo grower's real local
// database (its inputs, suppliers and two orders), opened through the screen registry as the
// main window's commands open them.
#pragma once

#include "produce/inputs/productorderrfrm.h"
#include "produce/inputs/productsfrm.h"
#include "produce/inputs/productsordersfrm.h"
#include "produce/register.h"
#include "support/growertest.h"

#include <QApplication>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

class InputsTest : public GrowerTest {
protected:
    void SetUp() override
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        GrowerTest::SetUp();
        registerProduceScreens(ScreenRegistry::instance());
    }

    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{ProductsFrm, ProductsOrdersFrm, ProductOrderRFrm})
            delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GrowerTest::TearDown();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // The screen of a class as its command opens it.
    template <typename Screen>
    Screen& screen(const QString& className)
    {
        auto* frm = qobject_cast<Screen*>(ScreenRegistry::instance().single(className, *data().Conn1));
        if (!frm)
            throw std::runtime_error("the screen is not registered");
        frm->show();
        return *frm;
    }
    TProductsFrm& catalogue() { return screen<TProductsFrm>(u"TProductsFrm"_s); }
    TProductsOrdersFrm& orders() { return screen<TProductsOrdersFrm>(u"TProductsOrdersFrm"_s); }
};
