#include "platform/ShortDate.h"

#include <QLocale>

namespace platform {

QString shortDateFormat()
{
    // The C locale (C, C.UTF-8, POSIX for the dates) states no regional preference, and Qt's
    // stand-in for it writes the month's name between spaces ("13 Dec 2026"). Such a user gets
    // the international form, digits only, which reads the same everywhere and stands in a file
    // name. (Dates may follow another locale than the rest: LC_TIME; the format tells.)
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    if (format == QLocale::c().dateFormat(QLocale::ShortFormat))
        return QStringLiteral("yyyy-MM-dd");
    return format;
}

QString shortDateText(const QDate& date)
{
    return QLocale::system().toString(date, shortDateFormat());
}

} // namespace platform
