// The spray orders on the real local database: the activity editor made at login with a spray
// entered in it or a spray of the account written as the editor's save leaves it, the user's print
// settings, and an order's PDF read back.
#pragma once

#include "../activities/editorfixture.h"

#include "crop_records/activities/activitypickers.h"
#include "crop_records/sprayorders/spraycmd1rfrm.h"
#include "crop_records/sprayorders/spraycmdrfrm.h"
#include "support/pdftext.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class SprayOrdersTest : public EditorFixture {
protected:
    void TearDown() override
    {
        delete SprayCmdRFrm;
        delete SprayCmd1RFrm;
        EditorFixture::TearDown();
    }

    // The print settings of the user, as the settings dialog leaves them; an empty text removes one.
    void setPrintSettings(const QString& lang, const QString& type)
    {
        const QString key = ActivityPickers::WorkDiaryKey(kUser);
        for (auto [name, value] : {std::pair{u"SprayCmdLang"_s, lang}, {u"SprayCmdType"_s, type}}) {
            if (value.isEmpty())
                RegDeleteValue(RegRoot::CurrentUser, key, name);
            else
                RegWriteString(RegRoot::CurrentUser, key, name, value);
        }
    }
    QString printSetting(const QString& name)
    {
        return RegReadString(RegRoot::CurrentUser, ActivityPickers::WorkDiaryKey(kUser), name);
    }

    // The report's text line by line as laid out, without blanks and direction marks, its
    // ligatures ("fi") as letters.
    QString pdfText(TPageReport& report)
    {
        const QString path = m_pdfs.filePath(u"order%1.pdf"_s.arg(++m_pdfCount));
        EXPECT_TRUE(report.exportPdf(path));
        return compact(pdfPages(path).join(QString())).normalized(QString::NormalizationForm_KC);
    }
    // The text an element of the report was given when it was last laid out.
    static QString captionOf(const TPageReport& report, const QString& name)
    {
        for (const auto& band : report.bands())
            for (const auto& element : band->elements())
                if (element->name == name)
                    if (auto* text = dynamic_cast<const TReportText*>(element.get()))
                        return text->text();
        ADD_FAILURE() << "no element " << qPrintable(name);
        return {};
    }

    // A spray of the account on plot 1, 2.5 dunams, from 06:00 to 08:30 by workers 3 and 7 under
    // worker 5 with the adviser: material 1 against aphids and whiteflies, material 5 against
    // what was typed. Gives its instruction number.
    int addSpray(double water, double volume, int sprayer = 1, const QString& date = u"2026-05-01 00:00:00"_s)
    {
        const int fk = scalar(u"SELECT coalesce(max(FK), 0) + 1 FROM Activities WHERE UserCode = 5"_s).toInt();
        const int serial =
            scalar(u"SELECT coalesce(max(UserSerial), 0) + 1 FROM ActivityFields WHERE UserCode = 5"_s).toInt();
        sql(u"INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate, Workers, ManagerWorkerCode, "
            "InstractorCode, Remarks, TotDunams, SprayMethodCode, TotWater, SprayerCode, SprayerVolume, Gear, PTO, PSI) "
            "VALUES (5, %1, 2, 5, '%2', '3,7', 5, 1, 'לפני הגשם', 2.5, 2, %3, %4, %5, '2', '540', '10')"_s.arg(fk)
                .arg(date)
                .arg(water)
                .arg(sprayer)
                .arg(volume));
        sql(u"INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime) "
            "VALUES (5, %1, %2, 0, %3, '1899-12-30 06:00:00', '1899-12-30 08:30:00')"_s.arg(serial)
                .arg(fk)
                .arg(plotCode(u"1"_s)));
        sql(u"INSERT INTO ActivityWorkers (UserCode, FK, WorkerCode) VALUES (5, %1, 3), (5, %1, 7)"_s.arg(fk));
        sql(u"INSERT INTO ActivitySprayMetirials (UserCode, FK, Pos, SprayMetirialCode, Amount, Aginst) "
            "VALUES (5, %1, 1, 1, 105, 'כנימות'), (5, %1, 2, 5, 21, 'תריפס')"_s.arg(fk));
        sql(u"INSERT INTO ActivitySprayPests (UserCode, FK, Pos, SprayMetirialCode, PestCode) "
            "VALUES (5, %1, 1, 1, 1), (5, %1, 2, 1, 2)"_s.arg(fk));
        return fk;
    }
    // The editor standing for that spray, as after its save.
    void holdSpray(int fk)
    {
        editor().ActivityFK = fk;
        editor().ActivitySerial =
            scalar(u"SELECT UserSerial FROM ActivityFields WHERE UserCode = 5 AND FK = %1"_s.arg(fk)).toInt();
        editor().FieldCodes = QString::number(plotCode(u"1"_s));
    }

    // A new spray entered whole on plot 1 (2.5 dunams, 1050 litres in sprayer 1), dated
    // 01/05/2026 from 06:00 to 08:30 by workers 7 and 3 under worker 5: the first two materials of
    // the plot's list, the first against pests 1 and 2, with these waiting days. Gives the codes.
    std::vector<int> enterSpray(std::initializer_list<double> waitingDays = {3, 14})
    {
        const int plot = plotCode(u"1"_s);
        TTvADODataSet& materials = editor().SprayMetirialsQry();
        materials.Close();
        materials.ParamByName(u"@PField"_s).setValue(plot);
        materials.Open();
        std::vector<int> codes;
        for (materials.First(); !materials.Eof() && codes.size() < waitingDays.size(); materials.Next())
            if (const int code = materials.FieldByName(u"Code"_s).asInteger();
                std::find(codes.begin(), codes.end(), code) == codes.end())
                codes.push_back(code);
        EXPECT_EQ(codes.size(), waitingDays.size());
        // The grower has them as products already: no question about adding them.
        for (int code : codes)
            sql(u"INSERT OR IGNORE INTO Products (UserCode, UserSerial, DepartmentCode, Name, FK) "
                "SELECT 5, 800 + Code, 1, Name, Code FROM SprayMetirials WHERE Code = %1"_s.arg(code));
        materials.Close();
        materials.Open();

        editor().JvXPButton1Click();
        editor().SetPickFields(QString::number(plot), u"1"_s, 2.5);
        editor().edtDate()->setDate(QDate(2026, 5, 1));
        editor().WorkerCodes = u"7,3"_s;
        editor().edtWorkers()->setText(u"פאטמה חסן,סומצ'אי"_s);
        editor().ManagerCode = 5;
        edit(u"edtManager"_s)->setText(u"משה כהן"_s);
        editor().SprayMethodCode = 2;
        editor().edtSprayMethod()->setText(u"מרסס מפוח"_s);
        editor().SprayerSerial = 1;
        edit(u"edtSprayerVolume"_s)->setText(u"2000"_s);
        editor().edtBeginTime()->setText(u"06:00"_s);
        editor().edtEndTime()->setText(u"08:30"_s);
        editor().Edit9()->setText(u"1050"_s);
        auto days = waitingDays.begin();
        for (int code : codes) {
            sprayRows().Append();
            sprayRows().FieldByName(u"Code"_s).setValue(code);
            sprayRows().FieldByName(u"Amount"_s).setValue(105.0);
            sprayRows().FieldByName(u"WaitingDays"_s).setValue(*days++);
            sprayRows().Post();
        }
        TDataSet& pairs = editor().PestsPerSprayMetirialQry();
        for (int pest : {1, 2}) {
            pairs.Append();
            pairs.FieldByName(u"SprayMetirialCode"_s).setValue(codes.front());
            pairs.FieldByName(u"PestCode"_s).setValue(pest);
            pairs.Post();
        }
        return codes;
    }

    // Every preview is counted and closed.
    void countPreviews(int& previews)
    {
        m_questions.dialogHandler = [&previews](QDialog&) {
            ++previews;
            return int(QDialog::Rejected);
        };
    }
    // The next order's preview is read back and closed.
    void readPreview(QString& text)
    {
        m_questions.dialogHandler = [this, &text](QDialog&) {
            EXPECT_TRUE(SprayCmdRFrm || SprayCmd1RFrm);
            if (SprayCmdRFrm)
                text = pdfText(SprayCmdRFrm->QR1);
            else if (SprayCmd1RFrm)
                text = pdfText(SprayCmd1RFrm->QR1);
            return int(QDialog::Rejected);
        };
    }

    QTemporaryDir m_pdfs;
    int m_pdfCount = 0;
};
