/*
 * Checks how a raw printer program reaches a printer: which printer a name selects, which bytes
 * are sent and what happens when a job is refused. RawPrintCapture stands in for the print system
 * by supplying the printer names, keeping the jobs and refusing on request. ScriptedQuestions
 * collects the messages a user would see. Both are set up before the print functions are called.
 */
#include "framework/printing/rawprinter.h"
#include "support/rawprintcapture.h"
#include "support/testseams.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(RawPrinter, ChoosesThePrinterByExactNameThenByPart)
{
    RawPrintCapture capture;
    capture.printers = {u"Zebra_ZT230_Office"_s, u"Zebra"_s, u"HP_LaserJet"_s};
    struct Case { QString asked, chosen; };
    const Case cases[] = {
        {u"Zebra"_s, u"Zebra"_s},                       // exact beats an earlier partial match
        {u"ZT230"_s, u"Zebra_ZT230_Office"_s},
        {u"Laser"_s, u"HP_LaserJet"_s},
        {u"Datamax"_s, u"Datamax"_s},                   // none: the name itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindRawPrinter(c.asked), c.chosen) << c.asked.toStdString();
}

TEST(RawPrinter, SendsTheProgramAsOneJobWithItsCopies)
{
    RawPrintCapture capture;
    capture.printers = {u"Zebra_ZT230"_s};
    ScriptedQuestions questions;
    // The program mixes LF and CR LF on purpose: a lone LF gains a CR, while the existing CR LF
    // must not be doubled.
    ASSERT_TRUE(PrintRawProgram(u"ZT230"_s, u"^XA\n^FO50,50^FDמשטח 7^FS\r\n^XZ\n"_s, 2));
    ASSERT_EQ(capture.jobs.size(), 1);
    EXPECT_EQ(capture.jobs[0].printer, u"Zebra_ZT230"_s);
    EXPECT_EQ(capture.jobs[0].copies, 2);
    // Code page 1255 for the Hebrew, CR LF after every line, no zero bytes.
    EXPECT_EQ(capture.bytes(0), QByteArray("^XA\r\n^FO50,50^FD\xEE\xF9\xE8\xE7 7^FS\r\n^XZ\r\n"));
    EXPECT_FALSE(PrintRawLines(u"ZT230"_s, {u"^XA"_s}, 0));   // no copies: no job
    EXPECT_EQ(capture.jobs.size(), 1);
    EXPECT_TRUE(questions.asked.isEmpty());
}

TEST(RawPrinter, ARefusedJobIsToldAndNotCountedAsPrinted)
{
    RawPrintCapture capture;
    capture.refusal = u"The printer or class does not exist."_s;
    ScriptedQuestions questions;
    EXPECT_FALSE(PrintRawLines(u"Nowhere"_s, {u"^XA"_s, u"^XZ"_s}));
    // A job without lines is refused as well, and its message starts with a different heading.
    EXPECT_FALSE(PrintRawLines(u"Nowhere"_s, {}));
    ASSERT_EQ(questions.asked.size(), 2);
    EXPECT_EQ(questions.asked[0].text, u"PrintRawData Failed\nThe printer or class does not exist."_s);
    EXPECT_TRUE(questions.asked[1].text.startsWith(u"EndRawPrintJob Failed"_s));
    EXPECT_TRUE(capture.jobs.isEmpty());
}
