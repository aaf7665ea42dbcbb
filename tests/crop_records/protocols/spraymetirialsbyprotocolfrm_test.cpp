// The materials of the grower's older protocols: adding materials within the list's length, and
// an edited row written through the data module's list.
#include "protocolsfixture.h"

#include "framework/pickers/selectfrm.h"
#include "framework/texts/langstrings.h"

#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Drives the older form's materials list in two ways: through the picker behind btnAdd, and
// through edits and deletes on the data module's SprayMetirialsByProtocolQry, which the tests read
// directly. Results are checked both in the recorded procedure calls and in row counts or the
// table itself. openOlder comes first, so that a protocol is chosen before any row is counted.
class OlderMaterialsTest : public ProtocolsTest {
protected:
    TSprayMetirialsByProtocolFrm& openOlder()
    {
        auto& frm = open<TSprayMetirialsByProtocolFrm>(u"TSprayMetirialsByProtocolFrm"_s);
        // The code is looked up by owner and marketer, so the tests do not depend on the number it
        // has in the test data.
        frm.cmbProtocol()->setKeyValue(scalar(u"SELECT Code FROM MenagmentSystems WHERE UserCode = 5 AND MarketerCode = 0"_s));
        return frm;
    }
};

TEST_F(OlderMaterialsTest, AddedMaterialsGoInOneListOfAtMost255Characters)
{
    // A hundred more materials in the catalogue: ticked together their codes run past 255.
    sql(u"WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1099) "
        "INSERT INTO SprayMetirials (Code, Name) SELECT i, 'תכשיר ' || i FROM n"_s);
    auto& frm = openOlder();
    TTvADODataSet& rows = *data().SprayMetirialsByProtocolQry;
    ASSERT_EQ(rows.RecordCount(), 5);
    struct Case {
        const char* name;
        std::function<bool(int code)> ticked;
        QString refusal;
        QString list;
    };
    // Codes 1000 to 1099 make 100 times 4 digits plus 99 commas, 499 characters, and the refusal
    // names both 499 and the limit of 255. The second case mixes an old code with a new one.
    const Case cases[] = {
        {"every new one", [](int code) { return code >= 1000; }, LangText(2549).arg(499).arg(255), {}},
        {"two", [](int code) { return code == 2 || code == 1050; }, {}, u"2,1050"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        questions.errors.clear();
        // The handler plays the user and must be in place before the click, because the picker is
        // opened and answered inside it. The code is the part of an item's text before the two
        // spaces.
        questions.dialogHandler = [&](QDialog&) {
            QListWidget& items = *SelectFrm->clb1();
            for (int i = 0; i < items.count(); ++i)
                SelectFrm->setChecked(i, c.ticked(items.item(i)->text().section(u"  "_s, 0, 0).toInt()));
            return int(mrOk);
        };
        const int before = rows.RecordCount();
        frm.btnAdd()->click();
        const QList<DbCallRecord> adds = callsOf(u"X207i_AddNewSprayMetirialToMenagmentSystem;1"_s);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(questions.errors, QStringList{c.refusal});
            // A list that is too long is refused as a whole: the add procedure is not called and
            // no part of the list goes in.
            EXPECT_TRUE(adds.isEmpty());
            EXPECT_EQ(rows.RecordCount(), before);
            continue;
        }
        ASSERT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
        // Both materials travel in one call, as one comma-separated list.
        ASSERT_EQ(adds.size(), 1);
        EXPECT_EQ(paramNames(adds[0]), QStringList({u"@PSystem"_s, u"@PList"_s}));
        EXPECT_EQ(paramValue(adds[0], u"@PList"_s).toString(), c.list);
        EXPECT_EQ(rows.RecordCount(), before + 2);
    }
}

TEST_F(OlderMaterialsTest, AnEditedRowIsWrittenAndADeleteNamesThePickersProtocol)
{
    auto& frm = openOlder();
    const int protocol = frm.cmbProtocol()->keyValue().toInt();
    TTvADODataSet& rows = *data().SprayMetirialsByProtocolQry;
    ASSERT_TRUE(rows.Locate(u"SprayMetirialCode"_s, 10));
    rows.Edit();
    rows.FieldByName(u"Pest"_s).setValue(u"כנימות עלה וכנימת עש הטבק"_s);
    rows.Post();
    EXPECT_EQ(paramValue(lastCall(u"X207u_SprayMetirialsByProtocol;1"_s), u"@PSystem"_s).toInt(), protocol);
    EXPECT_EQ(scalar(u"SELECT Pest FROM SprayMetirialsByProtocol WHERE MenagmentSystemCode = %1 AND "
                     "SprayMetirialCode = 10"_s.arg(protocol)).toString(),
              u"כנימות עלה וכנימת עש הטבק"_s);
    questions.answer(mrYes);
    frm.dbGrid1()->setFocus();
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    EXPECT_EQ(paramValue(lastCall(u"X207d_SprayMetirialsFromMenagmentSysem;1"_s), u"@PSystem"_s).toInt(), protocol);
    // Five rows less one leaves four, counted in the dataset and again in the table, so a row gone
    // from the view alone would not pass.
    EXPECT_EQ(rows.RecordCount(), 4);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM SprayMetirialsByProtocol WHERE MenagmentSystemCode = %1"_s.arg(protocol))
                  .toInt(),
              4);
}
