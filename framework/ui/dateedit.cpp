#include "dateedit.h"

#include <QDateTimeEdit>

void SetDateFormat(QDateTimeEdit& edit, const QString& format)
{
    edit.setLayoutDirection(Qt::LeftToRight);
    edit.setDisplayFormat(format);
}
