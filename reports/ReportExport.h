#pragma once

#include "platform/ShellFolders.h"

#include <QString>

// The names of a report's workbook: the one proposed in the save dialog, and the one written.

// The proposed file: the export folder, the prefix, the date as the user's short date format
// writes it (characters that cannot stand in a file name made "-"), ".xlsx".
QString proposedExportName(const QString& folder, const QString& prefix, QString shortDate);

// The name actually written: ".xlsx" in place of the extension the name has, or appended when it
// has none. Only a "." after the last separator starts an extension, and "/", "\" and ":" all
// separate (Qt's save dialog returns "/" on Windows too). In Windows style "/" becomes "\".
QString exportFileName(const QString& confirmedName,
                       platform::PathStyle style = platform::nativePathStyle());
