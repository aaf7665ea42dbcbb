// The variety picker on the catalogue's varieties: its three steps, positioning on a plot's
// variety, refresh, and an OK on an empty list that chooses nothing.
#include "framework/data/dm.h"
#include "framework/pickers/typeselectfrm.h"
#include "framework/session/globals.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int kUser = 7;

// Prepares a grower account, English as the language and a data module whose protocols come from
// the test database. A test then drives the picker through its widgets, with m_questions answering
// in place of a user when the dialog opens.
class TypeSelectFrmTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_main.UserCode = kUser;
        m_lang = Lang;
        // This comes before the protocols query below, which passes Lang as a parameter. The tests
        // compare with English names such as "Vegetables".
        Lang = 2;
        TTvADOStoredProc account(conn(), u"VornLocal_CreateAccount;1"_s);
        account.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        account.addParam(u"@PId"_s, ftString, pdInput, u"grower7"_s, 50);
        account.addParam(u"@PPass"_s, ftString, pdInput, u"Green tomatoes 7"_s, 50);
        account.ExecProc();
        // The data module's protocols list, filled from the test database.
        m_protocols.CommandText = u"SP106sl_GetUserMenagmentSystems;1"_s;
        m_protocols.addParam(u"@PLang"_s, ftInteger, pdInput, Lang);
        m_protocols.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        m_protocols.setConnection(&conn());
        m_protocols.Open();
        m_module = std::make_unique<TData>();
        // The module's query is a clone of m_protocols, which therefore has to be open by now.
        // m_protocols is declared before m_module, so it is also destroyed after it.
        m_module->ManagmentSystemsQry->Clone(m_protocols);
        // Data is a plain pointer and m_module keeps the ownership, so Data is valid only until
        // TearDown.
        Data = m_module.get();
        // The codes are looked up in the catalogue, so the tests do not depend on the numbers it
        // gives to these varieties.
        m_cherry = db().scalar(u"SELECT Code FROM Types WHERE EngName = 'Cherry tomato'"_s).toInt();
        m_apple = db().scalar(u"SELECT min(Code) FROM Types WHERE FamilyCode = 13"_s).toInt();
    }
    void TearDown() override
    {
        Lang = m_lang;
        // The global is cleared before the module it points at is destroyed, and both go before
        // the base class takes down the database.
        Data = nullptr;
        m_module.reset();
        DatabaseTest::TearDown();
    }
    // Gives one string per recorded call of the procedure, in call order, with its parameters
    // joined as in "@PLang=2 @PFamily=1 @PUser=7".
    QStringList calls(const QString& procedure)
    {
        QStringList out;
        for (const DbCallRecord& call : db().calls())
            if (call.procedure == procedure) {
                QStringList params;
                for (const DbParam& p : call.params)
                    params << p.name + u'=' + p.value.toString();
                out << params.join(u' ');
            }
        return out;
    }

    TestMainFrm m_main;
    ScriptedQuestions m_questions;
    TTvADODataSet m_protocols;
    std::unique_ptr<TData> m_module;
    int m_lang = 1;
    int m_cherry = 0;
    int m_apple = 0;
};
} // namespace

TEST_F(TypeSelectFrmTest, PositionedOnAVarietyItHandsItBackWithTheFamilysProtocol)
{
    TTypeSelectFrm frm(conn());
    // Drops the calls made so far, including those of the constructor, so the lists below show
    // only what SelectType() runs.
    db().clearCalls();
    frm.SelectType(m_cherry);
    // Comparing with a list of one entry checks the parameters and also that the procedure ran
    // exactly once.
    EXPECT_EQ(calls(u"SP_GetTYpeFamilyInfo;1"_s), (QStringList{u"@PType=%1 @PFamily=1 @PFamilyType=1"_s.arg(m_cherry)}));
    EXPECT_EQ(calls(u"SP101sl_Families;1"_s), (QStringList{u"@PLang=2 @FamilyType=1 @PUser=7"_s}));
    // The family type's first family lists its varieties, then the variety's own family.
    EXPECT_EQ(calls(u"SP102sl_Types;1"_s).last(), u"@PLang=2 @PFamily=1 @PUser=7"_s);
    EXPECT_EQ(frm.cmbFamilyType()->currentText(), u"Vegetables"_s);
    EXPECT_EQ(frm.cmbFamily()->currentText(), u"Tomato"_s);
    EXPECT_TRUE(frm.lsbType()->isEnabled());
    EXPECT_EQ(frm.lsbType()->currentItem()->text(), u"Cherry tomato"_s);

    m_questions.dialogHandler = [](QDialog& dialog) {
        dialog.findChild<QPushButton*>(u"btnCommit"_s)->click();
        return dialog.result();
    };
    EXPECT_EQ(frm.ShowModal(), mrOk);
    EXPECT_EQ(frm.SelectedTypeCode, m_cherry);
    EXPECT_EQ(frm.SelectedTypeName, u"Cherry tomato"_s);
    // The protocol follows from the chosen family: 1 here for Tomato, while the test below gets 2
    // under family type 2.
    EXPECT_EQ(frm.protocolCode(), 1);
}

TEST_F(TypeSelectFrmTest, ChoosingAFamilyTypeListsItsFirstFamilysVarieties)
{
    // Inserted before the form is made, so that type 90 is among the family types when the second
    // part of the test looks it up. No family is added for it.
    db().exec(u"INSERT INTO FamilyTypes (Code, Name, EngName) VALUES (90, 'ריק', 'Empty')"_s);
    TTypeSelectFrm frm(conn());
    m_questions.dialogHandler = [&](QDialog& dialog) {
        QComboBox* types = frm.cmbFamilyType();
        types->setCurrentIndex(types->findData(2));
        // QComboBox sends activated only when a user picks an entry, not on setCurrentIndex(), so
        // the test sends it itself.
        Q_EMIT types->activated(types->currentIndex());
        EXPECT_TRUE(frm.cmbFamily()->isEnabled());
        // The query's current record has to stand on the family shown in the combo, since the two
        // are separate positions that the picker keeps in step.
        EXPECT_EQ(frm.FamiliesQry().FieldByName(u"Code"_s).asInteger(), frm.cmbFamily()->currentData().toInt());
        EXPECT_EQ(frm.lsbType()->count(), frm.TypesQry().RecordCount());
        EXPECT_GT(frm.lsbType()->count(), 0);
        EXPECT_EQ(frm.protocolCode(), 2);
        frm.lsbType()->setCurrentRow(0);
        // A double click on a variety closes the dialog as OK does, so the result is read only
        // after it.
        Q_EMIT frm.lsbType()->itemDoubleClicked(frm.lsbType()->item(0));
        return dialog.result();
    };
    EXPECT_EQ(frm.ShowModal(), mrOk);
    EXPECT_NE(frm.SelectedTypeCode, 0);
    EXPECT_EQ(frm.SelectedTypeName, frm.TypesQry().FieldByName(u"Name"_s).asString());
    // Kept for comparison, because the second showing must end in OK without replacing this code.
    const int chosen = frm.SelectedTypeCode;

    // A family type without families empties the varieties: an OK then chooses none.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        QComboBox* types = frm.cmbFamilyType();
        types->setCurrentIndex(types->findData(90));
        Q_EMIT types->activated(types->currentIndex());
        EXPECT_EQ(frm.cmbFamily()->count(), 0);
        EXPECT_EQ(frm.lsbType()->count(), 0);
        dialog.findChild<QPushButton*>(u"btnCommit"_s)->click();
        return dialog.result();
    };
    EXPECT_EQ(frm.ShowModal(), mrOk);
    EXPECT_FALSE(frm.typeChosen());
    // ShowModal() gives mrOk here although no variety was there to take, so a caller has to ask
    // typeChosen() before using SelectedTypeCode, which still holds the earlier choice.
    EXPECT_EQ(frm.SelectedTypeCode, chosen);
}

TEST_F(TypeSelectFrmTest, OkWithNoVarietyShownKeepsTheLastResultAndSaysNothingWasChosen)
{
    TTypeSelectFrm frm(conn());
    frm.SelectType(m_apple);
    frm.SelectType(0);   // leaves the picker as it was
    // The varieties query still stands on the apple, so the call with 0 did not move it.
    EXPECT_EQ(frm.TypesQry().FieldByName(u"Code"_s).asInteger(), m_apple);
    m_questions.dialogHandler = [](QDialog& dialog) {
        dialog.findChild<QPushButton*>(u"btnCommit"_s)->click();
        return dialog.result();
    };
    ASSERT_EQ(frm.ShowModal(), mrOk);
    ASSERT_EQ(frm.SelectedTypeCode, m_apple);
    EXPECT_TRUE(frm.typeChosen());
    // The name is kept beside the code, as both have to survive the empty OK below.
    const QString apple = frm.SelectedTypeName;

    // Refresh empties steps 2 and 3; an OK then leaves the result as it was and chooses nothing.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        // The picker has the apple selected when the refresh is clicked, so the disabled combo and
        // list below are the effect of the refresh and not a starting state.
        dialog.findChild<QToolButton*>(u"btnRetry"_s)->click();
        EXPECT_EQ(frm.cmbFamilyType()->currentData().toInt(), 1);
        EXPECT_FALSE(frm.cmbFamily()->isEnabled());
        EXPECT_FALSE(frm.lsbType()->isEnabled());
        Q_EMIT frm.lsbType()->itemDoubleClicked(nullptr);   // an empty list still closes with OK
        return dialog.result();
    };
    EXPECT_EQ(frm.ShowModal(), mrOk);
    EXPECT_EQ(frm.SelectedTypeCode, m_apple);
    EXPECT_EQ(frm.SelectedTypeName, apple);
    EXPECT_FALSE(frm.typeChosen());
}
