// The program as its user runs it, driven from inside: it presses Login, signs in to the company
// "Firma OK", and once the test says so (the file named by the second argument appears) closes the
// login dialog with its close box and then the main window, as a user who gives up would. The
// test measures how long the process then takes to end. First argument: the settings file.
#include "app/ProgramObjects.h"
#include "app/u_fMenuSalTRZ.h"
#include "platform/Application.h"
#include "platform/ApplicationName.h"
#include "session/u_dmCon.h"
#include "session/u_frmLogin.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

void say(const char* step)
{
    std::printf("probe: %s\n", step);
    std::fflush(stdout);
}

// Each step waits for the one before to show; the clicks are queued, since each starts a loop of
// its own (the dialog's, the attempt's wait) that the watch must not sit in.
void drive(ProgramObjects& objects, const QString& goFile)
{
    TfMenuSalTRZ* mainWindow = objects.fMenuSalTRZ.get();
    TfrmLogin* login = objects.frmLogin;
    QMetaObject::invokeMethod(mainWindow->ButtonLogin, &QPushButton::click, Qt::QueuedConnection);
    auto* watch = new QTimer(mainWindow);
    auto step = std::make_shared<int>(0);
    QObject::connect(watch, &QTimer::timeout, mainWindow, [=] {
        if (*step == 0 && login->isVisible()) {
            login->Edit1->setText(QStringLiteral("Firma OK"));
            login->Edit2->setText(QStringLiteral("ok"));
            login->Edit3->setText(QStringLiteral("Parola1"));
            QMetaObject::invokeMethod(login->Button1, &QPushButton::click, Qt::QueuedConnection);
            say("signing in");
            *step = 1;
        } else if (*step == 1 && QFileInfo::exists(goFile)) {
            say("closing the login dialog");
            login->close();
            *step = 2;
        } else if (*step == 2 && !login->isVisible()) {
            say("closing the main window");
            watch->stop();
            mainWindow->close();
        }
    });
    watch->start(20);
}

} // namespace

int main(int argc, char* argv[])
{
    platform::Application application(argc, argv);
    platform::setApplicationName(QStringLiteral("kventrz"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    const int code = runProgram([&arguments] {
        auto objects = std::make_unique<ProgramObjects>();
        objects->dmCon->setDeploymentSettingsPath(arguments.at(1));
        drive(*objects, arguments.at(2));
        return objects;
    });
    say("leaving main");
    return code;
}
