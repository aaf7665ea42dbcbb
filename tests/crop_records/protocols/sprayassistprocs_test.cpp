// The spray assistant's materials named by a plot alone, on the local database: only the
// session's account's plots count, whichever system their protocol is of.
#include "../activities/activitiesfixture.h"

using namespace Qt::StringLiterals;

namespace {

class SprayAssistProcsTest : public ActivitiesDbTest {
protected:
    void SetUp() override
    {
        ActivitiesDbTest::SetUp();
        addNeighbour();
        // The general vegetables protocol (older rows from the catalogue) gets a newer row too.
        db().exec(u"INSERT INTO SprayMetirialsByProtocolNew (MasterSerial, SprayMetirialCode, PestCode, WaitingDays, Active) "
                  "VALUES (1, 5, 3, 3, 1)"_s);
        for (int user : {5, 6})
            db().exec(u"INSERT INTO Fields (UserCode, AYear, FieldNo, Dunams, MenagmentSystemCode) "
                      "VALUES (%1, 2026, '70', 2, 1)"_s.arg(user));
        ASSERT_TRUE(logIn());
    }
    int plotOf(int user)
    {
        return db().scalar(u"SELECT Code FROM Fields WHERE UserCode = %1 AND FieldNo = '70'"_s.arg(user)).toInt();
    }
};

} // namespace

TEST_F(SprayAssistProcsTest, AnotherAccountsPlotGivesNoMaterials)
{
    const int olderRows = db().scalar(u"SELECT count(*) FROM SprayMetirialsByProtocol WHERE MenagmentSystemCode = 1"_s).toInt();
    ASSERT_GT(olderRows, 0);
    struct Case {
        const char* procedure;
        int user;
        int rows;
    };
    const Case cases[] = {
        {"SP112sl_GetSprayMetirialForField;1", 5, olderRows + 1},
        {"SP112sl_GetSprayMetirialForField;1", 6, 0},
        {"SP112sl_GetSprayMetirialForProtocolNew", 5, olderRows + 1},
        {"SP112sl_GetSprayMetirialForProtocolNew", 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + " of account " + std::to_string(c.user));
        auto rows = open(QString::fromLatin1(c.procedure), {{u"@PField"_s, ftInteger, plotOf(c.user)},
                                                            {u"@PMS"_s, ftInteger, QVariant()},
                                                            {u"@PLang"_s, ftInteger, 1}});
        EXPECT_EQ(rows->RecordCount(), c.rows);
    }
}
