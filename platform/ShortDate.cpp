#include "platform/ShortDate.h"

#include <QLocale>

namespace platform {

QString shortDateFormat()
{
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString shortDateText(const QDate& date)
{
    return QLocale::system().toString(date, shortDateFormat());
}

} // namespace platform
