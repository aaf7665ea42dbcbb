// The groves spray order: the local procedures that split a spray's water into tanks and each
// material's amount over them, read for the caller's account only; and the printed order, whose
// tank tables, calibration, plots line and dunam title follow the spray, the settings and the
// printing language.
#include "sprayordersfixture.h"

#include "framework/db/dberror.h"

namespace {
// Covers the order at two levels. part calls SP_SprayCommand1 directly, so the figures, names and
// account limits of its four parts can be checked field by field; printed builds the whole form
// and returns its text, so the tests can see which sections appear. The form takes its spray from
// the editor, so holdSpray has to come before it is built, and print settings must be stored by
// then too.
class GrovesOrderTest : public SprayOrdersTest {
protected:
    // The part @PQryType of the spray, read as the order reads it.
    std::unique_ptr<TTvADOStoredProc> part(int fk, int type, int lang = 2, int user = kUser)
    {
        auto rows = std::make_unique<TTvADOStoredProc>(*data().Conn1, u"SP_SprayCommand1;1"_s);
        rows->addParam(u"@PUser"_s, ftInteger, pdInput, user);
        rows->addParam(u"@PFK"_s, ftInteger, pdInput, fk);
        rows->addParam(u"@PSerial"_s, ftInteger, pdInput, 0);
        rows->addParam(u"@PQryType"_s, ftInteger, pdInput, type);
        rows->addParam(u"@PLang"_s, ftInteger, pdInput, lang);
        rows->setConnection(data().Conn1);
        rows->Open();
        return rows;
    }
    // The order of the spray, laid out and read back.
    QString printed(int fk)
    {
        holdSpray(fk);
        auto order = std::make_unique<TSprayCmd1RFrm>(data(), editor());
        return pdfText(order->QR1);
    }
    // Expected words go through compact before the search, so the spaces written in the cases need
    // not match the page's layout.
    static QString text(const char16_t* words) { return compact(QString::fromUtf16(words)); }
};
} // namespace

TEST_F(GrovesOrderTest, TheWaterIsSplitIntoWholeTanksAndALastOneWithEachMaterialInProportion)
{
    struct Case {
        const char* name;
        double water, volume;
        int fullTanks;
        double lastLiters;
    };
    // Full tanks are the whole part of water over volume and the last tank takes the rest: 1050
    // over 400 gives 2 tanks and 250 litres. The 400.5 case guards the decimals: 801 is exactly
    // two such tanks, while a volume cut to 400 would leave 1 litre over.
    const Case cases[] = {
        {"two tanks and a part", 1050, 400, 2, 250}, {"whole tanks only", 800, 400, 2, 0},
        {"less than a tank", 50, 400, 0, 50},        {"a tank with decimals", 801, 400.5, 2, 0},
        {"no water", 0, 400, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fk = addSpray(c.water, c.volume);
        const auto header = part(fk, 1);
        ASSERT_EQ(header->RecordCount(), 1);
        EXPECT_EQ(header->FieldByName(u"SprayersAmount"_s).asInteger(), c.fullTanks);
        EXPECT_NEAR(header->FieldByName(u"LastSprayerLiter"_s).asFloat(), c.lastLiters, 1e-9);
        // 105 g of material 1 and 21 of material 5 in all the water.
        const auto full = part(fk, 2);
        const auto last = part(fk, 3);
        ASSERT_EQ(full->RecordCount(), 2);
        ASSERT_EQ(last->RecordCount(), 2);
        // Each material is spread in proportion to the water. With no water the share is set to 0,
        // which avoids dividing by zero and expects amounts of 0.
        const double share = c.water > 0 ? 1 / c.water : 0;
        // For 1050 litres in tanks of 400, material 1 has 105 x 400 / 1050 = 40 in a full tank and
        // 105 x 250 / 1050 = 25 in the last; two full tanks and the last add up to 105 again.
        // Material 5 gives 8, 8 and 5, which is 21.
        for (auto [row, amount] : {std::pair{1, 105.0}, {2, 21.0}}) {
            // Both parts are moved to the same row number, which relies on them listing the
            // materials in the same order.
            full->setRecNo(row);
            last->setRecNo(row);
            EXPECT_NEAR(full->FieldByName(u"MetirialAmountPerSprayer"_s).asFloat(), amount * c.volume * share, 1e-9);
            EXPECT_DOUBLE_EQ(full->FieldByName(u"SprayerVolume"_s).asFloat(), c.volume);
            EXPECT_NEAR(last->FieldByName(u"MetirialAmountPerLastSprayer"_s).asFloat(), amount * c.lastLiters * share,
                        1e-9);
        }
    }
}

TEST_F(GrovesOrderTest, TheHeaderAndTheMaterialsListSpeakThePrintingLanguage)
{
    const int fk = addSpray(1050, 400);
    // One spray is read in both languages, 1 for Hebrew and 2 for English, so a difference between
    // the two reads can come only from the language passed.
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        const bool english = lang == 2;
        const auto header = part(fk, 1, lang);
        ASSERT_EQ(header->RecordCount(), 1);
        EXPECT_EQ(header->FieldByName(u"LuWorkers"_s).asString(),
                  english ? u"Somchai, Fatma Hassan"_s : u"סומצ'אי, פאטמה חסן"_s);
        EXPECT_EQ(header->FieldByName(u"LuManager"_s).asString(), english ? u"Moshe Cohen"_s : u"משה כהן"_s);
        EXPECT_EQ(header->FieldByName(u"LuInstructor"_s).asString(),
                  english ? u"Plant protection adviser"_s : u"מדריך הגנת הצומח"_s);
        // The sprayer's name is expected in Hebrew under both languages, unlike the names of the
        // people above.
        EXPECT_EQ(header->FieldByName(u"LuSprayer"_s).asString(), u"מרסס מפוח 2000 ליטר"_s);
        // The demo sprayer's calibration of the season, before the spray.
        EXPECT_EQ(header->FieldByName(u"LastCalibration"_s).asDateTime().date(), QDate(2026, 1, 12));
        EXPECT_EQ(header->FieldByName(u"FieldsDesc"_s).asString(), u"1"_s);
        // 1050 litres at 420 a dunam means 2.5 dunams, and the 105 and 42 of the first material
        // below give the same 2.5.
        EXPECT_DOUBLE_EQ(header->FieldByName(u"AmountPerDunam"_s).asFloat(), 420);   // litres a dunam
        EXPECT_EQ(header->FieldByName(u"BeginTime"_s).asDateTime().time(), QTime(6, 0));
        EXPECT_EQ(header->FieldByName(u"EndTime"_s).asDateTime().time(), QTime(8, 30));

        const auto list = part(fk, 4, lang);
        ASSERT_EQ(list->RecordCount(), 2);
        list->First();
        EXPECT_EQ(list->FieldByName(u"LuSprayMatirial"_s).asString(),
                  english ? u"Abamectin 1.8% EC"_s : u"אבמקטין 1.8%"_s);
        EXPECT_EQ(list->FieldByName(u"GenericName"_s).asString(), u"abamectin"_s);
        EXPECT_DOUBLE_EQ(list->FieldByName(u"AmountPerDunam"_s).asFloat(), 42);
        EXPECT_DOUBLE_EQ(list->FieldByName(u"MetirialAmount"_s).asFloat(), 105);
        // 105 g in 1050 litres is 0.1 g a litre; with a litre taken as 1000 g that is 0.01
        // percent.
        EXPECT_DOUBLE_EQ(list->FieldByName(u"MetirialPercentage"_s).asFloat(), 0.01);
        // The pests chosen for the material; a material without any keeps what was typed.
        EXPECT_EQ(list->FieldByName(u"LuPestsList"_s).asString(),
                  english ? u"Aphids, Tobacco whitefly"_s : u"כנימות עלה, כנימת עש הטבק"_s);
        list->Next();
        // Typed text has no translation, so the same Hebrew word is expected in the English list.
        EXPECT_EQ(list->FieldByName(u"LuPestsList"_s).asString(), u"תריפס"_s);
    }
}

TEST_F(GrovesOrderTest, AnotherAccountsSprayAndPlotsAreNotRead)
{
    admin(u"VornLocal_CreateAccount;1"_s, [](TTvADOStoredProc& p) {
        p.addParam(u"@PUser"_s, ftInteger, pdInput, 6);
        p.addParam(u"@PId"_s, ftString, pdInput, u"neighbour"_s, 50);
        p.addParam(u"@PPass"_s, ftString, pdInput, u"n3ighbour"_s, 50);
        p.addParam(u"@PName"_s, ftString, pdInput, u"משק שכן"_s, 100);
    });
    sql(u"INSERT INTO Seasons (UserCode, Code, Name) VALUES (6, 2026, '2026')"_s);
    sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, Dunams) VALUES (6, 2026, '77', 3)"_s);
    // The plot's code is read back after the insert, because the plots list further down needs a
    // real code that belongs to the other account.
    const int foreignPlot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 6"_s).toInt();
    sql(u"INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate, TotWater) "
        "VALUES (6, 900, 2, 5, '2026-05-01 00:00:00', 100)"_s);
    sql(u"INSERT INTO ActivitySprayMetirials (UserCode, FK, Pos, SprayMetirialCode, Amount) VALUES (6, 900, 1, 1, 5)"_s);
    for (int type = 1; type <= 4; ++type) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(part(900, type)->IsEmpty());
        // The same part read as user 6 finds its row, which proves that the empty result above
        // comes from the account and not from a spray that lacks data.
        EXPECT_EQ(part(900, type, 2, 6)->RecordCount(), 1);
    }

    // The plots of the list that are the caller's, in the list's order, each once.
    const int first = plotCode(u"3"_s), second = plotCode(u"1"_s);
    TTvADOStoredProc plots(*data().Conn1, u"SprayCommand_FieldsList;1"_s);
    plots.addParam(u"@Lang"_s, ftInteger, pdInput, 2);
    plots.addParam(u"@UserCode"_s, ftInteger, pdInput, kUser);
    // The list repeats the first plot, then adds the other account's plot and an x that is no
    // code. Two rows are expected: the repeat, the foreign plot and the x are all left out without
    // an error.
    plots.addParam(u"@FieldsCodesStr"_s, ftString, pdInput,
                   u"%1,%2,%1,%3,x"_s.arg(first).arg(second).arg(foreignPlot), 4000);
    plots.setConnection(data().Conn1);
    plots.Open();
    QStringList rows;
    for (plots.First(); !plots.Eof(); plots.Next())
        rows << plots.FieldByName(u"FieldNo"_s).asString() + u' ' + plots.FieldByName(u"LuType"_s).asString() + u' '
                    + plots.FieldByName(u"Dunams"_s).asString() + u' '
                    + (plots.FieldByName(u"Done"_s).asBoolean() ? u"done"_s : u"open"_s);
    EXPECT_EQ(rows, (QStringList{u"3 Valencia 8 open"_s, u"1 Cherry tomato 2.5 open"_s}));
}

TEST_F(GrovesOrderTest, ItsPartsAreReadInOrderForTheEditorsSprayAndPlots)
{
    const int fk = addSpray(1050, 400);
    holdSpray(fk);
    // Cleared after the spray is made and held, so that what is recorded from here on comes from
    // building the order.
    m_calls.clear();
    // Building the form is enough to read all its parts; nothing is laid out or printed in this
    // test.
    TSprayCmd1RFrm order(data(), editor());
    QStringList read;
    for (const DbCallRecord& call : m_calls) {
        if (call.procedure == u"SP_SprayCommand1;1"_s) {
            EXPECT_EQ(paramValue(call, u"@PFK"_s).toInt(), fk);
            // The serial comes from the editor here, whereas part passes 0.
            EXPECT_EQ(paramValue(call, u"@PSerial"_s).toInt(), editor().ActivitySerial);
            read << u"part %1"_s.arg(paramValue(call, u"@PQryType"_s).toInt());
        } else if (call.procedure == u"SprayCommand_FieldsList;1"_s) {
            EXPECT_EQ(paramValue(call, u"@FieldsCodesStr"_s).toString(), editor().FieldCodes);
            EXPECT_EQ(paramValue(call, u"@UserCode"_s).toInt(), kUser);
            read << u"plots"_s;
        }
    }
    // Calls to other procedures are passed over, so this fixes the order of these five reads
    // without forbidding lookups between them.
    EXPECT_EQ(read, (QStringList{u"part 1"_s, u"part 2"_s, u"part 3"_s, u"part 4"_s, u"plots"_s}));
    // Without a stored language the program's.
    EXPECT_EQ(order.PrintLang, 1);
    // The plots list is the last thing read, so its call shows that the chosen language reaches
    // the plots as well as the form.
    EXPECT_EQ(paramValue(m_calls.last(), u"@Lang"_s).toInt(), 1);
}

TEST_F(GrovesOrderTest, ThePrintedOrderFollowsTheTanksTheCalibrationAndTheSettings)
{
    // Sprayer 2 was never calibrated; sprayer 3's calibration has the day that stands for none.
    sql(u"INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, MaintGroupCode, Volume) VALUES "
        "(5, 2, 'Back sprayer', 6, 400), (5, 3, 'Old sprayer', 6, 400)"_s);
    sql(u"INSERT INTO DiaryMaintD (UserCode, UserSerial, MasterSerial, ADate, MaintTypeCode, Description) "
        "VALUES (5, 90, 3, '1900-01-01 00:00:00', 60, 'x')"_s);
    struct Case {
        const char* name;
        double water;
        int sprayer;
        const char16_t* hide;
        QString lang;
        std::vector<const char16_t*> printed, notPrinted;
    };
    // With tanks of 400, water of 50, 1050 and 800 gives a last tank only, both kinds, and full
    // tanks only, and a table with nothing to show must be missing. The setting 1 hides the plots
    // line, looked for as Fields: with its colon, while the table titled Fields list stays. In the
    // third language the dunam title is Hebrew and the English headings are gone.
    const Case cases[] = {
        {"a last tank only, never calibrated, no plots line", 50, 2, u"1", u"2"_s,
         {u"Last Sprayer", u"Water amount (lt):50", u"Fields list & execution confirmation", u"Cherry tomato",
          u"Dunams", u"Spray Instruction", u"Follow safety instructions on lable"},
         {u"Full Sprayers", u"Lsat calibration", u"Fields:", u"דונם"}},
        {"full tanks and a last one, calibrated", 1050, 1, u"0", u"2"_s,
         {u"Full Sprayers", u"Full sprayers amount:2", u"Last Sprayer", u"Lsat calibration:12/01/2026)", u"Fields:1",
          u"Aphids, Tobacco whitefly", u"Abamectin 1.8% EC"},
         {}},
        {"whole tanks only, calibrated on the day of none", 800, 3, u"", u"2"_s,
         {u"Full Sprayers", u"Fields:"}, {u"Last Sprayer", u"Lsat calibration", u"01/01/1900"}},
        {"the third language", 50, 2, u"", u"3"_s, {u"דונם"}, {u"Dunams", u"Last Sprayer"}},
        {"Hebrew", 1050, 1, u"1", u"1"_s, {u"דונם", u"מרססיםמלאים", u"12/01/2026"}, {u"Dunams", u"חלקות:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting and the print settings outlive a case, so each case writes its own, and does
        // so before the order is built.
        RegWriteString(RegRoot::CurrentUser, ActivityPickers::UserOptionsKey(kUser), u"HideFieldsListInSprayCmd1R"_s,
                       QString::fromUtf16(c.hide));
        setPrintSettings(c.lang, u"1"_s);
        // A new spray is made for each case, with the tank volume held at 400 so that the water
        // alone decides which tanks appear.
        const QString order = printed(addSpray(c.water, 400, c.sprayer));
        for (const char16_t* words : c.printed)
            EXPECT_TRUE(order.contains(text(words))) << qPrintable(QString::fromUtf16(words));
        // The absent words matter as much as the printed ones: they catch an empty tank table, a
        // calibration of 1900 or a heading in the wrong language.
        for (const char16_t* words : c.notPrinted)
            EXPECT_FALSE(order.contains(text(words))) << qPrintable(QString::fromUtf16(words));
    }
}

TEST_F(GrovesOrderTest, APrintingLanguageThatIsNoNumberMakesNoOrder)
{
    const int fk = addSpray(1050, 400);
    holdSpray(fk);
    // The language is stored as a word where the other tests store a number such as 2.
    setPrintSettings(u"English"_s, u"1"_s);
    m_calls.clear();
    // The error leaves the constructor itself, so no form object comes into being.
    EXPECT_THROW(TSprayCmd1RFrm(data(), editor()), TDbError);
    // The global pointer must stay null after the failure, or later code could reach a form that
    // was never finished.
    EXPECT_EQ(SprayCmd1RFrm, nullptr);
    // No part of the spray was read, so the language is settled before the first call to the
    // database procedure.
    EXPECT_EQ(calls(u"SP_SprayCommand1;1"_s), 0);
}
