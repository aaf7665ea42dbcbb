// The maintenance screens on the demo grower's real local database: the diary opened through the
// screen registry as the main window's commands open it, with every question and modal screen
// answered by the test. The demo account has a sprayer (tool 1, group 6) with four actions, the
// third a check by list, a cold room (4, group 7), a tractor (5, group 1), and a packhouse
// waxing machine (6, group 8) with a post-harvest action and two treatments.
#pragma once

#include "crop_records/maintenance/diarymaintdetailsfrm.h"
#include "crop_records/maintenance/diarymaintfrm.h"
#include "crop_records/maintenance/postharvestfrm.h"
#include "crop_records/register.h"
#include "framework/db/datasetmodel.h"
#include "framework/ui/lookupcombo.h"
#include "support/growertest.h"

#include <QTableView>
#include <QTest>

class MaintenanceTest : public GrowerTest {
protected:
    void SetUp() override
    {
        GrowerTest::SetUp();
        registerCropRecordsScreens(ScreenRegistry::instance());
    }
    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{DiaryMaintDetailsFrm, PostHarvestFrm, DiaryMaintFrm})
            delete w;
        GrowerTest::TearDown();
    }

    // The one diary, shown on a group.
    TDiaryMaintFrm& openDiary(int group = 6)
    {
        auto* diary = qobject_cast<TDiaryMaintFrm*>(ScreenRegistry::instance().single(u"TDiaryMaintFrm"_s,
                                                                                        *data().Conn1));
        EXPECT_NE(diary, nullptr);
        diary->show();
        diary->cmbMaintGroups()->setKeyValue(group);
        return *diary;
    }
    // The lines grid's current cell on a field of the current action.
    static void goToColumn(TDiaryMaintFrm& diary, const QString& fieldName)
    {
        auto* model = qobject_cast<TDataSetModel*>(diary.DGrid()->model());
        const int column = model->columnOf(fieldName);
        ASSERT_GE(column, 0) << qPrintable(fieldName);
        diary.DGrid()->setCurrentIndex(model->index(std::max(diary.DQry().currentIndex(), 0), column));
    }
    // A new action of the current tool, typed as far as its type.
    static void newAction(TDiaryMaintFrm& diary, QDate day, int type, const QString& description = u"טיפול"_s)
    {
        TTvADODataSet& action = diary.DQry();
        action.Append();
        action.FieldByName(u"ADate"_s).setValue(QDateTime(day, QTime(0, 0)));
        action.FieldByName(u"MaintTypeCode"_s).setValue(type);
        if (type < 1000)
            action.FieldByName(u"Description"_s).setValue(description);
    }
    // Modal screens and lists are handed to `handler` with the screen inside them.
    template <typename Screen>
    void onModal(std::function<int(Screen&)> handler)
    {
        questions.dialogHandler = [this, handler](QDialog& dialog) {
            auto* screen = dialog.findChild<Screen*>();
            if (!screen)
                screen = qobject_cast<Screen*>(&dialog);
            EXPECT_NE(screen, nullptr) << "another dialog: " << qPrintable(dialog.objectName());
            ++modalsShown;
            return screen ? handler(*screen) : int(mrCancel);
        };
    }
    QString stored(const QString& sql) { return scalar(sql).toString(); }

    ScriptedQuestions questions;
    int modalsShown = 0;
};
