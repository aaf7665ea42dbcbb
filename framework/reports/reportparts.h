// What many page reports print alike: the grower's letterhead texts from a profile, the maker's
// line at the foot of the page, and the places of a layout that reads in the user's language.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class TDataSet;
class TPageReport;
class TReportBand;
class TReportLabel;

// A field of a user's profile (the data module's "SP12s_UserInfo;1" list, or the criteria
// dialog's), trimmed; empty when the profile holds no row or no such field.
QString UserInfoText(const TDataSet& profile, const QString& field);
// The same of the logged-in user's profile in the data module; empty before a login.
QString UserInfoText(const QString& field);
// A VAT number after its caption, as a letterhead prints it; empty for no number.
QString VatNoCaption(const QString& vatNo);

// The maker's line, centred across `rect` of `band`.
TReportLabel& AddMakerLine(TReportBand& band, const QRectF& rect, const QFont& font);
// A page footer of its own: a rule over the maker's line.
TReportLabel& AddMakerFooter(TPageReport& report, const QFont& font);

// A layout drawn from the right edge, read in the user's language: `rect` as drawn in a
// right-to-left language, mirrored across the page's `width` in a left-to-right one.
QRectF LanguageSide(double width, const QRectF& rect);
// The reading start of a line in the user's language, as an absolute alignment.
Qt::Alignment LanguageLeading();
// The direction of a report that reads in the user's language.
Qt::LayoutDirection LanguageDirection();
