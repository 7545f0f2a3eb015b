#pragma once

#include <QDate>
#include <QString>

namespace platform {

// The user's regional short date format and a date written in it.
QString shortDateFormat();
QString shortDateText(const QDate& date);

} // namespace platform
