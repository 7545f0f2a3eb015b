#include "platform/ShortDate.h"

#include <QLocale>

namespace platform {

QString shortDateFormat()
{
    const QLocale system = QLocale::system();
    // The C locale (LANG=C, C.UTF-8, POSIX) states no regional preference, and Qt's stand-in for
    // it writes the month's name between spaces ("13 Dec 2026"). Such a user gets the
    // international form, digits only, which reads the same everywhere and stands in a file name.
    if (system.language() == QLocale::C)
        return QStringLiteral("yyyy-MM-dd");
    return system.dateFormat(QLocale::ShortFormat);
}

QString shortDateText(const QDate& date)
{
    return QLocale::system().toString(date, shortDateFormat());
}

} // namespace platform
