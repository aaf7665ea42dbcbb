// Pictures of the diaries in Hebrew and English, written when VORN_LOOK_DIR names a folder: the
// work diary with a day's instructions in their colours, the grouped spray diary and the rest.
#include "diariesfixture.h"

#include "framework/forms/groupinggrid.h"

#include <QDir>
#include <QTest>
#include <QTreeView>

namespace {
// Opens each diary window once in Hebrew and once in English, and saves a PNG of it under a screen
// name with a he or en suffix. A window is closed before the next one opens. The only check is
// that no error message was raised on the way.
class DiariesLookTest : public DiariesTest {};
} // namespace

TEST_F(DiariesLookTest, PicturesOfEveryDiary)
{
    const QString folder = qEnvironmentVariable("VORN_LOOK_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "VORN_LOOK_DIR names no folder";
    QDir().mkpath(folder);
    for (int lang : {1, 2}) {
        setLanguage(lang);
        const QString suffix = lang == 1 ? u"he"_s : u"en"_s;
        const auto shoot = [&](QWidget& w, const QString& name) {
            // Runs the event loop for a moment, so that pending layout and paint events are
            // handled before the grab.
            QTest::qWait(50);
            w.grab().save(folder + u"/%1-%2.png"_s.arg(name, suffix));
        };
        auto& work = open<TDiaryWorkFrm>(u"TDiaryWorkFrm"_s);
        shoot(work, u"work-diary"_s);
        work.close();
        // Delivers any deletion that closing has queued, which a plain return to this code would
        // not do.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto& snap = open<TFieldActivitySnapFrm>(u"TFieldActivitySnapFrm"_s);
        shoot(snap, u"plot-summary"_s);
        snap.close();
        auto& open_ = open<TSprayInstructionsFrm>(u"TSprayInstructionsFrm"_s);
        shoot(open_, u"open-sprays"_s);
        open_.close();
        auto& season = open<TDiaryViewFrm>(u"TDiaryViewFrm"_s);
        shoot(season, u"season-diary"_s);
        season.cxGrid1()->groupBy(u"FieldNo"_s);
        shoot(season, u"season-diary-grouped"_s);
        season.close();
        auto& sprays = open<TSprayViewFrm>(u"TSprayViewFrm"_s);
        sprays.resize(1250, 650);
        shoot(sprays, u"spray-diary"_s);
        // The day column is spelt Adate in the Hebrew run and ADate in the English one, so the key
        // follows the language.
        sprays.DGrid()->groupBy(lang == 1 ? u"Adate"_s : u"ADate"_s);
        shoot(sprays, u"spray-diary-grouped"_s);
        sprays.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(m_questions.errors, QList<QString>());
}
