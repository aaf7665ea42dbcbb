// Each staff and finance screen opens from its command in Hebrew and in English on the demo
// account without an error; with VORN_SHOT_DIR set, each page is saved as a picture there.
#include "financefixture.h"

#include "support/testseams.h"

#include <QDir>
#include <QTabWidget>
#include <QTest>

// The screens are opened one after another in the same process, so each must be gone before its
// turn comes again in the second language.
TEST_F(FinanceTest, EveryScreenOpensInEachLanguage)
{
    const QString shots = qEnvironmentVariable("VORN_SHOT_DIR");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    const QString screens[] = {u"TClientsFrm"_s, u"TSuppliersFrm"_s, u"TInvoiceSubjectsFrm"_s,
                               u"TBudgetClausesPerUserFrm"_s, u"TBankAccountFrm"_s, u"TBankDiaryFrm"_s};
    for (const int language : {1, 2}) {
        // Language, text direction flag and Qt's layout direction are set together before a screen
        // is created; only language 1 runs right to left.
        Lang = language;
        IsRightToLeft = language == 1;
        QApplication::setLayoutDirection(language == 1 ? Qt::RightToLeft : Qt::LeftToRight);
        for (const QString& className : screens) {
            SCOPED_TRACE(u"%1 in language %2"_s.arg(className).arg(language).toStdString());
            // Fresh for each screen, so an error is reported under the screen that caused it.
            ScriptedQuestions questions;
            ASSERT_TRUE(ScreenRegistry::instance().has(className));
            auto* frm = qobject_cast<TTVBasicFrm*>(ScreenRegistry::instance().single(className, *data().Conn1));
            ASSERT_NE(frm, nullptr);
            frm->show();
            // Lets the event loop run for a moment, so errors raised while showing and painting
            // are caught too.
            QTest::qWait(20);
            EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
            auto* pages = frm->findChild<QTabWidget*>(u"Pages"_s);
            // Only the clients screen is walked page by page; the others get one pass.
            const int pageCount = className == u"TClientsFrm"_s ? pages->count() : 1;
            for (int page = 0; page < pageCount; ++page) {
                pages->setCurrentIndex(page);
                // The third page's entry step is called directly here, before its picture is
                // taken.
                if (page == 2 && ClientsFrm)
                    ClientsFrm->Page3Enter();
                QTest::qWait(20);
                if (!shots.isEmpty())
                    frm->grab().save(u"%1/%2-%3-%4.png"_s.arg(shots, className).arg(language).arg(page + 1));
            }
            frm->close();
            EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
            // Deferred deletions are carried out now, so the next opening does not meet the closed
            // screen.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}
