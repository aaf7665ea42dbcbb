// A grower logged in on the real local database with the demo season, and the irrigation
// screens over it: plots of known areas, the diary or plan window of a plot, the batch entry,
// and the calls of the irrigation procedures as they were made.
#pragma once

#include "../plots/plotsfixture.h"

#include "crop_records/irrigation/diarywaterfrm.h"
#include "crop_records/irrigation/diarywaterupdatefrm.h"
#include "framework/db/datasetmodel.h"
#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"

#include <QApplication>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <memory>

class IrrigationTest : public PlotsTest {
protected:
    void SetUp() override
    {
        PlotsTest::SetUp();
        m_savedDirection = QApplication::layoutDirection();
    }
    void TearDown() override
    {
        for (QPointer<TDiaryWaterFrm>& frm : m_windows)
            delete frm.data();
        delete DiaryWaterUpdateFrm;
        delete RangeFrm;
        QApplication::setLayoutDirection(m_savedDirection);
        IsRightToLeft = true;
        PlotsTest::TearDown();
    }

    // A plot of the season with this area; the plots list is read again with it.
    int addPlot(const QString& fieldNo, double dunams)
    {
        sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, Dunams, Active) VALUES (5, 2026, '%1', %2, 1)"_s.arg(fieldNo)
                .arg(dunams));
        const int code = scalar(u"SELECT max(Code) FROM Fields"_s).toInt();
        plotsQry().Close();
        plotsQry().Open();
        return code;
    }
    int plotOf(const QString& fieldNo)
    {
        return scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '%1'"_s.arg(fieldNo)).toInt();
    }
    void setFertsAmount(int ferts)
    {
        sql(u"UPDATE Users SET FertsAmount = %1 WHERE UserCode = 5"_s.arg(ferts));
        data().UserInfoQry->Close();
        data().UserInfoQry->Open();
    }

    // The window of `status` on the plot, shown.
    TDiaryWaterFrm& open(int status, int plot)
    {
        plotsQry().Locate(u"Code"_s, plot);
        auto* frm = new TDiaryWaterFrm(data(), status);
        m_windows << frm;
        frm->resize(1100, 640);
        frm->show();
        m_calls.clear();
        return *frm;
    }

    // A period of the open window's plot, posted.
    struct Period {
        QDate from, to;
        double water = 0;
        std::array<int, 3> types{};
        std::array<int, 3> methods{};
        std::array<double, 3> amounts{};
        int stage = 3;
    };
    static void fill(TTvADODataSet& rows, const Period& p)
    {
        rows.FieldByName(u"FieldStageCode"_s).setValue(p.stage);
        rows.FieldByName(u"FromDate"_s).setValue(QDateTime(p.from, QTime(0, 0)));
        rows.FieldByName(u"ToDate"_s).setValue(QDateTime(p.to, QTime(0, 0)));
        rows.FieldByName(u"WaterPerDunamPerDay"_s).setValue(p.water);
        for (int n = 1; n <= 3; ++n) {
            const QString s = n == 1 ? QString() : QString::number(n);
            rows.FieldByName(u"FertTypeCode"_s + s).setValue(p.types[size_t(n - 1)]);
            rows.FieldByName(u"FertilizationMethodCode"_s + s).setValue(p.methods[size_t(n - 1)]);
            rows.FieldByName(u"FertPerm3Water"_s + s).setValue(p.amounts[size_t(n - 1)]);
        }
    }
    static void post(TDiaryWaterFrm& frm, const Period& p)
    {
        TTvADODataSet& rows = frm.Qry1();
        rows.Append();
        fill(rows, p);
        rows.Post();
    }

    // The calls of one procedure, in order.
    QList<DbCallRecord> callsOf(const QString& procedure) const
    {
        QList<DbCallRecord> out;
        for (const DbCallRecord& call : m_calls)
            if (call.procedure.compare(procedure, Qt::CaseInsensitive) == 0)
                out << call;
        return out;
    }
    static QStringList paramNames(const DbCallRecord& call)
    {
        QStringList names;
        for (const DbParam& p : call.params)
            names << p.name;
        return names;
    }
    int writes() const
    {
        int n = 0;
        for (const DbCallRecord& call : m_calls)
            n += call.procedure.startsWith(u"SP21i"_s) || call.procedure.startsWith(u"SP21u"_s)
                || call.procedure.startsWith(u"SP21d"_s) || call.procedure.startsWith(u"SP90d"_s)
                || call.procedure.startsWith(u"SP1036"_s);
        return n;
    }
    int rowsOf(int plot, int status)
    {
        return scalar(u"SELECT count(*) FROM DiaryWater WHERE FieldCode = %1 AND StatusCode = %2"_s.arg(plot).arg(status))
            .toInt();
    }

    // Switches the language and the direction the program reads in.
    void useLanguage(int lang)
    {
        Lang = lang;
        IsRightToLeft = lang != 2;
        QApplication::setLayoutDirection(lang == 2 ? Qt::LeftToRight : Qt::RightToLeft);
    }

    ScriptedQuestions m_questions;
    QList<QPointer<TDiaryWaterFrm>> m_windows;
    Qt::LayoutDirection m_savedDirection = Qt::RightToLeft;
};
