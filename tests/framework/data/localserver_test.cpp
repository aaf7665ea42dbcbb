// The local database's side of the data module: the shared lists, the login and its tokens,
// the key generator, the helper procedures, seasons, plots and protocols, called as the client
// calls them.
#include "support/testdatabase.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <map>

using namespace Qt::StringLiterals;

namespace {
// Many SQL texts below write this code as a literal 7, so changing it means changing them too.
constexpr int kUser = 7;
const QString kLoginId = u"grower7"_s;
// The capital letter matters: one login case differs from this only in case, and the hash test
// searches the stored values for the first word.
const QString kPassword = u"Green tomatoes 7"_s;

// The parameter's type is not given but derived from the value by paramTypeOf, so a whole number
// and a fraction must be written as 1 and 1.0 where the difference counts.
struct Param {
    QString name;
    QVariant value;
};

// Adds the inputs in the order of the vector. Strings are declared with size 4000, the other types
// with 0.
void addParams(TTvADODataSet& ds, const std::vector<Param>& params)
{
    for (const Param& p : params)
        ds.addParam(p.name, paramTypeOf(p.value), pdInput, p.value, paramTypeOf(p.value) == ftString ? 4000 : 0);
}

// Describes a parameter that is read back after the call. It is a plain output unless a direction
// is given.
struct Output {
    QString name;
    TFieldType type;
    TParameterDirection direction = pdOutput;
};

// Midnight of the day, which matches how the database stores dates, for example 2091-12-31
// 00:00:00.
QDateTime day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0));
}
} // namespace

// A fresh database with one demo-like grower: an account, a season of this year with its
// plots and the season before it, workers, advisers, a sprayer and two marketers' files, made by
// the procedures vorn-admin uses.
class LocalServerTest : public DatabaseTest {
protected:
    // The order counts: the base class comes first because call() needs its connection, and the
    // account has to exist before demo data is added to it.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createAccount(kUser, kLoginId, kPassword);
        // @PError comes back as text and does not throw by itself. raiseOnPError turns a refusal
        // into an exception, so a failed preparation ends the test here.
        call(u"VornLocal_AddDemoData;1"_s, {{u"@PUser"_s, kUser}, {u"@PYear"_s, year()}},
             {{u"@PError"_s, ftString, pdInputOutput}})->raiseOnPError();
        // As the client does once it connects: the calls that name a row by its key alone
        // act for this account.
        ASSERT_EQ(login(kLoginId, kPassword)->RecordCount(), 1);
    }

    // The demo data is made for the current year, so the tests ask for its season through this
    // instead of a fixed year.
    static int year() { return QDate::currentDate().year(); }

    void createAccount(int user, const QString& id, const QString& password)
    {
        call(u"VornLocal_CreateAccount;1"_s,
             {{u"@PUser"_s, user}, {u"@PId"_s, id}, {u"@PPass"_s, password}, {u"@PName"_s, u"מגדל"_s}},
             {{u"@PError"_s, ftString, pdInputOutput}})
            ->raiseOnPError();
    }

    // Runs a procedure that returns rows and hands over the open data set, standing on its first
    // row. The command text and parameters are set before Open, which executes it.
    std::unique_ptr<TTvADODataSet> open(const QString& procedure, const std::vector<Param>& params)
    {
        auto ds = std::make_unique<TTvADODataSet>();
        ds->CommandText = procedure;
        addParams(*ds, params);
        ds->setConnection(&conn());
        ds->Open();
        return ds;
    }

    // Runs a procedure for its output parameters, which the caller reads from the returned object.
    // Outputs are added after all inputs. An in-out string starts as an empty text, other outputs
    // start as null. An error text in @PError is left for the caller to read or to raise.
    std::unique_ptr<TTvADOStoredProc> call(const QString& procedure, const std::vector<Param>& inputs,
                                           const std::vector<Output>& outputs = {})
    {
        auto sp = std::make_unique<TTvADOStoredProc>(conn(), procedure);
        addParams(*sp, inputs);
        for (const Output& o : outputs)
            sp->addParam(o.name, o.type, o.direction, o.direction == pdInputOutput && o.type == ftString
                                                          ? QVariant(u""_s) : QVariant(), o.type == ftString ? 4000 : 0);
        sp->ExecProc();
        return sp;
    }

    // A successful login also changes what later calls on this connection may do, so some tests
    // call it only for that effect. @UserCode stays kUser even when another id logs in.
    std::unique_ptr<TTvADODataSet> login(const QString& id, const QString& password, int lang = 1)
    {
        return open(u"SP3A_Sec;1"_s, {{u"@PId"_s, id}, {u"@PPass"_s, password}, {u"@PLang"_s, lang},
                                      {u"@UserCode"_s, kUser}});
    }

    // Codes are assigned by the database, so tests name a plot by its number and look the code up
    // here.
    int plotCode(const QString& fieldNo)
    {
        return db().scalar(u"SELECT Code FROM Fields WHERE UserCode = 7 AND FieldNo = '%1'"_s.arg(fieldNo)).toInt();
    }
};

// Every select of the shared lists opens with the parameters the client gives it and returns
// the columns the client reads, typed as it reads them (b Boolean, d date, f float, i integer).
TEST_F(LocalServerTest, EveryListOpensWithItsColumns)
{
    // One call of a list. minRows is a lower bound, so the demo data may grow. With 0 only the
    // columns are checked, which means an empty list must still return them with their types.
    struct Case {
        const char* procedure;
        std::vector<Param> params;
        const char* columns;
        int minRows;
    };
    // The parameters most lists share. A list that names its user or year parameter differently
    // spells it out in its own row.
    const Param user{u"@PUser"_s, kUser}, lang{u"@PLang"_s, 1}, season{u"@PYear"_s, year()};
    // Columns are looked up by name, so their order here is free, and extra columns in the result
    // go unnoticed. A name without a letter is checked for presence only. Some procedures appear
    // several times because other arguments take another path, such as departments 4, 7 and 2, or
    // marketer 0 and -999. Names with and without the ;1 suffix must both work.
    const Case cases[] = {
        {"SP31sA_AllFields_lang;1", {lang, user, {u"@PAYear"_s, year()}},
         "Code:i UserCode:i AYear:i FieldNo TypeCode:i LuType TypeInfo FieldDesc FieldLocation LocationCode "
         "Dunams:f FromLineNo:i UntilLineNo:i LineLength:f LineWidth:f Density PlantingInfo PlantDate:d "
         "FirstPickDate:d LastPickDate:d PickIntervalIndays MenagmentSystemCode:i FieldTypeCode:i "
         "SoilTypeCode:i WaterTypeCode:i WorkerCode:i Category1Code Category2Code Category3Code FamilyCode:i "
         "NewField:b Organic:b Active:b Remarks GIS Cordinates Pic", 4},
        {"SP106sl_GetUserMenagmentSystems;1", {lang, user}, "Code:i Name UseNewSpraySystem:b MarketerCode:i", 4},
        {"SP12s_UserInfo;1", {user, {u"@Pass"_s, kPassword}},
         "Name EngName Email VatNo Address EngAddress Tel1 HelpLocation VAT:f ClockFileLocation ClockType "
         "MarketersList europgap:b ReadFromManyClocks:b UseWorkersAmountInstedOfNames:b MessageCount:i id "
         "UserCode:i WebPassword StatusCode:i ShowFieldCloseAndRecreate:b SuperUser:b PPISOrganic:b "
         "FertsAmount:i ReadOnly:b VornGrowersUserCode:i UpdateOrdersPricesInProducts:b GrowerGGCertified "
         "GrowerGGN", 1},
        {"SP14sl_FieldStage;1", {lang}, "Code:i Name", 5},
        {"SP27s_ProductsByDepartment;1", {user, {u"@PDepartment"_s, 4}},
         "UserCode UserSerial:i Name EngName N:f K:f P:f Weight:f Price:f DepartmentCode:i ProductId Units "
         "StockAmount:f Remarks FK UnitsCode:i ItemTypeCode:i", 5},
        {"SP16s_WorkersGroups;1", {user},
         "UserCode Code:i Name HoursInWorkingDay:f HourPrice:f ExtraHourPrice:f ExtraHourPrice2:f GroupBonus:f "
         "HoursInSpecialDay:f", 1},
        {"SP17sAll_Workers;1", {user},
         "Code:i Name EngName HoursInWorkingDay:f HoursInSpecialDay:f WorkersGroupCode:i Bonus:f CardNo VornNo "
         "Active:b", 3},
        {"SP26sl_Departments;1", {lang}, "Code:i Name", 7},
        {"SP28sl_SprayMetirials;1", {lang}, "Code:i Name EngName GenericName UnitsCode:i", 30},
        {"SP27s_Products;1", {user},
         "UserCode UserSerial:i DepartmentCode:i Name EngName ProductId Units StockAmount:f Price:f Remarks FK "
         "Active:b", 10},
        {"SP25s_Suppliers;1", {user},
         "UserCode UserSerial Name Address City Zip Fax Email Tel1 Tel2 ContactPerson Remarks Active:b CompanyNo", 0},
        {"SP114l_GetSprayMethodList;1", {lang}, "Code:i Name", 5},
        {"SP39sA_BankAccounts;1", {user},
         "UserCode UserSerial BankCode BranchNo AccountNo Name Remarks MainAccount:b", 0},
        {"SP41s_PaymentMethods;1", {}, "Code:i Name", 3},
        {"SP500s_Clients;1", {user},
         "UserCode UserSerial Name Address City Zip Fax Email Tel1 Tel2 ContactPerson Remarks AkivutFormula "
         "MarketerCode Active:b CompanyNo", 0},
        {"SPLsl_GrowersFamilies;1", {user, {u"@PAYear"_s, year()}, lang}, "Code:i Name FamilyImage", 4},
        {"SPL_GrowerMarketers;1", {user, lang}, "Code Name Quorvane:b QuorvaneExtServiceURL QuorvaneUser QuorvanePass", 0},
        {"SP501s_MarketersProductsA;1", {user},
         "UserCode UserSerial Name NameToPrint MarketerCode MarketerProductCode FamilyCode CalcWeightType:b "
         "Export:b ForSorting:b Weight:f Akivut PalletCode BoxCode BoxesInPallet HatsPerPallet UnitsPerBox "
         "PackTreeCode:i SortOrder:i Active:b Vat:b", 0},
        {"SP52sl_Units;1", {lang}, "Code:i Name UseInSprayDiary:b", 8},
        {"SP54sl_ItemsTypes;1", {lang}, "Code:i Name", 3},
        {"SP42sAllPayers_BankDiary;1", {user}, "UserSerial Name Source Active:b", 0},
        {"SP60sl_FieldsInfo;1", {user, season, lang, {u"@PMarketer"_s, 0}, {u"@PExpOrLoc"_s, 0}},
         "Code:i FieldNo LuType FamilyCode:i FromLineNo UntilLineNo FieldDesc FieldLocation LocationCode "
         "Dunams:f PlantDate:d FirstPickDate:d LastPickDate:d MenagmentSystemCode:i Active:b", 4},
        {"SP112_GetSprayMetirialsForUser;1", {user},
         "Code:i Name EngName GenericName Pest WaitingDays:f MaxAmountPerDunam:f FK Flag", 1},
        {"SP33sl_FieldsOp;1", {lang, user, {u"@PStatus"_s, 0}}, "Code:i Name UserCanEdit:b", 5},
        {"SP72s_MenagmentSysemsPerUser;1", {user, {u"@MarketerCode"_s, 0}}, "Code Name MarketerCode UserCode", 0},
        {"SP72s_MenagmentSysemsPerUser;1", {user, {u"@MarketerCode"_s, -999}}, "Code Name MarketerCode UserCode", 0},
        {"X207s_SprayMetirialsByProtocol;1", {{u"@PSystem"_s, 1}},
         "MenagmentSystemCode:i SprayMetirialCode:i Name Pest MinAmountPerDunam:f MaxAmountPerDunam:f "
         "WaterPerDunam:f WaitingDays:f InPrecent:f Remarks", 3},
        {"SP73s_NewSprayMetirialsToMenagmentSysem;1",
         {{u"@PSystem"_s, 1}, {u"@ManagmentSystemNew"_s, false}, {u"@PPestCode"_s, 0}, {u"@Lang"_s, 1}},
         "SprayMetirialCode:i Name", 20},
        {"SP75s_Coins;1", {}, "Code:i Name", 3},
        {"SP76l_ClientsD;1", {user, {u"@IsSendToWH"_s, 0}}, "ClientCode Code Name WHName LocName", 0},
        {"SP77s_FieldsTypes_lang;1", {lang}, "Code:i Name", 5},
        {"M301s_WindSpeed;1", {lang}, "Code:i Name", 3},
        {"M302s_Temperature;1", {lang}, "Code:i Name", 3},
        {"SP80s_BudgetClausesPerUser;1", {user}, "UserCode UserSerial:i Name Remarks", 25},
        {"SP83s_ExtMarketerProducts;1", {{u"@PMarketer"_s, 1}, user},
         "Serial:i Name EngName FullWeight:f BoxesInPallet:i LuSize StickerCode:i ExportDestCode TypeCode:i", 0},
        {"SP84s_ExtPallets;1", {{u"@PMarketer"_s, 1}}, "Code Name", 0},
        {"M305s_FertilizationMethods;1", {lang}, "Code:i Name", 3},
        {"SP103s_TypesFromFields;1", {user, season, lang}, "TypeCode:i LuType LuTypeEng Name Pic FamilyCode:i", 4},
        {"M306s_IrrigationMethods;1", {lang}, "Code:i Name", 3},
        {"M307s_SoilTypes", {lang}, "Code:i Name", 5},
        {"SP97s_InvoiceSubjects;1", {user}, "UserSerial:i Name Flag:i", 1},
        {"SP1000s_Seasons;1", {user}, "UserCode:i Code:i Name BeginDate:d EndDate:d LocationFile", 1},
        {"SP1001s_SuperUserGrowers;1", {{u"@PSuperUser"_s, kUser}}, "UserCode Name UserID UserPassword", 0},
        {"SP1034s_specializationsArea;1", {lang}, "Code:i Name", 5},
        {"SP1033s_Instractors;1", {{u"@PUserCode"_s, kUser}, lang}, "UserSerial:i Name EngName", 1},
        {"SP_Categories_SelectCategoriesNames;1", {{u"@UserCode"_s, kUser}, {u"@QryType"_s, 1}, {u"@LangCode"_s, 1}},
         "CategoryCode:i Name LocalName EngName Records:i", 3},
        {"SP_Categories_SelectNameByCategory;1",
         {{u"@UserCode"_s, kUser}, {u"@CategoryCode"_s, 1}, {u"@LangCode"_s, 1}}, "Code Name", 0},
        {"SP_WorkersDaysOffTypes_Select;1", {lang}, "Code:i Name", 5},
        {"SP47s_DiaryMaintH;1", {user, {u"@PGroup"_s, 6}},
         "UserCode:i UserSerial:i Name PlateNo MaintGroupCode:i ADate:d AYear:i Volume:f Remarks", 1},
        {"SP1050s_ScreensByScreenName;1", {{u"@UserCode"_s, kUser}, {u"@ScreenName"_s, u"FieldsFrm"_s}},
         "FieldName Width:i Position:i Visible:b ReadOnly:b ScrTop:i ScrLeft:i ScrWidth:i ScrHeight:i ScrType:i "
         "ScrFontSize:i", 0},
        {"SP1050s_ScreensSizes;1",
         {{u"@UserCode"_s, kUser}, {u"@ScreenName"_s, u"FieldsFrm"_s}, {u"@ScrType"_s, -1}}, "FieldName Width:i", 0},
        {"SP27s_ProductsByDepartment;1", {user, {u"@PDepartment"_s, 7}}, "UserSerial:i Name", 5},
        {"SP27s_ProductsByDepartment;1", {user, {u"@PDepartment"_s, 2}}, "UserSerial:i Name ItemTypeCode:i", 5},
        {"M309_PestsGroups", {lang}, "Code:i Name", 8},
        {"M303s_PestsList;1", {lang, {u"@PestGroupCode"_s, 0}}, "Code:i Name", 30},
        {"SP1042s_Growers;1", {{u"@UserCode"_s, kUser}}, "UserCode Name Remarks GrowerNo ExtGrower:b GrowerHNo", 0},
        {"SP53s_PackTreeH;1", {user, {u"@PSource"_s, 0}}, "UserCode UserSerial Name", 0},
        {"SP101sl_Families;1", {lang, user, {u"@FamilyType"_s, 0}}, "Code:i Name FamilyTypeCode:i ProtocolCode:i", 30},
        {"SP1A_GetVersion;1", {{u"@PMarketer"_s, 0}, user}, "SystemVersion UsersMustUpdateVersion:b UpdateLocation", 1},
        {"SP4_NewsURL", {{u"@PCode"_s, kUser}}, "NewsURL", 1},
        {"X202s_MenagmentSysemsSerial", {}, "Serial:i", 1},
    };
    // Looked up with at(), so a letter that is not in this map throws instead of letting a
    // misspelt type pass.
    const std::map<QChar, TFieldType> types = {
        {u'b', ftBoolean}, {u'd', ftDateTime}, {u'f', ftFloat}, {u'i', ftInteger}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        std::unique_ptr<TTvADODataSet> ds;
        // An assertion that fails ends the whole test, so the lists after this one are not tried.
        // ds is declared outside because the macro puts the statement in a block of its own.
        ASSERT_NO_THROW(ds = open(QString::fromLatin1(c.procedure), c.params));
        EXPECT_GE(ds->RecordCount(), c.minRows);
        // "Code:i" splits into Code and i, and its type is compared. "Name" gives a single part
        // and skips the type check.
        for (const QString& column : QString::fromLatin1(c.columns).split(u' ')) {
            const QStringList parts = column.split(u':');
            const TField* field = ds->FindField(parts[0]);
            // Has to be an assertion, as the next step reads through the pointer.
            ASSERT_NE(field, nullptr) << parts[0].toStdString();
            if (parts.size() > 1) {
                EXPECT_EQ(field->dataType(), types.at(parts[1][0])) << parts[0].toStdString();
            }
        }
    }
}

TEST_F(LocalServerTest, CodeListsFollowTheLanguage)
{
    struct Case {
        int lang;
        QString fertilisers;
    };
    // Language 3 has no text of its own here and falls back to the Hebrew one.
    for (const Case& c : {Case{1, u"דשנים"_s}, Case{2, u"Fertilisers"_s}, Case{3, u"דשנים"_s}}) {
        SCOPED_TRACE(c.lang);
        auto ds = open(u"SP26sl_Departments;1"_s, {{u"@PLang"_s, c.lang}});
        // The code is the same in every language, so the row is found by code and only its name
        // may differ.
        ASSERT_TRUE(ds->Locate(u"Code"_s, 4));
        EXPECT_EQ(ds->FieldByName(u"Name"_s).asString(), c.fertilisers);
    }
}

TEST_F(LocalServerTest, LoginGivesOneRowOnlyForTheRightPassword)
{
    // row tells whether the login should return its one row. A failed login is an empty result,
    // not an error.
    struct Case {
        const char* name;
        QString id;
        QString password;
        bool row;
    };
    // The id is compared without regard to case, the password exactly. The last case shows that
    // the stored hash does not work in place of the password.
    const Case cases[] = {
        {"right", kLoginId, kPassword, true},
        {"id in other case", u"GROWER7"_s, kPassword, true},
        {"wrong password", kLoginId, u"green tomatoes 7"_s, false},
        {"empty password", kLoginId, u""_s, false},
        {"unknown id", u"nobody"_s, kPassword, false},
        {"stored hash as password", kLoginId,
         db().scalar(u"SELECT PasswordHash FROM Users WHERE UserCode = 7"_s).toString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = login(c.id, c.password);
        // An assertion, because the fields below can only be read when there is a row.
        ASSERT_EQ(rows->RecordCount(), c.row ? 1 : 0);
        if (c.row) {
            EXPECT_EQ(rows->FieldByName(u"Code"_s).asInteger(), kUser);
            EXPECT_TRUE(rows->FieldByName(u"Error"_s).asString().isEmpty());
            EXPECT_EQ(rows->FieldByName(u"GrowerCode"_s).asInteger(), 0);
            EXPECT_EQ(rows->FieldByName(u"MarketerCode"_s).asInteger(), 0);
        }
    }

    // Done after the table of cases, since a blocked account changes the result of the right
    // password.
    db().exec(u"UPDATE Users SET Blocked = 1 WHERE UserCode = 7"_s);
    for (const auto& [lang, text] : {std::pair{1, u"החשבון חסום, נא לפנות למנהל המערכת"_s},
                                     {2, u"This account is blocked, please contact the system administrator"_s}}) {
        auto rows = login(kLoginId, kPassword, lang);
        // A blocked account still gets a row, but with the reason in Error, so a caller has to
        // read Error before it takes the row as a login. The text follows the language passed to
        // login.
        ASSERT_EQ(rows->RecordCount(), 1);
        EXPECT_EQ(rows->FieldByName(u"Error"_s).asString(), text);
    }
    EXPECT_EQ(login(kLoginId, u"wrong"_s)->RecordCount(), 0);   // a refusal only for the right password
}

TEST_F(LocalServerTest, PasswordsAreKeptOnlyAsSaltedHashes)
{
    // A second account with the same password, so that equal hashes would show a missing or shared
    // salt.
    createAccount(8, u"grower8"_s, kPassword);
    const QString hash7 = db().scalar(u"SELECT PasswordHash FROM Users WHERE UserCode = 7"_s).toString();
    const QString hash8 = db().scalar(u"SELECT PasswordHash FROM Users WHERE UserCode = 8"_s).toString();
    // Four parts separated by $: the method, its iteration count, a salt of 32 hex digits (16
    // bytes) and a hash of 64 (32 bytes).
    EXPECT_TRUE(QRegularExpression(u"^pbkdf2\\$100000\\$[0-9a-f]{32}\\$[0-9a-f]{64}$"_s).match(hash7).hasMatch()) << hash7.toStdString();
    EXPECT_NE(hash7, hash8);   // the same password, another salt
    EXPECT_FALSE(hash7.contains(kPassword));
    // instr respects case in SQLite, so this looks for the first word of the password exactly as
    // written, in the rows of all accounts.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM Users WHERE instr(PasswordHash, 'Green') > 0"_s).toInt(), 0);
    // The update goes past the procedures, so the refusal must come from the database itself.
    EXPECT_THROW(db().exec(u"UPDATE Users SET PasswordHash = 'plain text' WHERE UserCode = 8"_s), TDbError);

    // The profile needs the password too: the call names the account by its code alone.
    EXPECT_EQ(open(u"SP12s_UserInfo;1"_s, {{u"@PUser"_s, kUser}, {u"@Pass"_s, kPassword}})->RecordCount(), 1);
    EXPECT_EQ(open(u"SP12s_UserInfo;1"_s, {{u"@PUser"_s, kUser}, {u"@Pass"_s, u"x"_s}})->RecordCount(), 0);
    // Leaving @Pass out gives no row, the same as a wrong password, and raises no error.
    EXPECT_EQ(open(u"SP12s_UserInfo;1"_s, {{u"@PUser"_s, kUser}})->RecordCount(), 0);

    // The account is named by its login id here, not by its code. The old password must stop
    // working as soon as the new one is set.
    call(u"VornLocal_SetPassword;1"_s, {{u"@PId"_s, kLoginId}, {u"@PPass"_s, u"new one"_s}},
         {{u"@PError"_s, ftString, pdInputOutput}})->raiseOnPError();
    EXPECT_EQ(login(kLoginId, kPassword)->RecordCount(), 0);
    EXPECT_EQ(login(kLoginId, u"new one"_s)->RecordCount(), 1);

    // A taken login id, in any case, is refused and nothing is written.
    auto taken = call(u"VornLocal_CreateAccount;1"_s,
                      {{u"@PUser"_s, 9}, {u"@PId"_s, u"Grower7"_s}, {u"@PPass"_s, u"p"_s}},
                      {{u"@PError"_s, ftString, pdInputOutput}});
    // The error is read instead of raised, because the text itself is under test. It repeats the
    // id as it was typed, Grower7, not as stored.
    EXPECT_EQ(taken->ParamByName(u"@PError"_s).asString(), u"The login id Grower7 is taken"_s);
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM Users WHERE UserCode = 9"_s).toInt(), 0);
}

// A super user's list carries one-time tokens instead of passwords; each logs in once.
TEST_F(LocalServerTest, SuperUserTokensLogInOnce)
{
    createAccount(20, u"super"_s, u"super pass"_s);
    createAccount(21, u"blocked"_s, u"blocked pass"_s);
    // Account 20 may act for 7 and for 21. As 21 is blocked, its list should hold just itself and
    // 7.
    db().exec(u"UPDATE Users SET SuperUser = 1 WHERE UserCode = 20;"
              "UPDATE Users SET Blocked = 1 WHERE UserCode = 21;"
              "INSERT INTO SuperUserGrowers VALUES (20, 7), (20, 21);"_s);
    // A lambda and not a stored result, because the same list is asked for before the login, after
    // it, and again for a fresh token.
    const auto list = [&] { return open(u"SP1001s_SuperUserGrowers;1"_s, {{u"@PSuperUser"_s, 20}}); };

    // The connection is logged in as account 7 from SetUp. Passing code 20 as a parameter is not
    // enough to get the list of 20.
    EXPECT_EQ(list()->RecordCount(), 0);   // not without his own login first
    ASSERT_EQ(login(u"super"_s, u"super pass"_s)->RecordCount(), 1);
    auto accounts = list();
    ASSERT_EQ(accounts->RecordCount(), 2);   // himself first, the blocked account left out
    // Read before Locate moves to another row, so this checks which account comes first.
    EXPECT_EQ(accounts->FieldByName(u"UserCode"_s).asInteger(), 20);
    ASSERT_TRUE(accounts->Locate(u"UserCode"_s, kUser));
    EXPECT_EQ(accounts->FieldByName(u"UserID"_s).asString(), kLoginId);
    const QString token = accounts->FieldByName(u"UserPassword"_s).asString();
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{32}$"_s).match(token).hasMatch());
    // One token each for accounts 20 and 7. They are stored in the same form as passwords, with 1
    // in place of 100000 in the second part.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM Users WHERE LoginToken LIKE 'pbkdf2$1$%'"_s).toInt(), 2);
    // The token handed out must not appear in readable form in any account's row.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM Users WHERE instr(LoginToken, '%1') > 0"_s.arg(token)).toInt(), 0);

    auto first = login(kLoginId, token);
    ASSERT_EQ(first->RecordCount(), 1);
    // The token logs in as the grower it was issued for, not as the super user who asked for it.
    EXPECT_EQ(first->FieldByName(u"Code"_s).asInteger(), kUser);
    // The connect that took the token still reads its profile; the token logs in no more.
    EXPECT_EQ(open(u"SP12s_UserInfo;1"_s, {{u"@PUser"_s, kUser}, {u"@Pass"_s, token}})->RecordCount(), 1);
    // The first login used the token up, while the profile call before this one shows that reading
    // the profile with it is still allowed.
    EXPECT_EQ(login(kLoginId, token)->RecordCount(), 0);
    EXPECT_EQ(login(kLoginId, kPassword)->RecordCount(), 1);   // the password still works

    // An expired token is refused.
    accounts = list();
    ASSERT_TRUE(accounts->Locate(u"UserCode"_s, kUser));
    const QString late = accounts->FieldByName(u"UserPassword"_s).asString();
    // Puts the expiry a minute into the past instead of waiting for it. The token has not been
    // used, so age is the only reason left to refuse it.
    db().exec(u"UPDATE Users SET LoginTokenExpires = datetime('now', '-1 minute') WHERE UserCode = 7"_s);
    EXPECT_EQ(login(kLoginId, late)->RecordCount(), 0);
}

TEST_F(LocalServerTest, KeyGeneratorCountsPerUserAndTable)
{
    // Asks for the next key and returns @PKey1. The status in @RETURN_VALUE is checked at every
    // call, and @PKey2 is passed but not looked at.
    const auto next = [&](const QString& table, int user = kUser) {
        auto sp = call(u"SP110_GetTableKey;1"_s, {{u"@PTable"_s, table}, {u"@PUser"_s, user}},
                       {{u"@RETURN_VALUE"_s, ftInteger, pdReturnValue}, {u"@PKey1"_s, ftInteger, pdInputOutput},
                        {u"@PKey2"_s, ftInteger, pdInputOutput}});
        EXPECT_EQ(sp->ParamByName(u"@RETURN_VALUE"_s).asInteger(), 0);
        return sp->ParamByName(u"@PKey1"_s).asInteger();
    };
    // Products starts after the inputs the account was created with and the demo's; the table
    // name's case does not matter.
    const int inputs = db().scalar(u"SELECT max(UserSerial) FROM Products WHERE UserCode = %1"_s.arg(kUser)).toInt();
    ASSERT_GE(inputs, 20);
    EXPECT_EQ(next(u"Products"_s), inputs + 1);
    // Continues the count of the line before, which shows that both spellings share one counter.
    EXPECT_EQ(next(u"products"_s), inputs + 2);
    EXPECT_EQ(next(u"Complaints"_s), 1);
    EXPECT_EQ(next(u"Complaints"_s), 2);
    // User 8 starts at 1 although user 7 has already drawn two keys for the same table.
    EXPECT_EQ(next(u"Complaints"_s, 8), 1);
    EXPECT_EQ(next(u"Workers"_s), 13);   // the demo has twelve
    // A row written without a key from here is not handed out again.
    db().exec(u"INSERT INTO Products (UserCode, UserSerial, Name) VALUES (7, 40, 'x')"_s);
    EXPECT_EQ(next(u"Products"_s), 41);
    // An empty table name raises an error, so no key is ever counted for a nameless table.
    EXPECT_THROW(next(u""_s), TDbError);
}

TEST_F(LocalServerTest, SeasonsAreInsertedUpdatedAndDeleted)
{
    // A date that is not given is left out of the call altogether, not sent as null, so the
    // procedure's own default applies.
    const auto insert = [&](const QString& name, const QVariant& begin, const QVariant& end) {
        std::vector<Param> params{{u"@PUser"_s, kUser}, {u"@PName"_s, name}};
        if (begin.isValid())
            params.push_back({u"@PBeginDate"_s, begin});
        if (end.isValid())
            params.push_back({u"@PEndDate"_s, end});
        call(u"SP1000i_Seasons;1"_s, params);
    };
    // The season's code comes from the year it begins in, so this one becomes 2091.
    insert(u"עונת 2091/92"_s, day(2091, 9, 1), day(2092, 8, 31));
    // With no name or dates the season would be this year's, but the demo already has that one.
    // The highest code is 2091, so this becomes 2092, named "2092" and beginning on 1 January.
    insert(u""_s, {}, {});   // the connect's first season: this year is taken, so after the highest
    auto seasons = open(u"SP1000s_Seasons;1"_s, {{u"@PUser"_s, kUser}});
    ASSERT_EQ(seasons->RecordCount(), 4);   // the demo's two and these two
    ASSERT_TRUE(seasons->Locate(u"Code"_s, 2091));
    EXPECT_EQ(seasons->FieldByName(u"Name"_s).asString(), u"עונת 2091/92"_s);
    EXPECT_EQ(seasons->FieldByName(u"EndDate"_s).asDateTime(), day(2092, 8, 31));
    ASSERT_TRUE(seasons->Locate(u"Code"_s, 2092));
    EXPECT_EQ(seasons->FieldByName(u"Name"_s).asString(), u"2092"_s);
    EXPECT_EQ(seasons->FieldByName(u"BeginDate"_s).asDateTime(), day(2092, 1, 1));
    // A season that begins after it ends is refused, and the counts below show that no row was
    // left behind.
    EXPECT_THROW(insert(u"backwards"_s, day(2040, 5, 1), day(2040, 1, 1)), TDbError);

    call(u"SP1000u_Seasons;1"_s, {{u"@PUser"_s, kUser}, {u"@PCode"_s, 2091}, {u"@PName"_s, u"2091"_s},
                                  {u"@PBeginDate"_s, day(2091, 1, 1)}, {u"@PEndDate"_s, day(2091, 12, 31)}});
    // Compares the stored text, so it also fixes the format in which dates are kept.
    EXPECT_EQ(db().scalar(u"SELECT Name || ' ' || EndDate FROM Seasons WHERE Code = 2091"_s).toString(),
              u"2091 2091-12-31 00:00:00"_s);

    // Returns the error text, which is empty when the season was deleted.
    const auto remove = [&](int code, int lang) {
        return call(u"SP1000d_Seasons;1"_s, {{u"@PLangCode"_s, lang}, {u"@PUser"_s, kUser}, {u"@PCode"_s, code}},
                    {{u"@PError"_s, ftString}})
            ->ParamByName(u"@PError"_s).asString();
    };
    // The season of this year holds the demo's plots. Nothing is deleted by this call, so the next
    // one meets the same refusal in the other language.
    EXPECT_EQ(remove(year(), 2), u"A season that has plots cannot be deleted"_s);
    EXPECT_EQ(remove(year(), 1), u"לא ניתן למחוק עונה שיש בה חלקות"_s);
    EXPECT_EQ(remove(2091, 1), u""_s);
    // Four seasons less the one deleted.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM Seasons WHERE UserCode = 7"_s).toInt(), 3);
}

// The plot writes with their 35 parameters, in the client's order.
TEST_F(LocalServerTest, PlotInsertGivesItsCodeAndUpdateAndDeleteWork)
{
    // Builds the 34 values that insert and update have in common. The 35th, @PCode, is an output
    // for the insert and an input for the update, so each adds it in second place.
    const auto plotParams = [&](const QString& fieldNo, double dunams, bool active) {
        return std::vector<Param>{
            {u"@PVersion"_s, 1}, {u"@PUserCode"_s, kUser}, {u"@PAYear"_s, year()}, {u"@PFieldNo"_s, fieldNo},
            {u"@PFromLineNo"_s, 1}, {u"@PUntilLineNo"_s, 6}, {u"@PFieldDesc"_s, u"חממה דרומית"_s},
            {u"@PFieldLocation"_s, u"ליד המחסן"_s}, {u"@PLocationCode"_s, 0}, {u"@PTypeCode"_s, 1},
            {u"@PTypeInfo"_s, u"מושתל"_s}, {u"@PDunams"_s, dunams}, {u"@PPlantDate"_s, day(year(), 2, 1)},
            {u"@PFirstPickDate"_s, QVariant()}, {u"@PLastPickDate"_s, QVariant()}, {u"@PPickIntervalIndays"_s, 3.0},
            {u"@PMenagmentSystemCode"_s, 1}, {u"@PNewField"_s, true}, {u"@PFieldTypeCode"_s, 2},
            {u"@PDensity"_s, 2500}, {u"@PPlanTingInfo"_s, u"שורות כפולות"_s}, {u"@POrganic"_s, false},
            {u"@PActive"_s, active}, {u"@PWorkerCode"_s, 2}, {u"@PRemarks"_s, u""_s}, {u"@PSoilTypeCode"_s, 3},
            {u"@PLineLength"_s, 50.0}, {u"@PLineWidth"_s, 4.0}, {u"@PCategory1Code"_s, 0},
            {u"@PCategory2Code"_s, 0}, {u"@PCategory3Code"_s, 0}, {u"@PWaterTypeCode"_s, 12},
            {u"@GIS"_s, u""_s}, {u"@PCordinates"_s, u"31.25,34.79"_s}};
    };
    // Built step by step because call() would put the output last, while the client sends @PCode
    // directly after @PVersion.
    auto insert = std::make_unique<TTvADOStoredProc>(conn(), u"SP31i_Fields;1"_s);
    const std::vector<Param> params = plotParams(u"12"_s, 1.2, true);
    addParams(*insert, {params[0]});
    insert->addParam(u"@PCode"_s, ftInteger, pdOutput);
    addParams(*insert, std::vector<Param>(params.begin() + 1, params.end()));
    insert->ExecProc();
    const int code = insert->ParamByName(u"@PCode"_s).asInteger();
    EXPECT_EQ(code, plotCode(u"12"_s));
    // A new plot gets a code above that of the demo's plot 11, so codes grow and existing ones are
    // not reused here.
    EXPECT_GT(code, plotCode(u"11"_s));

    auto plots = open(u"SP31sA_AllFields_lang;1"_s, {{u"@PLang"_s, 1}, {u"@PUser"_s, kUser}, {u"@PAYear"_s, year()}});
    ASSERT_TRUE(plots->Locate(u"Code"_s, code));
    // The insert stored type code 1. The list turns it into the name of the variety in the
    // language asked for.
    EXPECT_EQ(plots->FieldByName(u"LuType"_s).asString(), u"עגבניית שרי"_s);
    EXPECT_EQ(plots->FieldByName(u"PlantDate"_s).asDateTime(), day(year(), 2, 1));
    // An invalid QVariant in the parameters arrives as null and is read back as null, not as some
    // default date.
    EXPECT_TRUE(plots->FieldByName(u"FirstPickDate"_s).isNull());
    EXPECT_TRUE(plots->FieldByName(u"NewField"_s).asBoolean());
    EXPECT_EQ(plots->FieldByName(u"PlantingInfo"_s).asString(), u"שורות כפולות"_s);
    EXPECT_EQ(plots->FieldByName(u"Cordinates"_s).asString(), u"31.25,34.79"_s);

    std::vector<Param> update = plotParams(u"12א"_s, 2.4, false);
    // Position 1 is right after @PVersion, and everything from @PUserCode on moves one place up.
    update.insert(update.begin() + 1, {u"@PCode"_s, code});
    call(u"SP31u_Fields;1"_s, update);
    // Active is stored as 0 or 1, so a plot switched off ends in 0 in the joined text.
    EXPECT_EQ(db().scalar(u"SELECT FieldNo || ' ' || Dunams || ' ' || Active FROM Fields WHERE Code = %1"_s.arg(code))
                  .toString(), u"12א 2.4 0"_s);

    // Another user's plot and a season the user does not have are refused.
    std::vector<Param> foreign = update;
    // Index 2 is @PUserCode here, because @PCode was inserted before it.
    foreign[2].value = 8;
    EXPECT_THROW(call(u"SP31u_Fields;1"_s, foreign), TDbError);
    std::vector<Param> noSeason = plotParams(u"6"_s, 1, true);
    // Without @PCode the same index is @PAYear. The year 1999 has no season for this user.
    noSeason[2].value = 1999;
    EXPECT_THROW(call(u"SP31i_Fields;1"_s, noSeason, {{u"@PCode"_s, ftInteger}}), TDbError);

    // Only the code is passed, so the procedure relies on the login made in SetUp to know whose
    // plot it may delete.
    call(u"SP31d_Fields;1"_s, {{u"@PCode"_s, code}});
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM Fields WHERE Code = %1"_s.arg(code)).toInt(), 0);
}

TEST_F(LocalServerTest, ProtocolWrites)
{
    auto serial = open(u"X202s_MenagmentSysemsSerial"_s, {});
    // The caller chooses the code of a new protocol: the serial it reads plus one. Between the two
    // calls another client could take the same number, which the second insert below imitates.
    const int code = serial->FieldByName(u"Serial"_s).asInteger() + 1;
    call(u"SP72i_MenagmentSysemsPerUser;1"_s,
         {{u"@Serial"_s, code}, {u"@PName"_s, u"פרוטוקול שלי"_s}, {u"@PUser"_s, kUser}, {u"@PMarketer"_s, -999}});
    EXPECT_THROW(call(u"SP72i_MenagmentSysemsPerUser;1"_s,   // a code taken meanwhile
                      {{u"@Serial"_s, code}, {u"@PName"_s, u"x"_s}, {u"@PUser"_s, kUser}, {u"@PMarketer"_s, 0}}),
                 TDbError);
    call(u"SP72u_MenagmentSysemsPerUser;1"_s, {{u"@Serial"_s, code}, {u"@PName"_s, u"ריסוס עגבניות"_s}});
    auto own = open(u"SP72s_MenagmentSysemsPerUser;1"_s, {{u"@PUser"_s, kUser}, {u"@MarketerCode"_s, -999}});
    // The demo gives this grower no protocol under marketer -999, so the one row has to be the
    // protocol just added. Its name shows that the rename worked.
    ASSERT_EQ(own->RecordCount(), 1);
    EXPECT_EQ(own->FieldByName(u"Name"_s).asString(), u"ריסוס עגבניות"_s);
    auto systems = open(u"SP106sl_GetUserMenagmentSystems;1"_s, {{u"@PLang"_s, 1}, {u"@PUser"_s, kUser}});
    ASSERT_TRUE(systems->Locate(u"Code"_s, code));
    // A protocol added by a user is marked for the new spray system, and it appears in the general
    // list together with the built-in ones.
    EXPECT_TRUE(systems->FieldByName(u"UseNewSpraySystem"_s).asBoolean());

    // Older materials of a protocol: update and delete.
    db().exec(u"INSERT INTO SprayMetirialsByProtocol (MenagmentSystemCode, SprayMetirialCode, Pest) VALUES (%1, 5, '')"_s.arg(code));
    // The row is found by protocol and material, and the other parameters are the new values.
    call(u"X207u_SprayMetirialsByProtocol;1"_s,
         {{u"@PSystem"_s, code}, {u"@PSprayMetirialCode"_s, 5}, {u"@PPest"_s, u"תריפס"_s},
          {u"@PMinAmountPerDunam"_s, 20.0}, {u"@PMaxAmountPerDunam"_s, 40.0}, {u"@PWaterPerDunam"_s, 100.0},
          {u"@PWaitingDays"_s, 3.0}, {u"@PRemarks"_s, u""_s}, {u"@PInPrecent"_s, 0.04}});
    auto materials = open(u"X207s_SprayMetirialsByProtocol;1"_s, {{u"@PSystem"_s, code}});
    ASSERT_EQ(materials->RecordCount(), 1);
    EXPECT_EQ(materials->FieldByName(u"Pest"_s).asString(), u"תריפס"_s);
    EXPECT_DOUBLE_EQ(materials->FieldByName(u"MaxAmountPerDunam"_s).asFloat(), 40.0);
    // The minimum of 50 is above the maximum of 40, so the update must be refused.
    EXPECT_THROW(call(u"X207u_SprayMetirialsByProtocol;1"_s,
                      {{u"@PSystem"_s, code}, {u"@PSprayMetirialCode"_s, 5}, {u"@PMinAmountPerDunam"_s, 50.0},
                       {u"@PMaxAmountPerDunam"_s, 40.0}}),
                 TDbError);
    call(u"X207d_SprayMetirialsFromMenagmentSysem;1"_s, {{u"@PSystem"_s, code}, {u"@PSprayMetirialCode"_s, 5}});
    EXPECT_EQ(open(u"X207s_SprayMetirialsByProtocol;1"_s, {{u"@PSystem"_s, code}})->RecordCount(), 0);

    // A general protocol and one that plots use are kept; the delete without @PError raises.
    const auto remove = [&](int serial) {
        return call(u"SP72d_MenagmentSysemsPerUser;1"_s, {{u"@Serial"_s, serial}, {u"@LangCode"_s, 2}},
                    {{u"@PError"_s, ftString, pdInputOutput}})
            ->ParamByName(u"@PError"_s).asString();
    };
    EXPECT_EQ(remove(1), u"A general protocol cannot be deleted"_s);
    // Moves plot 1 to the new protocol, which makes it one in use.
    db().exec(u"UPDATE Fields SET MenagmentSystemCode = %1 WHERE FieldNo = '1'"_s.arg(code));
    EXPECT_EQ(remove(code), u"The protocol is used by plots and cannot be deleted"_s);
    // The refusal is the same as in the line before, but with no @PError to carry it the procedure
    // has to raise. Otherwise the caller would take it for success.
    EXPECT_THROW(call(u"SP72d_MenagmentSysemsPerUser;1"_s, {{u"@Serial"_s, code}}), TDbError);
    // Takes all plots off the protocol, so that nothing stands in the way of deleting it.
    db().exec(u"UPDATE Fields SET MenagmentSystemCode = 1"_s);
    EXPECT_EQ(remove(code), u""_s);
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM MenagmentSystems WHERE Code = %1"_s.arg(code)).toInt(), 0);
}

// The single-purpose procedures behind the client's wrapper routines.
TEST_F(LocalServerTest, WrapperProceduresAndTheirEdgeCases)
{
    // Looked up once at the start, as the steps below share one database and change some of these
    // plots. Each block builds on what earlier blocks left there.
    const int p1 = plotCode(u"1"_s), p2 = plotCode(u"2"_s), p3 = plotCode(u"3"_s);

    {   // The last adviser: NULL when none was recorded, 0 as stored (the client maps both to -1).
        // Returns the raw value and not asInteger, which could not tell null from a stored 0.
        const auto instructor = [&](int activity) {
            return call(u"SP1035s_GetLastInstractorPerActivityType;1"_s,
                        {{u"@PUserCode"_s, kUser}, {u"@PActivityType"_s, activity}},
                        {{u"@PInstractorCode"_s, ftInteger}})
                ->ParamByName(u"@PInstractorCode"_s).value();
        };
        // Activity 1 has adviser 0 and activity 2 has adviser 1. Activity 9 gets no row, so asking
        // for it gives null.
        db().exec(u"INSERT INTO InstractorsPerActivityType VALUES (7, 1, 0, NULL), (7, 2, 1, NULL)"_s);
        EXPECT_TRUE(instructor(9).isNull());
        EXPECT_FALSE(instructor(1).isNull());
        EXPECT_EQ(instructor(1).toInt(), 0);
        EXPECT_EQ(instructor(2).toInt(), 1);
    }
    {   // Plot numbers to codes, in the list's order, refusing the first unknown number.
        // Plot 2 is made inactive so that the active flag makes a difference in the cases below.
        db().exec(u"UPDATE Fields SET Active = 0 WHERE FieldNo = '2'"_s);
        struct Case {
            QString numbers;
            bool active;
            int lang;
            QString error;
            QString codes;
        };
        // "3, 1" gives the codes of 3 and 1 in that order, so blanks are ignored and nothing is
        // sorted. Plot 2 is found when active is false and unknown when it is true. In "1,99,98"
        // only 99 is reported, and the code already found for plot 1 is not returned. An empty
        // list is no error.
        const Case cases[] = {
            {u"3, 1"_s, false, 1, u""_s, u"%1,%2"_s.arg(p3).arg(p1)},
            {u"2"_s, false, 1, u""_s, QString::number(p2)},
            {u""_s, true, 1, u""_s, u""_s},
            {u"1,99,98"_s, false, 1, u"חלקה מספר 99 לא נמצאה"_s, u""_s},
            {u"2"_s, true, 2, u"Plot number 2 was not found"_s, u""_s},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.numbers.toStdString());
            auto sp = call(u"SP1030_FieldsNoToFieldsCode;1"_s,
                           {{u"@PFieldsNo"_s, c.numbers}, {u"@PUserCode"_s, kUser}, {u"@PAYear"_s, year()},
                            {u"@PActive"_s, c.active}, {u"@PLang"_s, c.lang}},
                           {{u"@PError"_s, ftString, pdInputOutput}, {u"@FieldsCodeNewList"_s, ftString, pdInputOutput}});
            EXPECT_EQ(sp->ParamByName(u"@PError"_s).asString(), c.error);
            EXPECT_EQ(sp->ParamByName(u"@FieldsCodeNewList"_s).asString(), c.codes);
        }
    }
    {   // The way back, and the plots' descriptions.
        // In this direction an unknown code such as 999999 is dropped without an error, where the
        // procedure above refuses an unknown number.
        auto numbers = call(u"SP_Fields_GetFieldsNoFromFieldCodes;1"_s,
                            {{u"@PFields"_s, u"%1,%2,999999"_s.arg(p2).arg(p1)}, {u"@PUserCode"_s, kUser},
                             {u"@PAYear"_s, year()}},
                            {{u"@PFieldsNo"_s, ftString, pdInputOutput}});
        EXPECT_EQ(numbers->ParamByName(u"@PFieldsNo"_s).asString(), u"2,1"_s);
        auto descriptions = call(u"SP_Fields_GetFieldsDescFromFieldCodes;1"_s,
                                 {{u"@PLangCode"_s, 2}, {u"@PFields"_s, u"%1,%2"_s.arg(p1).arg(p3)}},
                                 {{u"@PFieldsDesc"_s, ftString}});
        // With language 2 only the variety in brackets is translated. The description is the
        // grower's own text and stays as it was entered.
        EXPECT_EQ(descriptions->ParamByName(u"@PFieldsDesc"_s).asString(),
                  u"1 חממה צפונית (Cherry tomato), 3 פרדס (Valencia)"_s);
        auto number = call(u"SP_Fields_GetFieldNoFromFieldCode;1"_s, {{u"@FieldCode"_s, p3}}, {{u"@FieldNo"_s, ftString}});
        EXPECT_EQ(number->ParamByName(u"@FieldNo"_s).asString(), u"3"_s);
    }
    {   // Spray names: a code that names no pest keeps the name given at its place.
        // Codes and names are matched by position. Code 1 gives Aphids, code 0 names no pest so
        // the second name is kept, and code 3 gives the thrips. The names "a" and "c" are ignored
        // because their codes are known.
        auto pests = call(u"SP_Spray_GetPestList;1"_s,
                          {{u"@PLangCode"_s, 2}, {u"@PCodes"_s, u"1,0,3"_s}, {u"@PNames"_s, u"a,שממית,c"_s}},
                          {{u"@PNewNames"_s, ftString}});
        EXPECT_EQ(pests->ParamByName(u"@PNewNames"_s).asString(), u"Aphids, שממית, Western flower thrips"_s);
        auto method = call(u"SP_Spray_GetSprayMethodName;1"_s, {{u"@PLangCode"_s, 1}, {u"@PCode"_s, 2}},
                           {{u"@PName"_s, ftString}});
        EXPECT_EQ(method->ParamByName(u"@PName"_s).asString(), u"מרסס מפוח"_s);
    }
    {   // Discounts: the product's own wins over one for every product; none outside the dates.
        // The first row gives client 3 a 5 percent discount on every product, as product code 0,
        // with no end date. The second gives 10 percent on product 11 until the end of June.
        db().exec(u"INSERT INTO ClientsDiscounts (UserCode, Serial, ClientCode, ProductCode, FromDate, ToDate, DiscountA) "
                  "VALUES (7, 101, 3, 0, '2026-01-01 00:00:00', NULL, 5),"
                  "(7, 102, 3, 11, '2026-01-01 00:00:00', '2026-06-30 00:00:00', 10)"_s);
        struct Case {
            int product;
            QDateTime date;
            double percent;
        };
        // On 1 March product 11 gets its own 10 and product 12 the general 5. The last day still
        // counts, so 30 June gives 10. On 1 July product 11 falls back to the general 5, and the
        // day before both discounts begin gives 0.
        for (const Case& c : {Case{11, day(2026, 3, 1), 10}, Case{12, day(2026, 3, 1), 5},
                              Case{11, day(2026, 6, 30), 10}, Case{11, day(2026, 7, 1), 5},
                              Case{11, day(2025, 12, 31), 0}}) {
            SCOPED_TRACE(c.date.toString().toStdString());
            auto sp = call(u"SP_ClientsDiscounts_CalcDiscount;1"_s,
                           {{u"@UserCode"_s, kUser}, {u"@Date"_s, c.date}, {u"@ClientCode"_s, 3},
                            {u"@ProductCode"_s, c.product}, {u"@BrutoPrice"_s, 80.0}},
                           {{u"@DiscountPercent"_s, ftFloat}, {u"@Discount"_s, ftFloat}});
            EXPECT_DOUBLE_EQ(sp->ParamByName(u"@DiscountPercent"_s).asFloat(), c.percent);
            // The amount follows from the gross price: 10 percent of 80 is 8.
            EXPECT_DOUBLE_EQ(sp->ParamByName(u"@Discount"_s).asFloat(), 80 * c.percent / 100);
        }
    }
    {   // Hand-made expense changes and the first-pick warning.
        // Asks about one fixed expense of one activity, so the answer can only change through the
        // rows written between the calls.
        const auto manual = [&] {
            return call(u"SP1037_ExpensesCheckIfManualUpdate;1"_s,
                        {{u"@PUserCode"_s, kUser}, {u"@OpCode"_s, 4}, {u"@ExpenseSerial"_s, 2}, {u"@FK"_s, 9}},
                        {{u"@IsManualUpdate"_s, ftBoolean}})
                ->ParamByName(u"@IsManualUpdate"_s).value();
        };
        // With no such activity yet the answer must be false and not null, which toBool alone
        // would not show.
        EXPECT_FALSE(manual().isNull());
        EXPECT_FALSE(manual().toBool());
        // Activity 9, of type 4, whose diary row 2 has an expense changed by hand.
        db().exec(u"INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate) VALUES (7, 9, 1, 4, '2026-03-01')"_s);
        db().exec(u"INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime) "
                  "VALUES (7, 2, 9, 0, %1, '1899-12-30 06:00:00', '1899-12-30 08:00:00')"_s.arg(p1));
        db().exec(u"INSERT INTO ActivityExpenses (UserCode, UserSerial, FK, Amount, ManualUpdate) VALUES (7, 2, 9, 50, 0)"_s);
        // All rows are there now and only the flag is 0, so the answer depends on ManualUpdate and
        // not on the expense being present.
        EXPECT_FALSE(manual().toBool());
        db().exec(u"UPDATE ActivityExpenses SET ManualUpdate = 1"_s);
        EXPECT_TRUE(manual().toBool());

        // Tells whether a pick on the given date deserves a warning for being earlier than the
        // plot's planned first pick.
        const auto warning = [&](const QDateTime& date) {   // plot 1's first pick is on 20 March
            return call(u"SP1060_CheckFirstPickDate;1"_s, {{u"@PField"_s, p1}, {u"@PDate"_s, date}},
                        {{u"@PWarning"_s, ftBoolean}})
                ->ParamByName(u"@PWarning"_s).asBoolean();
        };
        EXPECT_TRUE(warning(day(year(), 3, 1)));
        // The planned day itself is not too early.
        EXPECT_FALSE(warning(day(year(), 3, 20)));
        // A pick recorded on 25 February comes before 1 March, so the date that gave a warning
        // above gives none now: picking has already begun.
        db().exec(u"INSERT INTO DiaryPick (UserCode, UserSerial, FieldCode, ADate, Amount, Remarks) "
                  "VALUES (7, 1, %1, '%2-02-25 00:00:00', 100, NULL)"_s.arg(p1).arg(year()));
        EXPECT_FALSE(warning(day(year(), 3, 1)));
    }
}

TEST_F(LocalServerTest, RangeSelectListsVarietiesAndPlotsOfTheSeason)
{
    // The demo leaves plot 11 inactive. With plot 4 switched off as well, nine of the eleven plots
    // remain active.
    db().exec(u"UPDATE Fields SET Active = 0 WHERE FieldNo = '4'"_s);
    // Type 50 lists varieties and type 15 plots. With active set to 1 only active plots count,
    // with 2 all of them.
    const auto range = [&](int type, int active) {
        return open(u"SP100_RangeSelect;1"_s,
                    {{u"@PQryType"_s, type}, {u"@PLang"_s, 2}, {u"@PUser"_s, kUser}, {u"@PExtraInfo"_s, u""_s},
                     {u"@PSortBy"_s, 0}, {u"@PYear"_s, year()}, {u"@Active"_s, active}});
    };
    auto varieties = range(50, 2);
    EXPECT_EQ(varieties->RecordCount(), 11);
    // Select is a column the list adds for marking rows. It has to arrive as a Boolean and start
    // out false.
    EXPECT_EQ(varieties->FieldByName(u"Select"_s).dataType(), ftBoolean);
    EXPECT_FALSE(varieties->FieldByName(u"Select"_s).asBoolean());
    ASSERT_TRUE(varieties->Locate(u"Name"_s, u"Hass"_s));
    // Type codes are looked up by name, so the test does not depend on how they were numbered.
    EXPECT_EQ(varieties->FieldByName(u"Code"_s).asInteger(),
              db().scalar(u"SELECT Code FROM Types WHERE EngName = 'Hass'"_s).toInt());
    EXPECT_EQ(range(50, 1)->RecordCount(), 9);   // of active plots only (4 and 11 are not)

    auto plots = range(15, 1);
    ASSERT_EQ(plots->RecordCount(), 9);
    // Read from the first row without Locate, so it also shows that plot 1 leads the list when
    // @PSortBy is 0.
    EXPECT_EQ(plots->FieldByName(u"Code"_s).asString(), u"1"_s);   // the plot number; Serial its code
    EXPECT_EQ(plots->FieldByName(u"Serial"_s).asInteger(), plotCode(u"1"_s));
    EXPECT_DOUBLE_EQ(plots->FieldByName(u"ExtraInfo1"_s).asFloat(), 2.5);
    // An unknown query type gives an empty list and not an error.
    EXPECT_EQ(range(99, 1)->RecordCount(), 0);
}

// A plot list of 32,000 characters took a second to split and one of 200,000 timed out.
TEST_F(LocalServerTest, LongPlotListsSplitInLinearTime)
{
    const int p1 = plotCode(u"1"_s), p2 = plotCode(u"2"_s);
    QStringList codes;
    QString list;
    // Each round adds two codes to the text and the same two to codes, which later gives the
    // expected count. The blanks around the first comma make the splitting trim as well.
    while (list.size() < 200000) {
        codes << QString::number(p2) << QString::number(p1);
        list += u"%1 , %2,"_s.arg(p2).arg(p1);
    }
    // Removes the comma after the last code, so the list does not end in an empty item.
    list.chop(1);
    QElapsedTimer timer;
    // Started only after the list is built, so the bound covers the call alone.
    timer.start();
    // The list is far longer than the size of 4000 declared for string parameters, and so is the
    // result. That size must not cut either of them.
    auto sp = call(u"SP_Fields_GetFieldsNoFromFieldCodes;1"_s,
                   {{u"@PFields"_s, list}, {u"@PUserCode"_s, kUser}, {u"@PAYear"_s, year()}},
                   {{u"@PFieldsNo"_s, ftString, pdInputOutput}});
    // Quadratic splitting takes tens of seconds here; the bound leaves room for a loaded machine.
    EXPECT_LT(timer.elapsed(), 5000);
    const QStringList numbers = sp->ParamByName(u"@PFieldsNo"_s).asString().split(u',');
    // The count shows that no code was lost anywhere in the list. The first four numbers then show
    // that the order was kept.
    ASSERT_EQ(numbers.size(), codes.size());
    EXPECT_EQ(numbers.mid(0, 4), QStringList({u"2"_s, u"1"_s, u"2"_s, u"1"_s}));
}
