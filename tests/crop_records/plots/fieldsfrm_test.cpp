// The plots screen and the plot writes on the real local database: the area rule through the
// write, the insert's parameters, writes with the screen closed, the long plot number, the
// import and season move, the map link and the variety picker.
#include "plotsfixture.h"

#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include "framework/db/datasetmodel.h"
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

TEST_F(PlotsTest, AreaFromRowsAndRowSizesThroughTheWrite)
{
    struct Case {
        const char* name;
        QVariant from, until, length, width;
        double typed, stored;
    };
    // Rows count from first to last inclusive, and an empty first row counts as 0: rows 0 to 10
    // are 11 rows, 11 x 100 x 5 = 5500 square metres, or 5.5 dunams, replacing the typed 1.0. The
    // other two cases lack a last row or a width, so the typed area must survive.
    const Case cases[] = {
        {"rows 0 to 10 of 100 by 5 m", QVariant(), 10, 100.0, 5.0, 1.0, 5.5},
        {"until row 0 keeps the typed area", 0, 0, 100.0, 5.0, 4.5, 4.5},
        {"no width keeps the typed area", 1, 10, 100.0, QVariant(), 2.25, 2.25},
    };
    int number = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds a plot of its own, numbered 31, 32 and 33.
        appendPlot(QString::number(++number));
        TTvADODataSet& plots = plotsQry();
        plots.FieldByName(u"Dunams"_s).setValue(c.typed);
        plots.FieldByName(u"FromLineNo"_s).setValue(c.from);
        plots.FieldByName(u"LineLength"_s).setValue(c.length);
        plots.FieldByName(u"LineWidth"_s).setValue(c.width);
        plots.FieldByName(u"UntilLineNo"_s).setValue(c.until);
        plots.Post();
        // The code is known after Post, when the insert has handed it back into the row. The area
        // is then read from the table, not from the row in memory.
        const int code = plots.FieldByName(u"Code"_s).asInteger();
        EXPECT_DOUBLE_EQ(scalar(u"SELECT Dunams FROM Fields WHERE Code = %1"_s.arg(code)).toDouble(), c.stored);
    }
}

TEST_F(PlotsTest, InsertSendsItsParametersInOrderAndTheCodeComesBackIntoTheRow)
{
    appendPlot(u"40"_s);
    plotsQry().FieldByName(u"Dunams"_s).setValue(3.0);
    plotsQry().Post();

    // The recorded call shows what really went to the procedure, whatever the row in memory holds.
    const DbCallRecord insert = lastCall(u"SP31i_Fields;1"_s);
    QStringList names;
    for (const DbParam& p : insert.params)
        names << p.name;
    // The whole list is compared, so a parameter added, dropped or moved fails here. The index
    // checks below rely on this order.
    EXPECT_EQ(names, QStringList({u"@PVersion"_s, u"@PCode"_s, u"@PUserCode"_s, u"@PAYear"_s, u"@PFieldNo"_s,
                                  u"@PFromLineNo"_s, u"@PUntilLineNo"_s, u"@PFieldDesc"_s, u"@PFieldLocation"_s,
                                  u"@PLocationCode"_s, u"@PTypeCode"_s, u"@PTypeInfo"_s, u"@PDunams"_s,
                                  u"@PPlantDate"_s, u"@PFirstPickDate"_s, u"@PLastPickDate"_s,
                                  u"@PPickIntervalIndays"_s, u"@PMenagmentSystemCode"_s, u"@PNewField"_s,
                                  u"@PFieldTypeCode"_s, u"@PDensity"_s, u"@PPlanTingInfo"_s, u"@POrganic"_s,
                                  u"@PActive"_s, u"@PWorkerCode"_s, u"@PRemarks"_s, u"@PSoilTypeCode"_s,
                                  u"@PLineLength"_s, u"@PLineWidth"_s, u"@PCategory1Code"_s, u"@PCategory2Code"_s,
                                  u"@PCategory3Code"_s, u"@PWaterTypeCode"_s, u"@GIS"_s, u"@PCordinates"_s}));
    // Index 1 is @PCode, the one the procedure fills in.
    EXPECT_EQ(insert.params[1].direction, pdOutput);
    // Index 4 is @PFieldNo, whose width of 10 is the limit behind the refusal of an 11-character
    // plot number.
    EXPECT_EQ(insert.params[4].size, 10);
    // Empty dates must go as null; a zero date would be stored as a real day.
    for (const char* date : {"@PPlantDate", "@PFirstPickDate", "@PLastPickDate"})
        EXPECT_TRUE(paramValue(insert, QString::fromLatin1(date)).isNull()) << date;
    // Other empty values go as their type's zero.
    EXPECT_EQ(paramValue(insert, u"@PWorkerCode"_s), QVariant(0));
    EXPECT_EQ(paramValue(insert, u"@PRemarks"_s), QVariant(u""_s));

    const int code = plotsQry().FieldByName(u"Code"_s).asInteger();
    EXPECT_GT(code, 0);
    // The output parameter, the row in the list and the stored plot must agree on one code, or
    // later edits of the row would go to another plot.
    EXPECT_EQ(paramValue(insert, u"@PCode"_s).toInt(), code);
    EXPECT_EQ(scalar(u"SELECT FieldNo FROM Fields WHERE Code = %1"_s.arg(code)).toString(), u"40"_s);
}

TEST_F(PlotsTest, PlotsScreenIsMadeAtLoginAndPostsAreWrittenAfterItCloses)
{
    ASSERT_NE(FieldsFrm, nullptr);   // made hidden by the login
    EXPECT_FALSE(FieldsFrm->isVisible());
    for (const char* name : {"TFieldsFrm", "TCategoriesFrm", "TNewFieldFrm"})
        EXPECT_TRUE(ScreenRegistry::instance().has(QString::fromLatin1(name))) << name;

    FieldsFrm->show();
    // The criteria dialog's plots choice has read the plots once...
    ScriptedQuestions questions;
    TRangeFrm& range = EnsureRangeFrm();
    range.SelectFromList(*range.edtFields(), TRangeKind::Fields, range.FieldsCodes);
    ASSERT_NE(range.FieldsCache, nullptr);
    FieldsFrm->close();
    // The closed screen is deleted through a posted event, and no event loop runs here to deliver
    // it, so it is sent by hand. Until then FieldsFrm would still point at the screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(FieldsFrm, nullptr);
    // ...and reads them again after the plots screen closes.
    EXPECT_EQ(range.FieldsCache, nullptr);
    // The criteria dialog outlives the plots screen, so the test removes it itself.
    delete RangeFrm;

    // Another screen edits the list: the change is written, not dropped.
    TTvADODataSet& plots = plotsQry();
    // The plots list belongs to the data module and not to the screen, so an edit must reach the
    // table with FieldsFrm gone.
    ASSERT_TRUE(plots.Locate(u"FieldNo"_s, u"3"_s));
    plots.Edit();
    plots.FieldByName(u"Remarks"_s).setValue(u"נבדק"_s);
    plots.Post();
    EXPECT_EQ(scalar(u"SELECT Remarks FROM Fields WHERE UserCode = 5 AND FieldNo = '3'"_s).toString(), u"נבדק"_s);
}

TEST_F(PlotsTest, PlotNumberLongerThanTheProceduresTakeIsRefusedWhole)
{
    const int before = scalar(u"SELECT count(*) FROM Fields"_s).toInt();
    appendPlot(u"12345678901"_s);   // 11 characters: the list takes it, the procedures not
    plotsQry().FieldByName(u"Dunams"_s).setValue(1.0);
    // Reaching FAIL means that the long number was accepted, perhaps cut to "1234567890". The
    // error must quote all 11 characters.
    try {
        plotsQry().Post();
        FAIL() << "posted";
    } catch (const TDbError& e) {
        EXPECT_TRUE(e.text().contains(u"12345678901"_s)) << qPrintable(e.text());
    }
    // The row stays in insert state, so the typed values are kept and can be corrected, while the
    // table has gained nothing.
    EXPECT_EQ(plotsQry().State(), dsInsert);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Fields"_s).toInt(), before);
}

TEST_F(PlotsTest, ImportIsRefusedWhenTheSeasonHasPlotsEvenHiddenOnes)
{
    ScriptedQuestions questions;
    TFieldsFrm& frm = *FieldsFrm;
    frm.show();

    // Every plot of the season inactive, the list showing active ones only: nothing shown.
    sql(u"UPDATE Fields SET Active = 0 WHERE UserCode = 5"_s);
    switchSeason(kSeason);
    frm.cmbFilter()->setCurrentIndex(1);
    ASSERT_TRUE(plotsQry().IsEmpty());
    // The list is empty at this point, so a check on the rows shown would let the import through.
    // The refusal proves that hidden plots count too, and it comes before any question is asked.
    frm.BitBtn1()->click();
    ASSERT_EQ(questions.errors.size(), 1);
    EXPECT_EQ(questions.errors[0], LangText(622));
    EXPECT_TRUE(questions.asked.isEmpty());

    // A new season with no plots takes the active plots of the one before it.
    sql(u"UPDATE Fields SET Active = 1 WHERE UserCode = 5 AND FieldNo IN ('1', '2')"_s);
    addSeason(2027, u"2027-01-01 00:00:00"_s);
    switchSeason(2027);
    // The reply is set before the click, because the question is asked and answered inside it.
    questions.answer(mrOk);
    frm.BitBtn1()->click();
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text, LangText(623));
    const DbCallRecord import = lastCall(u"SP62_ImportFields;1"_s);
    EXPECT_EQ(paramValue(import, u"@PUser"_s), QVariant(kUser));
    EXPECT_EQ(paramValue(import, u"@PYear"_s), QVariant(2027));
    EXPECT_EQ(plotsQry().RecordCount(), 2);
    EXPECT_EQ(frm.cmbFilter()->currentIndex(), 0);   // the list reopened shows all plots

    // Declining the question runs nothing.
    switchSeason(2028);
    addSeason(2028, u"2028-01-01 00:00:00"_s);
    questions.answer(mrCancel);
    // The accepted import is already in the record of calls, so the search starts at the calls
    // made after this point.
    const int calls = int(m_calls.size());
    frm.BitBtn1()->click();
    for (int i = calls; i < m_calls.size(); ++i)
        EXPECT_NE(m_calls[i].procedure, u"SP62_ImportFields;1"_s);
}

TEST_F(PlotsTest, SeasonMoveSendsTheChosenPlotsAndBothSeasons)
{
    ScriptedQuestions questions;
    addSeason(2024, u"2024-01-01 00:00:00"_s);
    // Two plots in the old season and one chosen: 71 is there to show that a plot not chosen stays
    // behind.
    sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, TypeCode, Dunams, MenagmentSystemCode, FieldTypeCode, "
        "FieldDesc, FieldLocation, Active) VALUES (5, 2024, '71', 1, 2, 1, 1, 'בזיליקום', 'מזרח', 1), "
        "(5, 2024, '72', 1, 3, 1, 1, 'נענע', 'מזרח', 1)"_s);
    const int moved = scalar(u"SELECT Code FROM Fields WHERE AYear = 2024 AND FieldNo = '72'"_s).toInt();
    addSeason(2027, u"2027-01-01 00:00:00"_s);
    // The target is the current season, and it must have no plots yet, or the move is refused as
    // at the end of this test.
    switchSeason(2027);
    TFieldsFrm& frm = *FieldsFrm;
    frm.show();

    questions.answer(mrOk);
    questions.dialogHandler = [&](QDialog& dialog) {
        // The criteria dialog: the plots row with its season beside it.
        if (!RangeFrm || !dialog.isAncestorOf(RangeFrm) || !RangeFrm->edtFields()->isVisibleTo(RangeFrm))
            return int(mrCancel);
        // The choice is put straight into the dialog's fields; the year returns as @POldYear and
        // the codes as @PFields.
        RangeFrm->SetYear(2024);
        RangeFrm->FieldsCodes = QString::number(moved);
        return int(mrOk);
    };
    frm.BitBtn2()->click();
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.value(0));

    const DbCallRecord move = lastCall(u"SP62_ChangeFiledsSeason;1"_s);
    QStringList names;
    for (const DbParam& p : move.params)
        names << p.name;
    // The new season stands before the old one in the call. Both are plain years, so a swap would
    // raise no type error and is caught by the values below.
    EXPECT_EQ(names, QStringList({u"@PUser"_s, u"@PFields"_s, u"@PNewYear"_s, u"@POldYear"_s}));
    EXPECT_EQ(paramValue(move, u"@PUser"_s), QVariant(kUser));
    EXPECT_EQ(paramValue(move, u"@PFields"_s).toString(), QString::number(moved));
    EXPECT_EQ(paramValue(move, u"@PNewYear"_s), QVariant(2027));
    EXPECT_EQ(paramValue(move, u"@POldYear"_s), QVariant(2024));
    // The list of 2027 has been read again and holds the moved plot alone.
    ASSERT_EQ(plotsQry().RecordCount(), 1);
    EXPECT_EQ(plotsQry().FieldByName(u"FieldNo"_s).asString(), u"72"_s);

    // Now the season has a plot: refused.
    frm.BitBtn2()->click();
    EXPECT_EQ(questions.errors.value(0), LangText(2310));
    delete RangeFrm;
}

TEST_F(PlotsTest, SearchFindsOnlyTheWholePlotNumber)
{
    TFieldsFrm& frm = *FieldsFrm;
    frm.show();
    frm.cmbFilter()->setCurrentIndex(0);
    // The cursor starts away from the plots searched for, so standing on plot 1 afterwards means
    // that the search moved it.
    ASSERT_TRUE(plotsQry().Locate(u"FieldNo"_s, u"5"_s));
    frm.edtSearch()->setText(u"1"_s);
    EXPECT_EQ(plotsQry().FieldByName(u"FieldNo"_s).asString(), u"1"_s);
    // Typing goes on from "1" to "11", and each step must land on the plot with exactly that
    // number, not on one that merely begins with it.
    frm.edtSearch()->setText(u"11"_s);
    EXPECT_EQ(plotsQry().FieldByName(u"FieldNo"_s).asString(), u"11"_s);
    frm.edtSearch()->setText(u"9"_s);
    frm.edtSearch()->setText(u"99"_s);   // no such plot: the cursor stays
    EXPECT_EQ(plotsQry().FieldByName(u"FieldNo"_s).asString(), u"9"_s);
}

TEST_F(PlotsTest, TheFilterListShowsItsTextsWholeInEveryLanguage)
{
    // The window opens at its narrowest, where the header's controls get only their minimum.
    for (const int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        // The texts are set when the screen is made, so the one from the login is deleted and a
        // new one made after Lang has changed.
        delete FieldsFrm;
        Lang = lang;
        auto* frm = qobject_cast<TFieldsFrm*>(ScreenRegistry::instance().single(u"TFieldsFrm"_s, *m_data->Conn1));
        ASSERT_NE(frm, nullptr);
        frm->show();
        // Lets the layout settle, so that the width measured is the one the user sees.
        QCoreApplication::processEvents();
        QComboBox& filter = *frm->cmbFilter();
        QStyleOptionComboBox option;
        option.initFrom(&filter);
        // The style gives the part of the box left for text, without the arrow and frame; the full
        // width of the control would hide a cut text.
        const QRect text = filter.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &filter);
        for (int i = 0; i < filter.count(); ++i)
            EXPECT_GE(text.width(), filter.fontMetrics().horizontalAdvance(filter.itemText(i))) << qPrintable(filter.itemText(i));
    }
}

TEST_F(PlotsTest, CoordinatesOpenTheMapWithTheTextEncoded)
{
    // Each special character would break a link built by plain joining: "&" would end q after
    // "35.2890 " and start a second item, and "#" would turn "x" into a fragment.
    const QString typed = u"32.6071, 35.2890 & z=1+2#x"_s;
    const QUrl url = TFieldsFrm::mapUrl(typed);
    EXPECT_EQ(url.scheme(), u"https"_s);
    const QUrlQuery query(url);
    ASSERT_EQ(query.queryItems().size(), 1);
    // Decoding must give back the typed text exactly, with its spaces, "+" and "=".
    EXPECT_EQ(query.queryItemValue(u"q"_s, QUrl::FullyDecoded), typed);
    EXPECT_TRUE(url.fragment().isEmpty());

    // Links are recorded here, so the test can count them.
    RecordingOpener opened;
    TFieldsFrm& frm = *FieldsFrm;
    frm.show();
    frm.cmbFilter()->setCurrentIndex(0);
    QTableView* grid = frm.dbGrid1();
    const int column = frm.gridModel()->columnOf(u"Cordinates"_s);
    // Plot 1 must open one map and plot 4 none. The record is emptied before each, so one plot's
    // link is not counted for the other.
    for (const auto& [fieldNo, opens] : {std::pair{u"1"_s, true}, {u"4"_s, false}}) {
        ASSERT_TRUE(plotsQry().Locate(u"FieldNo"_s, fieldNo));
        // The handler takes no arguments, so the plot and the column are set beforehand through
        // the list's cursor and the grid's current cell.
        grid->setCurrentIndex(frm.gridModel()->index(plotsQry().currentIndex(), column));
        opened.opened.clear();
        frm.dbGrid1EditButtonClick();
        EXPECT_EQ(opened.opened.size(), opens ? 1 : 0) << qPrintable(fieldNo);
    }
}

TEST_F(PlotsTest, RefreshReadsThePlotsAgainAndCopiesThePictures)
{
    ScriptedQuestions questions;
    TFieldsFrm& frm = *FieldsFrm;
    frm.show();
    // The change goes around the list, which still holds the old description; the new one can
    // appear in it only by reading the table again.
    sql(u"UPDATE Fields SET FieldDesc = 'חממה 7' WHERE UserCode = 5 AND FieldNo = '1'"_s);
    frm.findChild<QToolButton*>(u"btnRetry"_s)->click();
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.value(0));
    ASSERT_TRUE(plotsQry().Locate(u"FieldNo"_s, u"1"_s));
    EXPECT_EQ(plotsQry().FieldByName(u"FieldDesc"_s).asString(), u"חממה 7"_s);
    EXPECT_EQ(plotsQry().Tag, 0);   // the picture copy is over
}

TEST_F(PlotsTest, EnterOnTheVarietyOpensItsPickerAndAnOkOnAnEmptyListLeavesThePlot)
{
    ScriptedQuestions questions;
    TFieldsFrm& frm = *FieldsFrm;
    frm.show();
    frm.cmbFilter()->setCurrentIndex(0);
    ASSERT_TRUE(plotsQry().Locate(u"FieldNo"_s, u"1"_s));
    const QVariant type = plotsQry().FieldByName(u"TypeCode"_s).value();
    const QString variety = plotsQry().FieldByName(u"LuType"_s).asString();
    const QVariant protocol = plotsQry().FieldByName(u"MenagmentSystemCode"_s).value();
    // With an empty variety to begin with, the comparison at the end would not show that the
    // picker had cleared it.
    ASSERT_FALSE(variety.isEmpty());
    QTableView* grid = frm.dbGrid1();
    grid->setFocus();
    grid->setCurrentIndex(frm.gridModel()->index(plotsQry().currentIndex(), frm.gridModel()->columnOf(u"LuType"_s)));

    // The picker comes up; its refresh empties the varieties and OK is pressed on nothing.
    int shown = 0;
    questions.dialogHandler = [&](QDialog& dialog) {
        ++shown;
        dialog.findChild<QToolButton*>(u"btnRetry"_s)->click();
        dialog.findChild<QPushButton*>(u"btnCommit"_s)->click();
        // The result is the one the OK button left in the dialog, so the caller sees the same
        // outcome as after a user's click.
        return dialog.result();
    };
    QTest::keyClick(grid, Qt::Key_Return);

    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.value(0).toStdString();
    // The code, the name shown for it and the protocol are compared separately, since a partial
    // write could leave them disagreeing.
    EXPECT_EQ(plotsQry().FieldByName(u"TypeCode"_s).value(), type);
    EXPECT_EQ(plotsQry().FieldByName(u"LuType"_s).asString(), variety);
    EXPECT_EQ(plotsQry().FieldByName(u"MenagmentSystemCode"_s).value(), protocol);
}

TEST_F(PlotsTest, PrintRunsThePlotsWebReportThroughItsCriteria)
{
    ASSERT_NE(FieldsFrm, nullptr);
    ScriptedQuestions questions;
    TRangeKinds shown;
    QStringList items;
    // The dialog's rows and choices are copied while it is open, because the form is deleted
    // before they are compared.
    questions.dialogHandler = [&](QDialog&) {
        shown = RangeFrm->Kinds;
        for (int i = 0; i < RangeFrm->CMBOpType()->count(); ++i)
            items << RangeFrm->CMBOpType()->itemText(i);
        return int(mrCancel);   // cancelled: nothing is posted
    };
    FieldsFrm->findChild<QToolButton*>(u"PrintBtn"_s)->click();
    delete RangeFrm;
    // The report asks for its kind and its plots and nothing more; an extra criteria row would
    // fail here.
    EXPECT_EQ(shown, (TRangeKinds{TRangeKind::OpType, TRangeKind::Fields}));
    EXPECT_EQ(items, (QStringList{LangText(1509), LangText(1510)}));
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}
