#pragma once

// A fresh set of program objects for one test, with its own remembered-login folder and
// deployment settings, and every error the program shows recorded instead of put in a box.

#include "app/ProgramObjects.h"
#include "app/u_fMenuSalTRZ.h"
#include "platform/ApplicationName.h"
#include "platform/ErrorDisplay.h"
#include "session/RememberedLogin.h"
#include "session/u_dmCon.h"
#include "session/u_frmLogin.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_WIN
// Windows names the roaming folder through the shell, which no variable redirects: while a test
// runs, the user's own remembered-login file (if any) waits beside it and is put back after, and
// whatever the test left at the path goes.
class RememberedLoginFileAside {
public:
    RememberedLoginFileAside()
    {
        // An earlier run that was cut short already set the user's file aside: that one stays.
        if (!QFileInfo::exists(m_aside))
            QFile::rename(m_path, m_aside);
        removeTestsFile();
    }
    ~RememberedLoginFileAside()
    {
        removeTestsFile();
        QFile::rename(m_aside, m_path);
    }
    RememberedLoginFileAside(const RememberedLoginFileAside&) = delete;
    RememberedLoginFileAside& operator=(const RememberedLoginFileAside&) = delete;

private:
    void removeTestsFile()
    {
        if (QFileInfo(m_path).isDir()) {
            QDir(m_path).removeRecursively();
            return;
        }
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(m_path);
    }

    const QString m_path = RememberedLoginTable::filePath();
    const QString m_aside = m_path + QStringLiteral(".kv-test-aside");
};
#endif

class SignInHarness {
public:
    explicit SignInHarness(int directoryPort = testenv::tlsPort())
    {
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        platform::setApplicationName(QStringLiteral("kventrz"));
        platform::setErrorDisplay([this](const QString&, const QString& text) { shown << text; });
        settingsPath = testenv::writeSettings(settingsDir, directoryPort);
        restart();
    }
    ~SignInHarness() { platform::setErrorDisplay({}); }

    // A new run of the program: new objects, same user folder.
    void restart()
    {
        objects.reset();
        objects = std::make_unique<ProgramObjects>();
        objects->dmCon->setDeploymentSettingsPath(settingsPath);
    }

    TfrmLogin& login() { return *objects->frmLogin; }
    TdmCon& dm() { return *objects->dmCon; }

    // Types into a box the way a user does, so that the remembered-login table follows.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        for (const QChar ch : text) {
            // Key events carrying the character itself, so that letters outside Latin-1 type too.
            QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    void showDialog() { login().show(); }
    void closeDialog() { login().reject(); }

    // One attempt from an open dialog; returns the messages shown during it.
    QStringList attempt(const QString& company, const QString& user, const QString& password)
    {
        if (!login().isVisible())
            showDialog();
        type(login().Edit1, company);
        type(login().Edit2, user);
        login().Edit3->setText(password);
        shown.clear();
        login().Button1->click();
        return shown;
    }

    bool accepted() const { return objects->frmLogin->result() == QDialog::Accepted; }

#ifdef Q_OS_WIN
    RememberedLoginFileAside rememberedLoginAside;
#endif
    QTemporaryDir configHome;
    QTemporaryDir settingsDir;
    QString settingsPath;
    QStringList shown;
    std::unique_ptr<ProgramObjects> objects;
};
