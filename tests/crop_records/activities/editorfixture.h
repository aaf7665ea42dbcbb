// The activity editor made at login, on the real local database with the demo season: a spray
// entry on chosen plots, the shared list's choices answered, and a saved activity revised as the
// diaries open it.
#pragma once

#include "../plots/plotsfixture.h"

#include "crop_records/activities/diaryworkeditaddfrm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

class EditorFixture : public PlotsTest {
protected:
    void SetUp() override
    {
        PlotsTest::SetUp();
        ASSERT_NE(DiaryWorkEditAddFrm, nullptr);   // made by the login
        editor().show();
    }
    void TearDown() override
    {
        delete DiaryWorkEditAddFrm;
        delete RangeFrm;
        PlotsTest::TearDown();
    }

    TDiaryWorkEditAddFrm& editor() { return *DiaryWorkEditAddFrm; }
    template <typename T = QWidget>
    T* control(const QString& name)
    {
        T* found = editor().findChild<T*>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }
    QLineEdit* edit(const QString& name) { return control<QLineEdit>(name); }
    TDataSet& sprayRows() { return editor().SprayQry(); }
    int calls(const QString& procedure) const
    {
        return int(std::count_if(m_calls.cbegin(), m_calls.cend(), [&](const DbCallRecord& call) {
            return call.procedure.compare(procedure, Qt::CaseInsensitive) == 0;
        }));
    }
    int askedText(int number) const
    {
        return int(std::count_if(m_questions.asked.cbegin(), m_questions.asked.cend(),
                                 [&](const Question& q) { return q.text == LangText(number); }));
    }

    // The shared list's next choice: the row whose `field` is `value`, confirmed with Enter.
    void chooseInList(const QString& field, const QVariant& value)
    {
        m_questions.dialogHandler = [=](QDialog& dialog) {
            EXPECT_TRUE(List1Frm->DS1()->Locate(field, value)) << qPrintable(value.toString());
            QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
            return dialog.result();
        };
    }
    // The workers picker's next choice: these workers ticked.
    void tickWorkers(std::initializer_list<int> codes)
    {
        std::vector<int> chosen(codes);
        m_questions.dialogHandler = [chosen](QDialog& dialog) {
            TDataSet& rows = List1Frm->Qry1();
            for (int code : chosen) {
                EXPECT_TRUE(rows.Locate(u"Code"_s, code));
                rows.Edit();
                rows.FieldByName(u"Select"_s).setValue(true);
                rows.Post();
            }
            QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
            return dialog.result();
        };
    }

    // A new spray on the demo plots with these numbers, `area` dunams in all, with its water.
    void startSpray(const QStringList& fieldNos, double area, const QString& water)
    {
        editor().JvXPButton1Click();
        ASSERT_EQ(editor().OpCode, 5);
        QStringList codes;
        for (const QString& no : fieldNos)
            codes << QString::number(plotCode(no));
        editor().SetPickFields(codes.join(u','), fieldNos.join(u','), area);
        edit(u"Edit9"_s)->setText(water);
    }
    // A material of the plot's list chosen in the grid: on a new row when `newRow`.
    void chooseMaterial(int code, bool newRow)
    {
        if (newRow && !sprayRows().IsEmpty())
            sprayRows().Append();
        chooseInList(u"Code"_s, code);
        runGuarded([this] { editor().DBGrid1DblClick(); });   // a declined material ends it silently
    }
    int plotCode(const QString& fieldNo)
    {
        return scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '%1'"_s.arg(fieldNo)).toInt();
    }

    // A saved activity opened for revision, as a diary's edit opens it.
    void revise(int source, int fk, int serial)
    {
        editor().UpdateMode = 1;
        editor().NewActivityBtn()->setText(LangText(967));
        editor().NewActivityBtn()->setChecked(true);
        editor().LoadActivityActExecute(nullptr);
        editor().edtState()->setText(LangText(968));
        editor().LoadActivityForUpdate(source, fk, serial);
        editor().show();
    }
    // The keys of the last activity written: its FK and the serial of its first diary row.
    std::pair<int, int> lastActivity()
    {
        const int fk = scalar(u"SELECT max(FK) FROM Activities WHERE UserCode = 5"_s).toInt();
        const int serial =
            scalar(u"SELECT UserSerial FROM ActivityFields WHERE UserCode = 5 AND FK = %1 ORDER BY Pos LIMIT 1"_s.arg(fk))
                .toInt();
        return {fk, serial};
    }

    // The input parameters of a call, by name.
    static QMap<QString, QVariant> inputs(const DbCallRecord& call)
    {
        QMap<QString, QVariant> values;
        for (const DbParam& p : call.params)
            if (p.direction == pdInput)
                values.insert(p.name, p.value);
        return values;
    }
    // What two writes of one activity both send is sent alike, but for what a rule sends
    // otherwise in a revision.
    static void expectSameInputs(const DbCallRecord& written, const DbCallRecord& revised, const QStringList& byRule)
    {
        const QMap<QString, QVariant> first = inputs(written);
        const QMap<QString, QVariant> second = inputs(revised);
        for (auto it = first.cbegin(); it != first.cend(); ++it) {
            if (!second.contains(it.key()) || byRule.contains(it.key()))
                continue;
            EXPECT_EQ(second.value(it.key()), it.value()) << qPrintable(it.key());
        }
    }
    // Two revisions of one activity, saved unchanged: every parameter alike, in order.
    static void expectSameCall(const DbCallRecord& a, const DbCallRecord& b)
    {
        ASSERT_EQ(a.params.size(), b.params.size());
        for (qsizetype i = 0; i < a.params.size(); ++i) {
            SCOPED_TRACE(qPrintable(a.params[i].name));
            EXPECT_EQ(b.params[i].name, a.params[i].name);
            EXPECT_EQ(b.params[i].size, a.params[i].size);
            if (a.params[i].direction == pdInput) {
                EXPECT_EQ(b.params[i].value, a.params[i].value);
            }
        }
    }

    ScriptedQuestions m_questions;
};
