// A delivery note to a marketer the grower has no client for: the client is made through the
// clients screen, never shown, and the note goes to it.
#include "../financefixture.h"

#include "produce/delivery/sendfrm.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

TEST_F(FinanceTest, ANoteToAMarketerWithoutItsClientMakesTheClientFirst)
{
    ScriptedQuestions questions;
    sql(u"INSERT INTO Marketers (Code, Name, Quorvane) VALUES (112, 'Brivane', 0)"_s);
    sql(u"UPDATE Users SET MarketersList = '104,112' WHERE UserCode = 5"_s);
    data().GrowerMarketersQry->Close();
    TSendFrm* frm = TSendFrm::CreateForCardType(data(), nullptr, 3, 112);
    frm->SetupMarketerColumns();
    frm->ADate()->setDate(QDate(2026, 4, 2));
    frm->show();
    ASSERT_TRUE(frm->HQry().IsEmpty());

    frm->NextCardActExecute();
    ASSERT_EQ(frm->HQry().State(), dsInsert) << qPrintable(questions.errors.join(u'\n'));
    EXPECT_EQ(scalar(u"SELECT Name || '/' || MarketerCode || '/' || Active FROM Clients "
                     "WHERE UserCode = 5 AND UserSerial = 5"_s), QVariant(u"Brivane/112/1"_s));
    EXPECT_EQ(frm->HQry().FieldByName(u"ClientCode"_s).asInteger(), 5);
    EXPECT_EQ(frm->EdtClient()->text(), u"Brivane"_s);
    frm->HQry().Post();
    EXPECT_EQ(scalar(u"SELECT ClientCode || '/' || CardType FROM SendH WHERE UserCode = 5"_s), QVariant(u"5/3"_s));
    // The next note finds the client made for the first.
    frm->NextCardActExecute();
    EXPECT_EQ(frm->HQry().FieldByName(u"ClientCode"_s).asInteger(), 5);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Clients WHERE UserCode = 5 AND MarketerCode = 112"_s).toInt(), 1);
    frm->HQry().Cancel();
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    delete frm;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ClientsFrm, nullptr);   // made for the note, closed after it
}
