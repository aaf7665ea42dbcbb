// The protocol screens reached as a grower reaches them: the real main window's commands, the
// notice before the protocols list and the one before the combinations, and the materials
// screen's protocols button while the main window's list is open.
#include "crop_records/protocols/protocolsfrm.h"
#include "crop_records/protocols/sprayasistfrm.h"
#include "framework/ui/lookupcombo.h"
#include "crop_records/protocols/spraymaterialscombinationfrm.h"
#include "crop_records/protocols/spraymetirialsbyprotocolfrm.h"
#include "crop_records/protocols/spraymetirialsbyprotocolnewfrm.h"
#include "framework/texts/langstrings.h"
#include "shell/commands/commands.h"

#include "../mainwindowfixture.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

class ProtocolsFromTheMainWindow : public MainWindowTest {
protected:
    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{SprayAsistFrm, SprayMaterialsCombinationFrm, SprayMetirialsByProtocolNewFrm,
                                                          SprayMetirialsByProtocolFrm, ProtocolsFrm})
            delete w;
        MainWindowTest::TearDown();
    }
};

TEST_F(ProtocolsFromTheMainWindow, TheCommandsOpenTheirScreensAfterTheirNotices)
{
    TCommandTable& commands = frm().commandTable();
    for (const char* handler : {"ProtocolsActExecute", "SprayMetirialsByProtocolNewExecute",
                                "SprayMetirialsPerProtocolActExecute", "SprayCombinationsActExecute"})
        EXPECT_TRUE(commands.unavailableReason(QString::fromLatin1(handler)).isEmpty()) << handler;

    commands.run(u"ProtocolsActExecute"_s);
    ASSERT_NE(ProtocolsFrm, nullptr);
    EXPECT_TRUE(ProtocolsFrm->isVisible());
    EXPECT_EQ(ProtocolsFrm->MarketerCode, 0);
    ASSERT_FALSE(m_questions.asked.isEmpty());
    EXPECT_EQ(m_questions.asked.last().text, LangText(550));

    // The materials screen's button brings the open list forward, without a modal showing.
    commands.run(u"SprayMetirialsByProtocolNewExecute"_s);
    ASSERT_NE(SprayMetirialsByProtocolNewFrm, nullptr);
    int modals = 0;
    m_questions.dialogHandler = [&](QDialog&) {
        ++modals;
        return int(mrCancel);
    };
    SprayMetirialsByProtocolNewFrm->btnNewProtocol()->click();
    EXPECT_EQ(modals, 0);
    EXPECT_TRUE(ProtocolsFrm->isVisible());
    EXPECT_EQ(ProtocolsFrm->MarketerCode, 0);

    // The combinations close the notice that announced them once they have gathered the diary.
    commands.run(u"SprayCombinationsActExecute"_s);
    ASSERT_NE(SprayMaterialsCombinationFrm, nullptr);
    EXPECT_TRUE(SprayMaterialsCombinationFrm->isVisible());
    EXPECT_TRUE(!DesktopAlert || !DesktopAlert->isVisible());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(ProtocolsFromTheMainWindow, TheSprayProtocolsCommandOpensTheAssistantAsABrowser)
{
    TCommandTable& commands = frm().commandTable();
    ASSERT_TRUE(commands.unavailableReason(u"SprayProtocolsRActExecute"_s).isEmpty());
    commands.run(u"SprayProtocolsRActExecute"_s);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    ASSERT_NE(SprayAsistFrm, nullptr);
    EXPECT_TRUE(SprayAsistFrm->isVisible());
    EXPECT_TRUE(SprayAsistFrm->ViewOnly);
    EXPECT_EQ(SprayAsistFrm->DS1(), &SprayAsistFrm->Qry1());
    EXPECT_TRUE(SprayAsistFrm->Label2()->isVisible());
    EXPECT_TRUE(SprayAsistFrm->CMBProtocols()->isVisible());
    EXPECT_GT(SprayAsistFrm->CMBProtocols()->count(), 0);
}
