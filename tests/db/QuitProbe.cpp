// A program that loads a long statement in the background and quits when told (the file named by
// its last argument appears), as a user who gives up would: with "cancel" it cancels the load
// first and quits at once, with "quit" it quits while the load still runs. The test measures how
// long the process then takes to end. Arguments: port, statement marker, cancel|quit, go file.
// The test databases' settings come from the environment, as for the suites.
#include "DbTestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5)
        return 2;
    const bool cancelFirst = arguments.at(3) == QLatin1String("cancel");
    const QString goFile = arguments.at(4);

    db::PgConnection connection;
    dbtest::configure(connection, arguments.at(1).toInt());
    db::PgQuery query(QStringLiteral("dsSleep"), &connection);
    query.setSql({QStringLiteral("select pg_sleep(60), '%1' as marker").arg(arguments.at(2))});
    query.start();

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!QFileInfo::exists(goFile))
            return;
        watch.stop();
        if (cancelFirst)
            query.cancel();
        QCoreApplication::quit();
    });
    watch.start(20);
    return QCoreApplication::exec();
}
