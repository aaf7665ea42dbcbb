// The packhouse's screens on the demo grower's real local database: its holdings (three external
// ones and the grower's own, 1205), the week of intake from them and a pick of the own holding
// today, opened through the screen registry as the main window's commands open them.
#pragma once

#include "produce/marketers/marketerpalletsimportfrm.h"
#include "produce/packhouse/growersfrm.h"
#include "produce/packhouse/packhouseenterfrm.h"
#include "produce/packhouse/packhousefrm.h"
#include "produce/register.h"
#include "support/growertest.h"

#include <QApplication>
#include <QCoreApplication>
#include <functional>

using namespace Qt::StringLiterals;

class PackhouseTest : public GrowerTest {
protected:
    static constexpr int kOwnHolding = 1205;

    void SetUp() override
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        GrowerTest::SetUp();
        admin(u"VornLocal_AddDemoPackhouse;1"_s,
              [](TTvADOStoredProc& p) { p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser); });
        sql(u"UPDATE Users SET GrowerCode = %1 WHERE UserCode = 5"_s.arg(kOwnHolding));
        sql(u"INSERT INTO Growers (UserCode, GrowerNo, Name, ExtGrower, GrowerHNo) VALUES (5, %1, 'משק גדעון', 0, %1)"_s
                .arg(kOwnHolding));
        m_frm.GrowerCode = kOwnHolding;
        registerProduceScreens(ScreenRegistry::instance());
    }

    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{GrowersFrm, PackHouseEnterFrm, PackHouseFrm,
                                                          MarketerPalletsImportFrm})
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

    // The error an action ends with; empty when it went through.
    static QString error(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const TDbError& e) {
            return e.text();
        }
        return {};
    }

    // A pick of the grower's own plot, as the pick diary writes it: 30 boxes of 300 kg.
    int pickOnOwnPlot(const QDate& day)
    {
        const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '3'"_s).toInt();
        admin(u"SP58iD_DiaryPick;1"_s, [&](TTvADOStoredProc& p) {
            p.addParam(u"@PADate"_s, ftDateTime, pdInput, day.startOfDay());
            p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
            p.addParam(u"@PPickData"_s, ftString, pdInput, u"%1,06:00:00,09:00:00,30,300,,1,20,"_s.arg(plot), 4000);
        });
        return scalar(u"SELECT max(UserSerial) FROM DiaryPick WHERE UserCode = 5 AND FK IS NOT NULL"_s).toInt();
    }
};
