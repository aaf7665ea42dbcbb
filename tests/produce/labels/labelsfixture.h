// The label dialog on the demo grower's real local database: raw jobs captured to files, labels
// drawn on the page printer written to PDF files, questions answered by the test.
#pragma once

#include "produce/labels/growerstickerscreatefrm.h"
#include "produce/labels/labelprinter.h"
#include "support/growertest.h"
#include "support/pdftext.h"
#include "support/rawprintcapture.h"
#include "support/testseams.h"

#include "framework/utils/textutils.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

// Labels for the page printer go to PDF files, one per label job.
class LabelPdfCapture final : public LabelPrinterSeam {
public:
    LabelPdfCapture() { setLabelPrinter(this); }
    ~LabelPdfCapture() override { setLabelPrinter(nullptr); }

    QStringList printers;   // the queue each job was meant for
    QStringList files;
    QList<int> copies;
    std::function<void()> onJob;   // runs as each job starts, as a user's click would come in

    void direct(QPrinter& printer, const QString& printerName) override
    {
        if (onJob)
            onJob();
        printers << printerName;
        files << m_dir.filePath(QString::number(files.size() + 1) + u".pdf"_s);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(files.last());
        // A label's own size, as the label printer's media would have it.
        printer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 50), QPageSize::Millimeter), QPageLayout::Portrait,
                                          QMarginsF()));
        copies << printer.copyCount();
    }
private:
    QTemporaryDir m_dir;
};

class LabelsTest : public GrowerTest {
protected:
    static constexpr int kProduct102 = 201;   // Zelun's cherry tomatoes
    static inline const QDate kDay{2026, 3, 5};

    void SetUp() override
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        GrowerTest::SetUp();
        m_printers.printers = {u"Zebra-ZD420"_s, u"Office-LaserJet"_s};
    }

    void TearDown() override
    {
        delete GrowerStickersCreateFrm;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GrowerTest::TearDown();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    int plot(const QString& fieldNo)
    {
        return scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '%1'"_s.arg(fieldNo)).toInt();
    }

    // The dialog for a marketer with its entries filled as a caller fills them.
    TGrowerStickersCreateFrm& dialog(int marketer, int product, const QString& fieldNo, const QString& amount)
    {
        auto* frm = TGrowerStickersCreateFrm::CreateForMarketer(data(), nullptr, marketer);
        frm->ADate()->setDate(kDay);
        frm->edtProduct()->setText(QString::number(product));
        frm->FieldCode = plot(fieldNo);
        frm->edtField()->setText(fieldNo);
        frm->edtAmount()->setText(amount);
        frm->edtDeviation()->setText(u"0"_s);
        frm->PrintersCombo()->setCurrentText(u"Zebra-ZD420"_s);
        return *frm;
    }

    // The account's own rows of a sticker, in place of the catalogue's: (type, x, y, left, right, text).
    struct Row {
        int type;
        int x;
        int y;
        QString left;
        QString right;
        QString text;
    };
    void ownRows(int sticker, const QList<Row>& rows, int user = kUser)
    {
        sql(u"DELETE FROM StickersData WHERE UserCode = %1 AND StickerCode = %2"_s.arg(user).arg(sticker));
        int n = 0;
        for (const Row& r : rows) {
            sql(u"INSERT INTO StickersData (UserCode, StickerCode, RowNo, InstType, X, Y, InstLeft, InstRight, Text) "
                u"VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9)"_s.arg(user)
                    .arg(sticker)
                    .arg(++n)
                    .arg(r.type)
                    .arg(r.x)
                    .arg(r.y)
                    .arg(quoted(r.left), quoted(r.right), quoted(r.text)));
        }
    }
    // The catalogue's rows, for the programs that read no account's own.
    void catalogueRows(int sticker, const QList<Row>& rows) { ownRows(sticker, rows, 0); }

    // A raw job's lines as the printer reads them: code page 1255, each ended by CR LF.
    QStringList jobLines(int job) const
    {
        QStringList lines = Cp1255ToString(m_printers.bytes(job)).split(u"\r\n"_s);
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    ScriptedQuestions m_questions;
    RawPrintCapture m_printers;
    LabelPdfCapture m_pages;

private:
    static QString quoted(const QString& text)
    {
        return text.isNull() ? u"NULL"_s : u'\'' + QString(text).replace(u'\'', u"''"_s) + u'\'';
    }
};
