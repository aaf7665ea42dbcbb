#include "register.h"
#include "inputs/productsfrm.h"
#include "inputs/productsordersfrm.h"

#include "framework/data/dm.h"

using namespace Qt::StringLiterals;

void registerProduceScreens(ScreenRegistry& registry)
{
    // The screens work on the data module's shared lists, so they take the module itself.
    registry.registerScreen(u"TProductsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return ProductsFrm ? ProductsFrm : new TProductsFrm(*Data, parent);
    });
    registry.registerScreen(u"TProductsOrdersFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return ProductsOrdersFrm ? ProductsOrdersFrm : new TProductsOrdersFrm(*Data, parent);
    });
}
