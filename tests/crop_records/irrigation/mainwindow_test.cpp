// The irrigation diary and plan reached as a grower reaches them: the real main window on the
// local database, connected, and its two commands, each opening a new window of its status.
#include "../mainwindowfixture.h"

#include "crop_records/irrigation/diarywaterfrm.h"
#include "framework/texts/langstrings.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

class IrrigationFromTheMainWindow : public MainWindowTest {};

TEST_F(IrrigationFromTheMainWindow, EachCommandOpensANewWindowOfItsStatusAndADisconnectClosesThem)
{
    const auto shown = [] {
        QList<TDiaryWaterFrm*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* diary = qobject_cast<TDiaryWaterFrm*>(w); diary && diary->isVisible())
                windows << diary;
        return windows;
    };
    QList<QPointer<TDiaryWaterFrm>> opened;
    auto cleanUp = qScopeGuard([&] {
        for (QPointer<TDiaryWaterFrm>& w : opened)
            delete w.data();
    });
    const std::pair<const char16_t*, int> commands[] = {{u"N13", 1}, {u"MnuDiaryWater", 2}, {u"MnuDiaryWater", 2}};
    for (const auto& [item, status] : commands) {
        SCOPED_TRACE(QString::fromUtf16(item).toStdString());
        QAction* command = frm().component(QString::fromUtf16(item));
        ASSERT_TRUE(command->isEnabled()) << qPrintable(command->toolTip());
        const QList<TDiaryWaterFrm*> before = shown();
        command->trigger();
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        QList<TDiaryWaterFrm*> made = shown();
        for (TDiaryWaterFrm* old : before)
            made.removeAll(old);
        ASSERT_EQ(made.size(), 1);   // a new window, also for a status already open
        opened << made[0];
        EXPECT_EQ(made[0]->Status, status);
        EXPECT_EQ(made[0]->windowTitle(), LangText(status == 1 ? 137 : 160));
        // The demo's first plot: its plan, or its diary with the plan beneath.
        EXPECT_EQ(made[0]->Qry1().RecordCount(), status == 1 ? 3 : 2);
    }

    connectButton()->click();
    EXPECT_FALSE(Data->Conn1->Connected());
    QApplication::processEvents();
    EXPECT_TRUE(shown().isEmpty());
}
