// The find dialog, driven through its buttons press after press: forward and backward, a
// lookup column found by the key of its shown name, a value holding a quote, and the two
// messages when nothing (more) matches.
#include "framework/pickers/searchfrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "support/testseams.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Negative, so it cannot be mistaken for 0 or a text number.
constexpr int kErrorBox = -1;

// The outcome of one click on Search. The defaulted comparison lets a whole sequence of presses be
// checked with a single EXPECT_EQ on vectors.
struct Press {
    int recNo;     // where the data set stands after the press
    int message;   // 0: none, 1534 or 1535, or kErrorBox
    bool operator==(const Press&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Press.
// A failed comparison then prints readable values.
void PrintTo(const Press& p, std::ostream* os)
{
    *os << "{recNo " << p.recNo << ", message " << p.message << "}";
}

// Works on two in-memory data sets, with no database: plots, and the owners that the plots' lookup
// field points to. The global dialog is made by the first ShowSearch, kept for later ones in the
// same test and deleted in TearDown.
class SearchFrmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lang is global, so its value is kept here and put back in TearDown for the tests that
        // follow.
        m_lang = Lang;
        Lang = 1;
        m_owners.addField(u"Code"_s, ftInteger);
        m_owners.addField(u"Name"_s, ftWideString, 50);
        m_owners.CreateDataSet();
        for (auto [code, name] : {std::pair{10, u"Noa"_s}, {20, u"Dana"_s}, {30, u"Tal"_s}}) {
            m_owners.Append();
            m_owners.FieldByName(u"Code"_s).setValue(code);
            m_owners.FieldByName(u"Name"_s).setValue(name);
            m_owners.Post();
        }
        m_plots.addField(u"Code"_s, ftInteger);
        m_plots.addField(u"Name"_s, ftWideString, 50);
        m_plots.addField(u"Owner"_s, ftInteger);
        // LuOwner stores nothing itself: it takes the row's Owner, finds that Code among the
        // owners and shows the Name, so Owner 20 reads as "Dana".
        m_plots.addLookupField(u"LuOwner"_s, ftWideString, 50, u"Owner"_s, &m_owners, u"Code"_s, u"Name"_s);
        m_plots.CreateDataSet();
        // Codes equal record numbers. "Cohen" stands at 1, 3 and 5, and Dana owns 2 and 4, which
        // gives the expected positions below.
        const std::tuple<int, QString, int> rows[] = {
            {1, u"Cohen"_s, 10}, {2, u"O'Hara"_s, 20}, {3, u"Cohen"_s, 10}, {4, u"Levi"_s, 20}, {5, u"Cohen"_s, 30}};
        for (const auto& [code, name, owner] : rows) {
            m_plots.Append();
            m_plots.FieldByName(u"Code"_s).setValue(code);
            m_plots.FieldByName(u"Name"_s).setValue(name);
            m_plots.FieldByName(u"Owner"_s).setValue(owner);
            m_plots.Post();
        }
    }
    void TearDown() override
    {
        delete SearchFrm;
        Lang = m_lang;
    }

    // Opens the dialog on a field, types the value, sets the two radio groups and presses
    // Search/Next `presses` times, then Exit.
    std::vector<Press> search(const QString& field, const QString& value, bool backward, bool allRecords,
                              int presses)
    {
        std::vector<Press> seen;
        // Captures locals by reference, so this handler is valid only while search() runs. A later
        // ShowSearch needs a handler of its own.
        m_questions.dialogHandler = [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(u"edtsearch"_s);
            // The dialog is reused, so text from an earlier search may still be there. The value
            // is typed key by key, as a user would enter it.
            edit->clear();
            QTest::keyClicks(edit, value);
            dialog.findChild<QGroupBox*>(u"rgDirection"_s)->findChildren<QRadioButton*>()[backward ? 1 : 0]->click();
            dialog.findChild<QGroupBox*>(u"rgLocation"_s)->findChildren<QRadioButton*>()[allRecords ? 0 : 1]->click();
            for (int i = 0; i < presses; ++i) {
                // The counts are taken before the click, so only a message raised by this very
                // press is reported.
                const qsizetype asked = m_questions.asked.size();
                const qsizetype errors = m_questions.errors.size();
                dialog.findChild<QPushButton*>(u"btnSearch"_s)->click();
                int message = 0;
                // An error box takes precedence over a question. A text other than 1534 and 1535
                // becomes -2, which matches no expected value.
                if (m_questions.errors.size() > errors)
                    message = kErrorBox;
                else if (m_questions.asked.size() > asked)
                    message = m_questions.asked.last().text == LangText(1534) ? 1534
                        : m_questions.asked.last().text == LangText(1535) ? 1535 : -2;
                seen.push_back({m_plots.RecNo(), message});
            }
            dialog.findChild<QPushButton*>(u"btnExit"_s)->click();
            return dialog.result();
        };
        ShowSearch(m_plots, field);
        return seen;
    }

    int m_lang = 0;
    ScriptedQuestions m_questions;
    // Declared before m_plots, whose lookup field was given its address, so it is destroyed after
    // it.
    TDataSet m_owners;
    TDataSet m_plots;
};
} // namespace

TEST_F(SearchFrmTest, PressAfterPress)
{
    struct Case {
        const char* name;
        QString field;
        QString value;
        bool backward;
        bool allRecords;
        int startRecNo;
        std::vector<Press> presses;
    };
    // The first case stands on record 4 but hits record 1 first: typing counts as a change of
    // text, and the search then begins at the first row. Running out of matches gives 1535 after
    // an earlier hit and 1534 when there was none, or on a further forward press. "Dana" is turned
    // into key 20, which finds rows 2 and 4.
    const Case cases[] = {
        // The last press: a find that ran off the end leaves the recordset there.
        {"forward from the current record, past the last match", u"Name"_s, u"Cohen"_s, false, false, 4,
         {{1, 0}, {3, 0}, {5, 0}, {5, 1535}, {5, 1534}}},
        {"backward from all records starts at the last row", u"Name"_s, u"Cohen"_s, true, true, 2,
         {{5, 0}, {3, 0}, {1, 0}, {1, 1535}}},
        {"a lookup column is found by the key of the shown name", u"LuOwner"_s, u"Dana"_s, false, true, 5,
         {{2, 0}, {4, 0}, {4, 1535}}},
        {"a value holding a quote is found", u"Name"_s, u"O'Hara"_s, false, true, 1, {{2, 0}, {2, 1535}}},
        {"a number field", u"Code"_s, u"4"_s, false, true, 1, {{4, 0}}},
        {"no match at all", u"Name"_s, u"Nobody"_s, false, true, 3, {{1, 1534}}},
        {"an empty value on a number field cannot be evaluated", u"Code"_s, u""_s, false, true, 3, {{1, kErrorBox}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_plots.setRecNo(c.startRecNo);
        // The number of expected presses also decides how often Search is clicked.
        EXPECT_EQ(search(c.field, c.value, c.backward, c.allRecords, int(c.presses.size())), c.presses);
    }
}

TEST_F(SearchFrmTest, ReopeningForgetsThePreviousHitAndSearchesFromTheCurrentRow)
{
    // Leaves the dialog with "Cohen" typed, the direction forward and its last hit on record 3.
    EXPECT_EQ(search(u"Name"_s, u"Cohen"_s, false, false, 2), (std::vector<Press>{{1, 0}, {3, 0}}));
    TSearchFrm* first = SearchFrm;
    m_plots.setRecNo(4);
    // The same text again: not a change, so the search starts on the current row.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        dialog.findChild<QPushButton*>(u"btnSearch"_s)->click();
        return dialog.result();
    };
    ShowSearch(m_plots, u"Name"_s);
    // From record 4 the next "Cohen" is 5. Starting over from the top would have given 1.
    EXPECT_EQ(m_plots.RecNo(), 5);
    EXPECT_EQ(SearchFrm, first);   // created once
}
