#include "reports/ReportDefinition.h"

#include "db/PgQuery.h"

#include <QFile>

#include <stdexcept>

// The statements live in a static library, whose resources are registered explicitly (and
// outside any namespace, as the registration function is a global one).
static void loadStatementResources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(sql);
        return true;
    }();
    (void)loaded;
}

namespace {

QStringList statementLines(const QString& file)
{
    loadStatementResources();
    QFile statement(file);
    if (!statement.open(QIODevice::ReadOnly))
        throw std::logic_error("missing built-in statement " + file.toStdString());
    return QString::fromUtf8(statement.readAll()).split(u'\n');
}

} // namespace

void configureStatement(db::PgQuery& query, const ReportDefinition& report)
{
    query.setSql(statementLines(report.statementFile));
    for (const ReportColumn& column : report.columns)
        query.declareField(column.field);
}

QList<grid::ColumnSpec> gridColumns(const ReportDefinition& report)
{
    QList<grid::ColumnSpec> specs;
    for (const ReportColumn& column : report.columns)
        specs.append({column.field.name, column.width, column.field.kind, column.field.size});
    return specs;
}
