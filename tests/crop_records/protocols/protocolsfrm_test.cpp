// The protocols list from the main window and from the materials screen, its refused delete,
// and the copy of materials between protocols in both its modes.
#include "protocolsfixture.h"

#include "framework/texts/langstrings.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Drives the protocols list, its delete and the copy dialog through the real screens, then checks
// the outcome in the recorded procedure calls and in the database itself. ProtocolsTest supplies
// the demo protocols, while `stored` and `olderProtocol` query the tables directly, so a stale
// grid can't stand in for a stored row. A handler given to onModal runs inside the click that
// opens the dialog, so its captured results can be read once the click returns. Closed screens are
// only queued for deletion, so freeClosedScreens has to run before a screen is expected to be
// gone.
class ProtocolsListTest : public ProtocolsTest {
protected:
    // The rows of a protocol of the newer system against a pest, by material code.
    QString stored(int protocol, int pest)
    {
        // The inner ORDER BY 1 sorts by material code before the codes are joined, so a result
        // such as "1,5,10,20,25" can be compared as one text. When no row matches, group_concat
        // gives NULL, which toString turns into an empty string.
        return scalar(u"SELECT group_concat(SprayMetirialCode) FROM (SELECT SprayMetirialCode FROM "
                      "SprayMetirialsByProtocolNew WHERE MasterSerial = %1 AND PestCode = %2 ORDER BY 1)"_s
                          .arg(protocol)
                          .arg(pest))
            .toString();
    }
    int olderProtocol()
    {
        // Takes the first row, which is enough while the account has a single protocol under
        // MarketerCode 0; its newer protocols are stored under -999.
        return scalar(u"SELECT Code FROM MenagmentSystems WHERE UserCode = 5 AND MarketerCode = 0"_s).toInt();
    }
    // The tests don't return to an event loop here, so the pending deleteLater calls have to be
    // delivered by hand; the null receiver means those of every object.
    static void freeClosedScreens() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(ProtocolsListTest, AProtocolIsInsertedWithItsListsMarketerCodeAndListedInTheMaterialsPickerAtOnce)
{
    auto& older = open<TProtocolsFrm>(u"TProtocolsFrm"_s, {{u"MarketerCode"_s, 0}});
    TTvADODataSet& list = *older.DS1();
    ASSERT_EQ(&list, data().ProtocolsQry);
    list.Append();
    list.FieldByName(u"Name"_s).setValue(u"פרוטוקול ישן נוסף"_s);
    list.Post();
    EXPECT_EQ(paramValue(lastCall(u"SP72i_MenagmentSysemsPerUser;1"_s), u"@PMarketer"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT MarketerCode FROM MenagmentSystems WHERE Name = 'פרוטוקול ישן נוסף'"_s).toInt(), 0);
    older.close();
    // Without this ProtocolsFrm would still point to the closed list when the materials screen
    // opens the same class for MarketerCode -999.
    freeClosedScreens();
    ASSERT_EQ(ProtocolsFrm, nullptr);

    auto& materials = openMaterials();
    bool listedAtOnce = false;
    onModal<TProtocolsFrm>([&](TProtocolsFrm& own) {
        TTvADODataSet& rows = *own.DS1();
        rows.Append();
        rows.FieldByName(u"Name"_s).setValue(u"פרוטוקול פלפל"_s);
        rows.Post();
        // Read after Post but before the list closes, so it shows that the picker behind the
        // dialog was refreshed by the insert and not by the closing.
        listedAtOnce = materials.cmbProtocol()->findText(u"פרוטוקול פלפל"_s) >= 0;
        return int(mrOk);
    });
    materials.btnNewProtocol()->click();
    ASSERT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    EXPECT_EQ(paramValue(lastCall(u"SP72i_MenagmentSysemsPerUser;1"_s), u"@PMarketer"_s).toInt(), -999);
    EXPECT_TRUE(listedAtOnce);
    // The screen stays on the protocol it showed.
    EXPECT_EQ(materials.cmbProtocol()->keyValue().toInt(), tomatoes);
    EXPECT_EQ(materials.SprayMetirialsByProtocolQry().RecordCount(), 10);
}

TEST_F(ProtocolsListTest, ARefusedDeleteKeepsItsRowAndSaysWhy)
{
    auto& frm = open<TProtocolsFrm>(u"TProtocolsFrm"_s, {{u"MarketerCode"_s, 0}});
    TTvADODataSet& list = *frm.DS1();
    ASSERT_EQ(list.RecordCount(), 1);
    // The confirmation is answered yes in advance, so the row survives because of the refusal and
    // not because the user backed out.
    questions.answer(mrYes);
    frm.dbGrid1()->setFocus();
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(questions.errors, QStringList{u"בפרוטוקול עדיין רשומים חומרי ריסוס (5), יש להסיר אותם תחילה"_s});
    EXPECT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(list.FieldByName(u"Name"_s).asString(), u"פרוטוקול מקומי - ירקות"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM MenagmentSystems WHERE UserCode = 5 AND MarketerCode = 0"_s).toInt(), 1);
}

TEST_F(ProtocolsListTest, TheCopyDialogSendsItsPickersEmptyAsNullAndTheScreenReadsItsProtocolAgain)
{
    struct Case {
        const char* name;
        bool fromOlder;
        int screenPest;   // the materials screen's filter, kept over the copy
        QVariant sourcePest;
        QVariant destPest;
        const char* procedure;
        const char* copied;   // the destination's materials against the screen's pest
    };
    // With no destination pest, the materials of source pest 5 arrive against pest 5 again: "5,7".
    // The older protocol is copied without a source pest, so its five materials all go against the
    // chosen pest 17.
    const Case cases[] = {
        {"between own protocols", false, 5, 5, QVariant(), "SP96_CopyBetweenSprayProtocols;1", "5,7"},
        {"from an older protocol", true, 17, QVariant(), 17, "SP96_CopyBetweenSprayProtocolsOldToNew;1",
         "1,5,10,20,25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        questions.asked.clear();
        auto& materials = openMaterials();
        materials.cmbProtocol()->setKeyValue(cucumbers);
        materials.cmbPest()->setKeyValue(c.screenPest);
        // Holds in the second case too, because the first one filled the cucumbers only against
        // pest 5 and the filter is now 17.
        ASSERT_EQ(materials.SprayMetirialsByProtocolQry().RecordCount(), 0);
        bool sourcePestEnabled = true;
        onModal<TCopySprayProtocolNewFrm>([&](TCopySprayProtocolNewFrm& copy) {
            copy.cmbSourceProtocol()->setKeyValue(c.fromOlder ? olderProtocol() : tomatoes);
            copy.cmbSourcePest()->setKeyValue(c.sourcePest);
            copy.cmbDestProtocol()->setKeyValue(cucumbers);
            copy.cmbDestPest()->setKeyValue(c.destPest);
            sourcePestEnabled = copy.cmbSourcePest()->isEnabled();
            copy.btnCommit()->click();
            return int(mrOk);
        });
        if (c.fromOlder)
            materials.btnCopyFromOld()->click();
        else
            Q_EMIT materials.sLabel5()->linkActivated(u"#"_s);
        ASSERT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
        EXPECT_EQ(sourcePestEnabled, !c.fromOlder);
        const DbCallRecord copy = lastCall(QString::fromLatin1(c.procedure));
        EXPECT_EQ(paramNames(copy), QStringList({u"@PLangCode"_s, u"@PSourceProtocol"_s, u"@PDestProtocol"_s,
                                                 u"@PSourcePest"_s, u"@PDestPest"_s, u"@PError"_s}));
        EXPECT_EQ(paramValue(copy, u"@PSourcePest"_s), c.sourcePest);
        EXPECT_EQ(paramValue(copy, u"@PDestPest"_s).isNull(), c.destPest.isNull());
        EXPECT_EQ(stored(cucumbers, c.screenPest), QString::fromLatin1(c.copied));
        // Commas plus one gives the number of materials: "5,7" makes 2 rows and "1,5,10,20,25"
        // makes 5.
        EXPECT_EQ(materials.SprayMetirialsByProtocolQry().RecordCount(),
                  QString::fromLatin1(c.copied).count(u',') + 1);
        // Only the older protocol's copy tells which fields it could not bring.
        EXPECT_EQ(questions.asked.size(), c.fromOlder ? 1 : 0);
        if (c.fromOlder && !questions.asked.isEmpty()) {
            EXPECT_EQ(questions.asked[0].text, LangText(2528) + LangText(2529));
        }
        // The registry serves one screen per class, so this one has to go for the next case to
        // start on a newly opened screen.
        delete &materials;
        freeClosedScreens();
    }
}

TEST_F(ProtocolsListTest, TheCopyRefusesWhatItCannotDoAndTheDialogStillCloses)
{
    auto& materials = openMaterials();
    int shown = 0;
    onModal<TCopySprayProtocolNewFrm>([&](TCopySprayProtocolNewFrm& copy) {
        ++shown;
        // Only the destination is chosen; the source picker stays empty and is expected as a null
        // parameter below.
        copy.cmbDestProtocol()->setKeyValue(cucumbers);
        copy.btnCommit()->click();
        return int(mrOk);
    });
    Q_EMIT materials.sLabel5()->linkActivated(u"#"_s);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(questions.errors, QStringList{u"יש לבחור פרוטוקול מקור ופרוטוקול יעד"_s});
    EXPECT_TRUE(paramValue(lastCall(u"SP96_CopyBetweenSprayProtocols;1"_s), u"@PSourceProtocol"_s).isNull());
    EXPECT_EQ(stored(cucumbers, 5), QString());
}
