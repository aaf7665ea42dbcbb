// The diaries on the real local database: the demo account logged in with the activity editor
// made by the login, and the demo diary written with "today" being this test's day.
#pragma once

#include "../activities/editorfixture.h"

#include "crop_records/diaries/diaryviewfrm.h"
#include "crop_records/diaries/diaryworkfrm.h"
#include "crop_records/diaries/fieldactivitysnapfrm.h"
#include "crop_records/diaries/sprayinstructionsfrm.h"
#include "crop_records/diaries/sprayviewfrm.h"
#include "framework/forms/screenregistry.h"

#include <QApplication>
#include <QDate>

class DiariesTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        admin(u"VornLocal_AddDemoDiary;1"_s, [](TTvADOStoredProc& p) {
            p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
            p.addParam(u"@PYear"_s, ftInteger, pdInput, kSeason);
            p.addParam(u"@PDate"_s, ftDateTime, pdInput, QDateTime(QDate::currentDate(), QTime(0, 0)));
        });
    }
    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{DiaryWorkFrm, FieldActivitySnapFrm, SprayInstructionsFrm,
                                                          DiaryViewFrm, SprayViewFrm})
            delete w;
        QApplication::setLayoutDirection(Qt::LeftToRight);
        IsRightToLeft = true;
        ReadOnlyUser = false;
        EditorFixture::TearDown();
    }

    // A diary made and shown as its command makes it.
    template <typename T>
    T& open(const QString& className)
    {
        QWidget* w = ScreenRegistry::instance().single(className, *data().Conn1);
        w->show();
        return *static_cast<T*>(w);
    }
    // The language and the reading direction it has.
    void setLanguage(int lang)
    {
        Lang = lang;
        IsRightToLeft = lang != 2;
        QApplication::setLayoutDirection(IsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }
    int callCount(const QString& procedure) const { return calls(procedure); }
    static int today() { return 0; }
};
