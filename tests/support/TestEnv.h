#pragma once

// Reaching the test databases that scripts/run-tests.sh (or scripts/test-db.sh start) provides.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testenv {

inline bool haveDatabases()
{
    return qEnvironmentVariableIsSet("KV_TEST_PG_PORT");
}

inline bool underCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

inline QString host()
{
    return qEnvironmentVariable("KV_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
}
inline int tlsPort()
{
    return qEnvironmentVariableIntValue("KV_TEST_PG_PORT");
}
inline int plainPort()
{
    return qEnvironmentVariableIntValue("KV_TEST_PG_PLAIN_PORT");
}
inline QString user()
{
    return qEnvironmentVariable("KV_TEST_PG_USER", QStringLiteral("qel"));
}
inline QString password()
{
    return qEnvironmentVariable("KV_TEST_PG_PASSWORD");
}
inline QString rootCertificate()
{
    return qEnvironmentVariable("KV_TEST_PG_ROOTCERT");
}

// Writes a deployment settings file pointing the directory at the given port (and host).
inline QString writeSettings(const QTemporaryDir& dir, int directoryPort,
                             bool withRootCertificate = false,
                             const QString& directoryHost = host())
{
    const QString path = dir.filePath(QStringLiteral("kVenTRZ.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QByteArray text = "[directory]\nhost=" + directoryHost.toUtf8()
                      + "\nport=" + QByteArray::number(directoryPort)
                      + "\n[database]\npassword=" + password().toUtf8() + "\n";
    if (withRootCertificate)
        text += "[tls]\nroot_certificate=" + rootCertificate().toUtf8() + "\n";
    file.write(text);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace testenv

// A developer's quick run without the servers skips the database cases; under CI a missing
// database is a failure, so that a green run always means those cases ran.
#define KV_REQUIRE_DATABASES()                                                                     \
    do {                                                                                           \
        if (!testenv::haveDatabases()) {                                                           \
            if (testenv::underCi())                                                                \
                QFAIL("test databases not running under CI (KV_TEST_PG_PORT is not set)");         \
            QSKIP("test databases not running: use scripts/run-tests.sh or scripts/test-db.sh");   \
        }                                                                                          \
    } while (0)
