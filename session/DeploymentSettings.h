#pragma once

#include <QString>

// Where the directory server is and the technical account's password: deployment settings kept in
// "kVenTRZ.ini" beside the executable, never in the source.
//   [directory] host=..., port=5432 (optional)
//   [database]  password=...
//   [tls]       root_certificate=<CA file> (optional: the directory's certificate and host name
//               are then verified)
struct DeploymentSettings {
    QString directoryHost;
    int directoryPort = 5432;
    QString password;
    QString rootCertificate;

    static QString defaultPath();
    // Throws std::runtime_error with a message naming the file when it is missing or incomplete.
    static DeploymentSettings load(const QString& path);
};
