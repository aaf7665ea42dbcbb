// The vegetables spray order of the editor's entry: its title, hours and first harvest date, the
// operators in the workers list's order and the manager, the grower and the materials in the
// printing language.
#include "sprayordersfixture.h"

#include "framework/db/dberror.h"
#include "framework/utils/procwrappers.h"

namespace {
class VegetablesOrderTest : public SprayOrdersTest {
protected:
    // The order of the entry as the editor prints it in `lang`.
    std::unique_ptr<TSprayCmdRFrm> order(int lang, int instruction)
    {
        auto form = std::make_unique<TSprayCmdRFrm>(data(), editor());
        form->PrintLang = lang;
        form->InstructionNo = instruction;
        form->lblFields->caption = GetFieldsDescFromFieldCodes(*data().Conn1, lang, editor().FieldCodes);
        if (lang == 2) {
            editor().FillEnglishPestNames();
            form->ChemicalName->fieldName = u"LeEngName"_s;
            form->Reason->fieldName = u"LuEngPests"_s;
        }
        return form;
    }
};
} // namespace

TEST_F(VegetablesOrderTest, TheTitleHoursAndFirstHarvestAndThePeopleOfTheEntry)
{
    enterSpray({3, 14, 7});
    editor().edtDate()->setDate(QDate(2024, 5, 1));
    const auto english = order(2, 1234);
    const QString page = pdfText(english->QR1);
    const TPageReport& report = english->QR1;
    EXPECT_EQ(captionOf(report, u"lblHeader"_s), u"Spray instruction 1234  for date 01/05/24"_s);
    EXPECT_EQ(captionOf(report, u"lblFirstPickDate"_s),
              u"First permited harvest date (for this application): 15/05/24 08:30"_s);
    EXPECT_EQ(captionOf(report, u"lblTime"_s), u"Planned Execution hours 06:00 - 08:30"_s);
    // Chosen 7 then 3, listed as the workers list has them.
    EXPECT_EQ(captionOf(report, u"lblWorkers"_s), u"Somchai, Fatma Hassan"_s);
    EXPECT_EQ(captionOf(report, u"lblManager"_s), u"Moshe Cohen"_s);
    EXPECT_EQ(captionOf(report, u"lblSprayMethod"_s), u"Air-blast sprayer"_s);
    EXPECT_EQ(captionOf(report, u"lblTotDunams"_s), u"2.5"_s);
    EXPECT_EQ(report.direction, Qt::LeftToRight);
    for (const QString& words : {u"Spray instruction 1234 for date 01/05/24"_s, u"Operators:Somchai, Fatma Hassan"_s,
                                 u"Manager:Moshe Cohen"_s, u"Aphids, Tobacco whitefly"_s, u"Abamectin 1.8% EC"_s})
        EXPECT_TRUE(page.contains(compact(words))) << qPrintable(words);

    // The same entry in Hebrew: the grower's name, the Hebrew material and its typed target.
    editor().edtInstractor()->setText(u"מדריך הגנת הצומח"_s);
    const auto hebrew = order(1, 1234);
    const QString hebrewPage = pdfText(hebrew->QR1);
    EXPECT_EQ(hebrew->QR1.direction, Qt::RightToLeft);
    EXPECT_EQ(captionOf(hebrew->QR1, u"lblName"_s), u"משק גדעון"_s);
    EXPECT_EQ(captionOf(hebrew->QR1, u"lblWorkers"_s), u"סומצ'אי, פאטמה חסן"_s);
    EXPECT_EQ(captionOf(hebrew->QR1, u"lblInstractor"_s), u"מדריך הגנת הצומח"_s);
    EXPECT_EQ(captionOf(hebrew->QR1, u"lblFirstPickDate"_s), u"תאריך קטיף מותר ראשון (ליישום זה): 15/05/24 08:30"_s);
    sprayRows().First();
    for (const QString& words : {sprayRows().FieldByName(u"LuName"_s).asString(), u"הוראת ריסוס"_s})
        EXPECT_TRUE(hebrewPage.contains(compact(words))) << qPrintable(words);
    EXPECT_FALSE(hebrewPage.contains(u"Abamectin"_s));
}

TEST_F(VegetablesOrderTest, TheFirstHarvestIsTheDateAndEndTimeAfterTheLongestWait)
{
    enterSpray({2.5, 0});
    struct Case {
        const char* name;
        QDate date;
        const char16_t* end;
        QDateTime first;
    };
    const Case cases[] = {
        {"two days and a half", QDate(2026, 5, 1), u"08:30", QDateTime(QDate(2026, 5, 3), QTime(20, 30))},
        {"over the month's end", QDate(2026, 5, 30), u"23:00", QDateTime(QDate(2026, 6, 2), QTime(11, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor().edtDate()->setDate(c.date);
        editor().edtEndTime()->setText(QString::fromUtf16(c.end));
        EXPECT_EQ(editor().FirstHarvestDate(), c.first);
    }
    // Waiting days that pass the calendar give no date to print.
    sprayRows().First();
    sprayRows().Edit();
    sprayRows().FieldByName(u"WaitingDays"_s).setValue(1e12);
    sprayRows().Post();
    EXPECT_THROW(editor().FirstHarvestDate(), TDbError);
}
