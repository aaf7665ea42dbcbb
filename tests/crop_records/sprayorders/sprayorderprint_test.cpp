// Printing a spray order from the activity editor: the print button saves the entry first (after
// asking, when it is new) and previews the order of the user's settings; the spray saved by the
// confirm prints without a second save and keeps its pests; the settings dialog stores the layout
// and the language.
#include "sprayordersfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {
class SprayOrderPrintTest : public SprayOrdersTest {
protected:
    int sprays() { return scalar(u"SELECT count(*) FROM Activities WHERE UserCode = 5 AND Source = 2"_s).toInt(); }
};
} // namespace

TEST_F(SprayOrderPrintTest, PrintingANewSprayAsksSavesItOnceAndPreviewsTheOrderOfTheSettings)
{
    enterSpray();
    int previews = 0;
    countPreviews(previews);

    // Declined: nothing is saved and nothing printed.
    m_questions.answer(mrCancel);
    editor().PrintBtn()->click();
    ASSERT_EQ(askedText(2122), 1);
    EXPECT_EQ(calls(u"SP18iD_DiarySpray;1"_s), 0);
    EXPECT_EQ(sprays(), 0);
    EXPECT_EQ(previews, 0);

    // A save that is refused prints nothing either.
    const QString method = editor().edtSprayMethod()->text();
    editor().edtSprayMethod()->clear();
    m_questions.answer(mrOk);
    editor().PrintBtn()->click();
    ASSERT_EQ(m_questions.errors.size(), 1);
    EXPECT_EQ(m_questions.errors.first(), LangText(915));
    EXPECT_EQ(sprays(), 0);
    EXPECT_EQ(previews, 0);

    // Without settings: saved once, then the vegetables order in Hebrew, freed after its preview.
    editor().edtSprayMethod()->setText(method);
    m_questions.answer(mrOk);
    QString page;
    int lang = 0;
    m_questions.dialogHandler = [&](QDialog&) {
        ++previews;
        EXPECT_EQ(SprayCmd1RFrm, nullptr);
        if (SprayCmdRFrm) {
            lang = SprayCmdRFrm->PrintLang;
            EXPECT_EQ(SprayCmdRFrm->InstructionNo, editor().ActivityFK);
            page = pdfText(SprayCmdRFrm->QR1);
        }
        return int(QDialog::Rejected);
    };
    editor().PrintBtn()->click();
    ASSERT_TRUE(m_questions.errors.size() == 1) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_EQ(askedText(2122), 3);
    EXPECT_EQ(calls(u"SP18iD_DiarySpray;1"_s), 1);
    EXPECT_EQ(sprays(), 1);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(lang, 1);
    EXPECT_TRUE(page.contains(compact(u"הוראת ריסוס"_s)));
    EXPECT_EQ(SprayCmdRFrm, nullptr);

    // The entry now stands for the saved spray: printing again saves it as a revision, unasked,
    // and the revision keeps the spray's pests.
    const int fk = editor().ActivityFK;
    const auto pests = [&] {
        return scalar(u"SELECT count(*) FROM ActivitySprayPests WHERE UserCode = 5 AND FK = %1"_s.arg(fk)).toInt();
    };
    const int stored = pests();
    EXPECT_GT(stored, 0);
    editor().PrintBtn()->click();
    EXPECT_EQ(askedText(2122), 3);
    EXPECT_EQ(calls(u"SP18uD_DiarySpray;1"_s), 1);
    EXPECT_EQ(sprays(), 1);
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(pests(), stored);
}

TEST_F(SprayOrderPrintTest, ASprayPrintedAfterItsSaveKeepsItsPestsAndItsEnglishOrderListsThem)
{
    for (const QString& layout : {u"0"_s, u"1"_s}) {
        SCOPED_TRACE(layout.toStdString());
        setPrintSettings(u"2"_s, layout);
        enterSpray();
        const int inserts = calls(u"SP18iD_DiarySpray;1"_s);
        const int asked = askedText(912);
        QString page;
        readPreview(page);
        m_questions.answer(mrYes);
        editor().btnCommit()->click();
        ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        EXPECT_EQ(askedText(912), asked + 1);
        EXPECT_EQ(askedText(2122), 0);
        // Saved once: the print sent no second write over the pests.
        EXPECT_EQ(calls(u"SP18iD_DiarySpray;1"_s), inserts + 1);
        EXPECT_EQ(calls(u"SP18uD_DiarySpray;1"_s), 0);
        const int fk = scalar(u"SELECT max(FK) FROM Activities WHERE UserCode = 5"_s).toInt();
        EXPECT_EQ(scalar(u"SELECT group_concat(PestCode) FROM ActivitySprayPests WHERE UserCode = 5 AND FK = %1"_s.arg(fk))
                      .toString(),
                  u"1,2"_s);
        EXPECT_TRUE(page.contains(compact(u"Aphids, Tobacco whitefly"_s))) << qPrintable(page);
        // Gone once printed, with the order.
        EXPECT_TRUE(editor().PestsPerSprayMetirialQry().IsEmpty());
        EXPECT_EQ(SprayCmdRFrm, nullptr);
        EXPECT_EQ(SprayCmd1RFrm, nullptr);
    }

    // Declining the print leaves the order unprinted; the pairs of a spray entered again stay.
    control<QCheckBox>(u"cbDontClean"_s)->setChecked(true);
    enterSpray();
    int previews = 0;
    countPreviews(previews);
    m_questions.answer(mrNo);
    editor().btnCommit()->click();
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(editor().PestsPerSprayMetirialQry().RecordCount(), 2);
}

TEST_F(SprayOrderPrintTest, TheSettingsOfferGrovesFirstAndAnEnglishUserAlwaysPrintsInEnglish)
{
    struct Case {
        const char* name;
        int lang;
        QString storedLang, storedType;
        int chooseLang;   // the language the user picks, -1 for none
        int result;
        int shownType, shownLang;
        bool offersLang;
        QString lang2, type2;   // what is stored after
    };
    const Case cases[] = {
        {"nothing stored, confirmed", 1, {}, {}, -1, mrOk, 1, 0, true, u"1"_s, u"1"_s},
        {"stored English vegetables, cancelled", 1, u"2"_s, u"0"_s, -1, mrCancel, 0, 1, true, u"2"_s, u"0"_s},
        {"a layout the dialog lacks", 1, u"1"_s, u"7"_s, -1, mrOk, 1, 0, true, u"1"_s, u"1"_s},
        {"an English user", 2, u"1"_s, {}, 0, mrOk, 1, 0, false, u"2"_s, u"1"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lang = c.lang;
        setPrintSettings(c.storedLang, c.storedType);
        QStringList types;
        int shownType = -1, shownLang = -1;
        bool offersLang = false;
        m_questions.dialogHandler = [&](QDialog&) {
            for (int i = 0; i < RangeFrm->CMBOpType()->count(); ++i)
                types << RangeFrm->CMBOpType()->itemText(i);
            shownType = RangeFrm->CMBOpType()->currentIndex();
            shownLang = RangeFrm->cmbLang()->currentIndex();
            offersLang = RangeFrm->Kinds.contains(TRangeKind::ReportLang);
            if (c.chooseLang >= 0)
                RangeFrm->cmbLang()->setCurrentIndex(c.chooseLang);
            return c.result;
        };
        editor().SprayCmdPropertiesbtn()->click();
        EXPECT_EQ(types, (QStringList{LangText(2120), LangText(2121)}));
        EXPECT_EQ(shownType, c.shownType);
        EXPECT_EQ(shownLang, c.shownLang);
        EXPECT_EQ(offersLang, c.offersLang);
        EXPECT_EQ(printSetting(u"SprayCmdLang"_s), c.lang2);
        EXPECT_EQ(printSetting(u"SprayCmdType"_s), c.type2);
    }
}
