#include "register.h"
#include "delivery/sendfrm.h"
#include "labels/growerstickerscreatefrm.h"
#include "inputs/productsfrm.h"
#include "inputs/productsordersfrm.h"
#include "marketers/growerspricesfrm.h"
#include "marketers/growerssidurfrm.h"
#include "marketers/marketermessagesfrm.h"
#include "marketers/marketerpalletsimportfrm.h"
#include "marketers/marketersproductsfrm.h"
#include "packhouse/growersfrm.h"
#include "packhouse/packhouseenterfrm.h"
#include "packhouse/packhousefrm.h"
#include "packing/packtreefrm.h"
#include "packing/packtreesfrm.h"
#include "forecast/growerorders1frm.h"
#include "pallets/growerpallets1frm.h"
#include "pallets/growerpalletsfrm.h"
#include "pallets/warhsinventoryviewfrm.h"
#include "reports/grapesizerfrm.h"
#include "reports/graph001marketingresultsfrm.h"
#include "reports/graph002marketingresultsfrm.h"
#include "reports/graph003weightperproductpierfrm.h"

#include "framework/data/dm.h"

using namespace Qt::StringLiterals;

void registerProduceScreens(ScreenRegistry& registry)
{
    // Every opening is a new delivery-note window of its card type.
    registry.registerScreenWithArgs(u"TSendFrm"_s, [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
        return TSendFrm::CreateForCardType(*Data, parent, args.value(u"CardType"_s, 1).toInt(),
                                           args.value(u"MarketerCode"_s).toInt());
    });
    // The label dialog works on the data module's shared lists, so it takes the module itself.
    registry.registerScreenWithArgs(
        u"TGrowerStickersCreateFrm"_s, [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
            if (GrowerStickersCreateFrm)
                return GrowerStickersCreateFrm;
            return TGrowerStickersCreateFrm::CreateForMarketer(*Data, parent, args.value(u"MarketerCode"_s).toInt());
        });
    // The screens work on the data module's shared lists, so they take the module itself.
    registry.registerScreen(u"TProductsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return ProductsFrm ? ProductsFrm : new TProductsFrm(*Data, parent);
    });
    registry.registerScreen(u"TProductsOrdersFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return ProductsOrdersFrm ? ProductsOrdersFrm : new TProductsOrdersFrm(*Data, parent);
    });
    // The holdings, the packhouse's intake and day, and the entry-note import.
    registry.registerScreen(u"TGrowersFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return GrowersFrm ? GrowersFrm : new TGrowersFrm(*Data, parent);
    });
    registry.registerScreen(u"TPackHouseEnterFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return PackHouseEnterFrm ? PackHouseEnterFrm : new TPackHouseEnterFrm(*Data, parent);
    });
    registry.registerScreen(u"TPackHouseFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return PackHouseFrm ? PackHouseFrm : new TPackHouseFrm(*Data, parent);
    });
    registry.registerScreen(u"TMarketerPalletsImportFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return MarketerPalletsImportFrm ? MarketerPalletsImportFrm : new TMarketerPalletsImportFrm(*Data, parent);
    });
    registry.registerScreen(u"TPackTreesFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return PackTreesFrm ? PackTreesFrm : new TPackTreesFrm(*Data, parent);
    });
    // The marketed products; opened with "ProductSerial" it shows that product, its cell of the
    // field "FocusField" (the fruit family's when not given) current, whatever the filter.
    registry.registerScreenWithArgs(
        u"TMarketersProductsFrm"_s, [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
            TMarketersProductsFrm* frm =
                MarketersProductsFrm ? MarketersProductsFrm : new TMarketersProductsFrm(*Data, parent);
            if (args.contains(u"ProductSerial"_s))
                frm->ShowProduct(args.value(u"ProductSerial"_s).toInt(),
                                 args.value(u"FocusField"_s, u"LuFamily"_s).toString());
            return frm;
        });
    registry.registerScreen(u"TMarketerMessagesFrm"_s, [](TTvADOConnection& connection, QWidget* parent) -> QWidget* {
        return MarketerMessagesFrm ? MarketerMessagesFrm : new TMarketerMessagesFrm(connection, parent);
    });
    registry.registerScreen(u"TGrowersPricesFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return GrowersPricesFrm ? GrowersPricesFrm : new TGrowersPricesFrm(*Data, parent);
    });
    // A marketer's daily orders: the commands set its marketer and keep the combo disabled.
    registry.registerScreen(u"TGrowersSidurFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return GrowersSidurFrm ? GrowersSidurFrm : new TGrowersSidurFrm(*Data, parent);
    });
    // A delivery-note line's packing items: the note window shows it for its line (ShowForLine).
    registry.registerScreen(u"TPackTreeFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return PackTreeFrm ? PackTreeFrm : new TPackTreeFrm(*Data, parent);
    });
    // The forecast is one window for every marketer; its commands set the marketer on it.
    registry.registerScreenWithArgs(
        u"TGrowerOrders1Frm"_s, [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
            if (GrowerOrders1Frm)
                return GrowerOrders1Frm;
            return TGrowerOrders1Frm::CreateForMarketer(parent, args.value(u"UseQuorvane"_s).toBool(),
                                                        args.value(u"MarketerCode"_s).toInt());
        });
    registry.registerScreenWithArgs(
        u"TGrowerPallets1Frm"_s, [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
            return TGrowerPallets1Frm::CreateForMarketer(parent, args.value(u"MarketerCode"_s).toInt());
        });
    registry.registerScreen(u"TGrowerPalletsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return GrowerPalletsFrm ? GrowerPalletsFrm : new TGrowerPalletsFrm(*Data, parent);
    });
    registry.registerScreenWithArgs(
        u"TWarhsInventoryViewFrm"_s, [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
            return TWarhsInventoryViewFrm::CreateForMarketer(parent, args.value(u"MarketerCode"_s).toInt());
        });
    // The season's marketing graphs and the grape-size report: the main window fills them.
    registry.registerScreen(u"TGraph001MarketingResultsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return Graph001MarketingResultsFrm ? Graph001MarketingResultsFrm : new TGraph001MarketingResultsFrm(parent);
    });
    registry.registerScreen(u"TGraph002MarketingResultsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return Graph002MarketingResultsFrm ? Graph002MarketingResultsFrm : new TGraph002MarketingResultsFrm(parent);
    });
    registry.registerScreen(u"TGraph003WeightPerProductPieRFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return Graph003WeightPerProductPieRFrm ? Graph003WeightPerProductPieRFrm
                                               : new TGraph003WeightPerProductPieRFrm(parent);
    });
    registry.registerScreen(u"TGrapeSizeRFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return GrapeSizeRFrm ? GrapeSizeRFrm : new TGrapeSizeRFrm(parent);
    });
}
