// The grower's activity types and advisers on the demo diary's account, their screens opened as
// their commands open them, with the account logged in again in a language for the refusals.
#pragma once

#include "diariesfixture.h"

#include "crop_records/diaries/growerfielsopfrm.h"
#include "crop_records/maintenance/instractorsfrm.h"

class ActivityTypesTest : public DiariesTest {
protected:
    void TearDown() override
    {
        delete GrowerFielsOpFrm;
        delete InstractorsFrm;
        DiariesTest::TearDown();
    }
    // The local server's refusals come in the login's language.
    void logIn(int lang)
    {
        setLanguage(lang);
        TTvADODataSet login;
        login.CommandText = u"SP3A_Sec;1"_s;
        login.addParam(u"@PId"_s, ftString, pdInput, u"grower"_s, 50);
        login.addParam(u"@PPass"_s, ftString, pdInput, u"s3cret"_s, 50);
        login.addParam(u"@PLang"_s, ftInteger, pdInputOutput, lang);
        login.setConnection(data().Conn1);
        login.Open();
        ASSERT_EQ(login.RecordCount(), 1);
    }
    static QStringList namesOf(const DbCallRecord& call)
    {
        QStringList names;
        for (const DbParam& p : call.params)
            names << p.name;
        return names;
    }
};
