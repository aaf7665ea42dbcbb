// The inputs catalogue and the orders diary open from their commands in Hebrew and in English on
// the demo account without an error; with VORN_SHOT_DIR set, each is saved as a picture there.
#include "inputsfixture.h"

#include "support/testseams.h"

#include "framework/ui/lookupcombo.h"

#include <QComboBox>
#include <QDir>
#include <QTest>

TEST_F(InputsTest, EveryScreenOpensInEachLanguage)
{
    const QString shots = qEnvironmentVariable("VORN_SHOT_DIR");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    for (const int language : {1, 2}) {
        Lang = language;
        IsRightToLeft = language == 1;
        QApplication::setLayoutDirection(language == 1 ? Qt::RightToLeft : Qt::LeftToRight);
        for (const QString& className : {u"TProductsFrm"_s, u"TProductsOrdersFrm"_s}) {
            SCOPED_TRACE(u"%1 in language %2"_s.arg(className).arg(language).toStdString());
            ScriptedQuestions questions;
            ASSERT_TRUE(ScreenRegistry::instance().has(className));
            auto* frm = qobject_cast<TTVBasicFrm*>(ScreenRegistry::instance().single(className, *data().Conn1));
            ASSERT_NE(frm, nullptr);
            frm->resize(1250, 620);
            frm->show();
            QTest::qWait(20);
            EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
            // The catalogue shows each department that has rules of its own.
            const std::vector<int> departments = className == u"TProductsFrm"_s ? std::vector{1, 2, 4, 7} : std::vector{0};
            for (const int department : departments) {
                if (department != 0) {
                    ProductsFrm->cmbDepartments()->setKeyValue(department);
                }
                QTest::qWait(20);
                if (!shots.isEmpty())
                    frm->grab().save(u"%1/%2-%3-%4.png"_s.arg(shots, className).arg(language).arg(department));
            }
            frm->close();
            EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}
