// The shared selection list answered by a test: OK on the row whose key field holds `pick`
// (Cancel when there is none), telling what the list offered and under which title.
#pragma once

#include "support/testseams.h"

#include "framework/db/dataset.h"
#include "framework/pickers/list1frm.h"

#include <QDialog>
#include <QStringList>

inline void answerList(ScriptedQuestions& questions, const QString& keyField, int pick,
                       QStringList* offered = nullptr, QString* title = nullptr)
{
    questions.dialogHandler = [=](QDialog&) {
        TDataSet& shown = *List1Frm->DS1();
        if (offered) {
            offered->clear();
            for (shown.First(); !shown.Eof(); shown.Next())
                *offered << shown.FieldByName(keyField).asString();
        }
        if (title)
            *title = List1Frm->windowTitle();
        return shown.Locate(keyField, pick) ? int(mrOk) : int(mrCancel);
    };
}
