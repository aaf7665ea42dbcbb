/*
 * Shows the user's seasons in an editable grid and sends every change through a stored procedure
 * of its own. The constructor prepares the list query, its calculated and default fields and the
 * columns. A changed row reaches writeRow, which inserts or updates, while removeRow turns a
 * deletion away or passes it on. The map button builds its address in two stages, the file on the
 * online-services host and then the map page that takes it as a parameter. Closing the form
 * refreshes the shared season list.
 */
#include "seasonsfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/rowwriter.h"
#include "framework/forms/formhelpers.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/opener.h"
#include "framework/ui/questions.h"
#include "services/onlineservices/vornservicesvs.h"
#include "framework/settings/installation.h"

#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// Points to the form built last: the constructor sets it and the destructor clears it.
TSeasonsFrm* SeasonsFrm = nullptr;

namespace {
const QString kMapService = u"https://maps.google.com/maps"_s;
} // namespace

TSeasonsFrm::TSeasonsFrm(TTvADOConnection& connection, QWidget* parent)
    : TTvBasicGridFrm(connection, u"SeasonsFrm"_s, parent)
{
    SeasonsFrm = this;
    DestroyOnClose = true;
    setWindowTitle(LangText(2210));
    setListProcedure(u"SP1000s_Seasons;1"_s);
    // Edits stay in the dataset's own cache under this lock type, which leaves the writing to the
    // procedures called from writeRow and removeRow.
    Qry1().setLockType(ltBatchOptimistic);
    Qry1().addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    Qry1().addCalculatedField(u"HasMap"_s, ftBoolean);
    Qry1().OnCalcFields = [](TDataSet& d) {
        // HasMap isn't a column of the procedure; it is true as soon as LocationFile holds a text,
        // and the button handler tests it before opening anything.
        d.FieldByName(u"HasMap"_s).setValue(!d.FieldByName(u"LocationFile"_s).asString().isEmpty());
    };
    Qry1().OnNewRecord = [](TDataSet& d) { d.FieldByName(u"UserCode"_s).setValue(userCode()); };
    setKeyField(u"Code"_s);
    addColumn(u"Name"_s, 2212).required();
    addColumn(u"BeginDate"_s, 2213).editMask(kDateEditMask);
    addColumn(u"EndDate"_s, 2214).editMask(kDateEditMask);
    addColumn(u"HasMap"_s, 2216).picker();   // the map opens from its cell
}

TSeasonsFrm::~TSeasonsFrm()
{
    // A second form may have taken the pointer over; the older one must not clear it then.
    if (SeasonsFrm == this)
        SeasonsFrm = nullptr;
}

void TSeasonsFrm::FormCreate()
{
    Qry1().Close();
    // Set again although the constructor gave a value, so that the list is read for the user of
    // this moment. The query is closed first because a new parameter value doesn't change rows
    // already read.
    Qry1().ParamByName(u"@PUser"_s).setValue(userCode());
    TTvBasicGridFrm::FormCreate();
}

bool TSeasonsFrm::beforePost(TTvADODataSet& rows)
{
    // OnNewRecord fills this field in, so a new row normally meets the demand without the user's
    // help.
    rows.FieldByName(u"UserCode"_s).setRequired(true);
    return TTvBasicGridFrm::beforePost(rows);
}

void TSeasonsFrm::writeRow(TTvADODataSet&, bool inserting)
{
    inserting ? InsertSeason() : UpdateSeason();
}

void TSeasonsFrm::InsertSeason()
{
    TRowWriter writer(connection(), u"SP1000i_Seasons;1"_s, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PName"_s, u"Name"_s, ftString, 50)
        .field(u"@PBeginDate"_s, u"BeginDate"_s, ftDateTime)
        .field(u"@PEndDate"_s, u"EndDate"_s, ftDateTime)
        // The new row has its code at once, so an edit right after it names the season.
        .output(u"@PCode"_s, u"Code"_s, ftInteger);
    writer.exec();
}

void TSeasonsFrm::UpdateSeason()
{
    // Unlike the insert, where the code comes back as an output, the code goes in here to name the
    // row to change.
    TRowWriter writer(connection(), u"SP1000u_Seasons;1"_s, Qry1());
    writer.value(u"@PUser"_s, ftInteger, userCode())
        .field(u"@PCode"_s, u"Code"_s, ftInteger)
        .field(u"@PName"_s, u"Name"_s, ftString, 50)
        .field(u"@PBeginDate"_s, u"BeginDate"_s, ftDateTime)
        .field(u"@PEndDate"_s, u"EndDate"_s, ftDateTime);
    writer.exec();
}

void TSeasonsFrm::removeRow(TTvADODataSet& rows)
{
    // The season the main window works in can't be deleted: with AYear 7, the row with code 7 is
    // refused with a message. A row whose code is still null is not compared at all.
    if (MainFrm && !rows.FieldByName(u"Code"_s).isNull() && rows.FieldByName(u"Code"_s).asInteger() == MainFrm->AYear) {
        tell(mtError, LangText(2215));
        Abort();
    }
    DeleteSeason();
}

void TSeasonsFrm::DeleteSeason()
{
    TTvADOStoredProc sp(connection(), u"SP1000d_Seasons;1"_s);
    sp.addParam(u"@PLangCode"_s, ftInteger, pdInput, language());
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PCode"_s, ftInteger, pdInput, Qry1().FieldByName(u"Code"_s).value());
    sp.addParam(u"@PError"_s, ftString, pdOutput, QVariant(), 100);
    sp.ExecProc();
    // The procedure reports a refusal in its output parameter, which has a value only after
    // ExecProc.
    sp.raiseOnPError();
}

QUrl TSeasonsFrm::LocationFileAddress(const QString& locationFile)
{
    QString host = Installation::value(QString::fromLatin1(kVornServicesVSHostSetting));
    if (host.isEmpty())
        host = QString::fromLatin1(kVornServicesVSBuiltInHost);
    // All trailing slashes go, since the folder brings its own: a host ending in two slashes still
    // gives a single one before UsersFiles.
    while (host.endsWith(u'/'))
        host.chop(1);
    // The name is encoded by itself, slashes included, so "a/b.kml" becomes "a%2Fb.kml" and adds
    // no folder level. fromEncoded takes the text as already encoded and doesn't encode the
    // percent signs again.
    return QUrl::fromEncoded((host + u"/UsersFiles/"_s).toUtf8() + QUrl::toPercentEncoding(locationFile),
                             QUrl::StrictMode);
}

QUrl TSeasonsFrm::MapAddress(const QString& locationFile)
{
    // The file's address is itself a URL, encoded whole as the map service's "q".
    const QString file = QString::fromLatin1(LocationFileAddress(locationFile).toEncoded());
    // The name is thus encoded twice: a space is %20 in the file's address and %2520 inside the
    // "q" value. The map service undoes one level and gets a usable address.
    return QUrl::fromEncoded(kMapService.toLatin1() + "?q=" + QUrl::toPercentEncoding(file), QUrl::StrictMode);
}

void TSeasonsFrm::dbGrid1EditButtonClick()
{
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // The cheap tests come first, so the row's value is read only for the map column of an open,
    // filled list. Other columns go straight to the base handler.
    if (f && f->fieldName() == u"HasMap"_s && Qry1().Active() && !Qry1().IsEmpty() && f->asBoolean())
        opener().openUrl(MapAddress(Qry1().FieldByName(u"LocationFile"_s).asString()));
    TTvBasicGridFrm::dbGrid1EditButtonClick();
}


void TSeasonsFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // The season picker and the connect's check read the shared list: it sees the changes.
    if (Data && Data->SeasonsQry && Data->SeasonsQry->Active()) {
        // Reopening makes the list read its rows again. A list that isn't open is left alone, as
        // it will read the current rows when it is opened.
        Data->SeasonsQry->Close();
        Data->SeasonsQry->Open();
    }
}
