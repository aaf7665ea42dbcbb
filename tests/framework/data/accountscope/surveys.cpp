// Risk surveys with their own chapters and risks, and instructors' visits with their lines.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Seeds risk surveys and instructors' visits for one account and lists calls that create, copy,
// change and delete them. The two halves are built alike: a parent with a line, and a parent
// without one for the delete call. A survey line has no serial and is found by survey, category
// and risk, whereas a visit line has a key of its own. Calls that create a survey or a visit line
// receive the new key through an output parameter. Surveys and visits share no rows, only the
// pattern and the account number.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Builds the update of a survey line. The category is the caller's choice and must be 1 to match
// the line seeded under the survey.
Params lineParams(const Rows& r, int category)
{
    return {{u"@PLang"_s, 1},           {u"@PUser"_s, kCaller},       {u"@PSerial"_s, key(r, "survey")},
            {u"@PCategoryCode"_s, category}, {u"@PBasicRiskCode"_s, 2}, {u"@PRiskLevelCode"_s, 1},
            {u"@PTakenActions"_s, u"בוצע"_s}, {u"@PRemarks"_s, u""_s}};
}

// Updates the visit that has a line. The date, 2 April, differs from the seeded 1 April, and the
// fields go in as a comma-separated list in one text.
Params visitParams(const Rows& r)
{
    return {{u"@PUser"_s, kCaller},          {u"@PMarketer"_s, 0},       {u"@PDate"_s, day(4, 2)},
            {u"@PInstructorName"_s, u"מדריך"_s}, {u"@PFields"_s, u"1,2"_s}, {u"@PAYear"_s, 2026},
            {u"@PRemarks"_s, u""_s},         {u"@PUserSerial"_s, key(r, "visit")}};
}

// Keys numbered per account differ between the two, so one account's key cannot stand for a row
// of the other's own; an account's own chapter, category and risk are its alone.
const int registered = registerArea({
    "surveys",
    [](scope::Database& db, Rows& r) {
        // An own chapter, a survey of the catalogue's first chapter with its first risk as a line,
        // a survey with no lines; a visit with a line and a visit with none.
        const int own = 1000 + r.user, survey = r.user * 100, emptySurvey = survey + 1;
        // Visits reuse the numbers of the surveys, and the visit line reuses the visit's: 200 for
        // account 2. They sit in different tables, so the keys do not collide.
        const int visit = r.user * 100, emptyVisit = visit + 1, visitLine = r.user * 100;
        db.exec(u"INSERT INTO RisksChapters (Code, UserCode, Name) VALUES (%1, %2, 'סקר שלי')"_s.arg(own).arg(r.user));
        for (int serial : {survey, emptySurvey})
            db.exec(u"INSERT INTO RisksH (UserCode, UserSerial, ChapterCode, ADate) VALUES (%1, %2, 1, "
                    "'2026-02-01 00:00:00')"_s.arg(r.user).arg(serial));
        // Category 1 and risk 1 are the values the line calls below rely on; the delete call
        // repeats both to find this row.
        db.exec(u"INSERT INTO RisksHD (UserCode, MasterSerial, CategoryCode, RiskCode) VALUES (%1, %2, 1, 1)"_s
                    .arg(r.user)
                    .arg(survey));
        for (int serial : {visit, emptyVisit})
            db.exec(u"INSERT INTO InstructorVisitsH (UserCode, UserSerial, ADate, InstructorName, AYear) "
                    "VALUES (%1, %2, '2026-04-01 00:00:00', 'מדריך', 2026)"_s.arg(r.user).arg(serial));
        db.exec(u"INSERT INTO InstructorVisitsHD (UserCode, UserSerial, MasterSerial, FieldOpCode, Remarks) "
                "VALUES (%1, %2, %3, 1, 'ריסוס')"_s.arg(r.user).arg(visitLine).arg(visit));
        r.more.insert(u"chapter"_s, own);
        r.more.insert(u"survey"_s, survey);
        r.more.insert(u"emptySurvey"_s, emptySurvey);
        r.more.insert(u"visit"_s, visit);
        r.more.insert(u"emptyVisit"_s, emptyVisit);
        r.more.insert(u"visitLine"_s, visitLine);
    },
    {
        {"SP1010i_RisksHD;1", "chapter of the new survey", [](const Rows& r) {
             // Uses the account's own chapter, because a chapter from the catalogue would not
             // differ between the accounts. No survey key from r is passed; the new one comes back
             // in @PSerial.
             return Params{{u"@PLang"_s, 1}, {u"@PUser"_s, kCaller}, {u"@PPChapterCode"_s, key(r, "chapter")},
                           output("@PSerial"), {u"@PCopyLast"_s, false}};
         }},
        {"SP1010i_CopyRisksHD;1", "survey to copy", [](const Rows& r) {
             // The survey with a line is the source, so there is something to copy. Chapter 1 is
             // the chapter that survey was seeded with.
             return Params{{u"@PFromSerial"_s, key(r, "survey")}, {u"@PLang"_s, 1}, {u"@PUser"_s, kCaller},
                           {u"@PPChapterCode"_s, 1}, output("@PNewSerial")};
         }},
        {"SP1010u_RisksH;1", "survey", [](const Rows& r) {
             // The serial is the only value taken from r; the chapter stays 1, as seeded, while
             // the date moves from 1 to 2 February.
             return Params{{u"@PLang"_s, 1},         {u"@PUser"_s, kCaller},   {u"@PSerial"_s, key(r, "survey")},
                           {u"@PChapterCode"_s, 1},  {u"@PADate"_s, day(2, 2)}, {u"@PName"_s, u"דני"_s},
                           {u"@PManagerName"_s, u"משה"_s}, {u"@PRemarks"_s, u""_s}};
         }},
        {"SP1010d_RisksH;1", "survey", [](const Rows& r) {
             // Deletes the survey without lines, so the result does not hang on how lines under a
             // survey are handled.
             return Params{{u"@PLang"_s, 1}, {u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "emptySurvey")},
                           {u"@PChapterCode"_s, 1}};
         }},
        {"SP1010i_RiskCategory;1", "chapter of the new risk", [](const Rows& r) {
             // Adds a category and a risk in one call under the account's own chapter, and both
             // new codes come back as outputs.
             return Params{{u"@PLang"_s, 1},
                           {u"@PUser"_s, kCaller},
                           {u"@ChapterCode"_s, key(r, "chapter")},
                           {u"@PCategoryName"_s, u"מחסן"_s},
                           {u"@PRiskName"_s, u"דליפה"_s},
                           {u"@PBasicRiskLevelCode"_s, 3},
                           {u"@PPreventActions"_s, u"מאצרה"_s},
                           {u"@PRemarks"_s, u""_s},
                           output("@PCategoryCode"),
                           output("@PRiskCode")};
         }},
        {"SP1010i_manuallyRisksHD;1", "survey of the new line", [](const Rows& r) {
             return Params{{u"@PLang"_s, 1},           {u"@PUser"_s, kCaller},      {u"@PSerial"_s, key(r, "survey")},
                           {u"@PCategoryCode"_s, 2},   {u"@PRiskCode"_s, 2},        {u"@PBasicRiskLevelCode"_s, 2},
                           {u"@PRiskLevelCode"_s, 1},  {u"@PTakenActions"_s, u""_s}, {u"@PRemarks"_s, u""_s}};
         }},
        {"SP1010u_RisksHD;1", "survey line", [](const Rows& r) { return lineParams(r, 1); }},
        {"SP1010d_RisksHD;1", "survey line", [](const Rows& r) {
             return Params{{u"@PLang"_s, 1}, {u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "survey")},
                           {u"@PCategoryCode"_s, 1}, {u"@PRiskCode"_s, 1}};
         }},
        {"SP86u_InstructorVisitsH;1", "visit", [](const Rows& r) { return visitParams(r); }},
        {"SP86d_InstructorVisitsH;1", "visit", [](const Rows& r) {
             // The visit without lines is deleted, for the same reason as with surveys.
             return Params{{u"@PUser"_s, kCaller}, {u"@PUserSerial"_s, key(r, "emptyVisit")}};
         }},
        {"SP87i_InstructorVisitsHD;1", "visit of the new line", [](const Rows& r) {
             // The parent visit is the key from r that ties the new line to an account; the line's
             // own key is an output.
             return Params{{u"@PUser"_s, kCaller}, {u"@PMasterSerial"_s, key(r, "visit")}, {u"@PFieldOpCode"_s, 3},
                           {u"@PRemarks"_s, u"עיבוד"_s}, output("@PUserSerial")};
         }},
        {"SP87u_InstructorVisitsHD;1", "visit line", [](const Rows& r) {
             // Finds the line by its own key, with no visit passed, and changes the operation from
             // the seeded 1 to 2.
             return Params{{u"@PUser"_s, kCaller}, {u"@PUserSerial"_s, key(r, "visitLine")}, {u"@PFieldOpCode"_s, 2},
                           {u"@PRemarks"_s, u"השקיה"_s}};
         }},
        {"SP87d_InstructorVisitsHD;1", "visit line", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PUserSerial"_s, key(r, "visitLine")}};
         }},
    },
    {{"SP1010i_RisksChapter;1", "keyed by the caller's account: the chapter is the account's own"},
     {"SP86i_InstructorVisitsH;1", "keyed by the caller's account: the key is the account's next"}},
});
} // namespace
