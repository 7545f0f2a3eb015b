#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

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

    // A settings file that cannot be used. what() is the message a sign-in attempt shows;
    // remedy() says what the user is to do about it (most often: who must mend the file), where
    // the message leaves that unsaid.
    class Error : public std::runtime_error {
    public:
        Error(const QString& message, const QString& remedy);
        QString remedy() const { return m_remedy; }

    private:
        QString m_remedy;
    };

    static QString defaultPath();
    // Throws Error with a message naming the file when it is missing, refused or incomplete.
    static DeploymentSettings load(const QString& path);
    // Why load() would refuse the file, found without keeping its values; nothing when it would
    // not.
    static std::optional<Error> problem(const QString& path);
};
