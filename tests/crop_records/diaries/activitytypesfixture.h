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
    // The local server's refusals come in the login's language, read in its direction.
    void logIn(int lang)
    {
        setLanguage(lang);
        PlotsTest::logIn(lang);
    }
    static QStringList namesOf(const DbCallRecord& call)
    {
        QStringList names;
        for (const DbParam& p : call.params)
            names << p.name;
        return names;
    }
};
