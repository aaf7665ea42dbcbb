// The spray protocol screens on the demo grower's real local database, opened through the screen
// registry as the main window's commands open them, with every question and modal screen
// answered by the test. The demo account has two protocols of its own in the newer system, the
// first ("הפרוטוקול שלי - עגבניות") holding ten materials against nine pests (pest 38 among
// them), the second empty, and an older local protocol of five materials.
#pragma once

#include "crop_records/protocols/copysprayprotocolnewfrm.h"
#include "crop_records/protocols/protocolsfrm.h"
#include "crop_records/protocols/spraymetirialsbyprotocolfrm.h"
#include "crop_records/protocols/spraymetirialsbyprotocolnewfrm.h"
#include "crop_records/register.h"
#include "framework/db/datasetmodel.h"
#include "framework/forms/screenregistry.h"
#include "framework/ui/lookupcombo.h"
#include "support/growertest.h"

#include <QTableView>
#include <QTest>

class ProtocolsTest : public GrowerTest {
protected:
    void SetUp() override
    {
        GrowerTest::SetUp();
        admin(QStringLiteral("VornLocal_AddDemoProtocols;1"),
              [](TTvADOStoredProc& p) { p.addParam(QStringLiteral("@PUser"), ftInteger, pdInput, kUser); });
        registerCropRecordsHooks(data());
        registerCropRecordsScreens(ScreenRegistry::instance());
        tomatoes = scalar(QStringLiteral("SELECT min(Code) FROM MenagmentSystems WHERE UserCode = 5 AND MarketerCode = -999")).toInt();
        cucumbers = tomatoes + 1;
    }
    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{CopySprayProtocolNewFrm, SprayMetirialsByProtocolNewFrm,
                                                          SprayMetirialsByProtocolFrm, ProtocolsFrm})
            delete w;
        cropRecordsHooks() = {};
        GrowerTest::TearDown();
    }

    // The one screen of the class, shown as its command shows it.
    template <typename Screen>
    Screen& open(const QString& className, const QVariantMap& args = {})
    {
        auto* screen = qobject_cast<Screen*>(
            ScreenRegistry::instance().single(className, *data().Conn1, args, className));
        EXPECT_NE(screen, nullptr);
        screen->show();
        return *screen;
    }
    TSprayMetirialsByProtocolNewFrm& openMaterials()
    {
        return open<TSprayMetirialsByProtocolNewFrm>(QStringLiteral("TSprayMetirialsByProtocolNewFrm"));
    }
    // Modal screens are handed to `handler` with the screen inside them.
    template <typename Screen>
    void onModal(std::function<int(Screen&)> handler)
    {
        questions.dialogHandler = [handler](QDialog& dialog) {
            auto* screen = dialog.findChild<Screen*>();
            if (!screen)
                screen = qobject_cast<Screen*>(&dialog);
            EXPECT_NE(screen, nullptr) << "another dialog: " << qPrintable(dialog.objectName());
            return screen ? handler(*screen) : int(mrCancel);
        };
    }
    // The grid's current cell on a field of the current row.
    static void goToColumn(QTableView& grid, TDataSet& rows, const QString& fieldName)
    {
        auto* model = qobject_cast<TDataSetModel*>(grid.model());
        const int column = model->columnOf(fieldName);
        ASSERT_GE(column, 0) << qPrintable(fieldName);
        grid.setCurrentIndex(model->index(std::max(rows.currentIndex(), 0), column));
    }
    static bool columnShown(const QTableView& grid, const QString& fieldName)
    {
        const int column = qobject_cast<TDataSetModel*>(grid.model())->columnOf(fieldName);
        return column >= 0 && !grid.isColumnHidden(column);
    }

    ScriptedQuestions questions;
    int tomatoes = 0;
    int cucumbers = 0;
};
