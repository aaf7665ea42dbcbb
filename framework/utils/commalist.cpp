/*
 * Tests, splits and measures comma lists as plain text, without trimming and with case counting.
 */
#include "commalist.h"

#include "../db/dberror.h"
#include "../texts/langstrings.h"

using namespace Qt::StringLiterals;

bool IsInCommaList(const QString& code, const QString& list)
{
    // The commas keep 1 from matching inside "12,31"; the four tests cover a sole, first, inner
    // and last item.
    return list == code || list.startsWith(code + u',') || list.contains(u',' + code + u',')
        || list.endsWith(u',' + code);
}

QStringList SplitCommaList(const QString& text)
{
    if (text.isEmpty())
        return {};
    return text.split(u',');
}

void CheckCodeListFits(const QString& codes, int size, int refusal)
{
    if (codes.size() > size)
        throw TDbError(LangText(refusal).arg(codes.size()).arg(size));
}
