#include "register.h"
#include "labels/growerstickerscreatefrm.h"

#include "framework/data/dm.h"

using namespace Qt::StringLiterals;

void registerProduceScreens(ScreenRegistry& registry)
{
    // The label dialog works on the data module's shared lists, so it takes the module itself.
    registry.registerScreenWithArgs(
        u"TGrowerStickersCreateFrm"_s, [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
            if (GrowerStickersCreateFrm)
                return GrowerStickersCreateFrm;
            return TGrowerStickersCreateFrm::CreateForMarketer(*Data, parent, args.value(u"MarketerCode"_s).toInt());
        });
}
