#pragma once

// Program objects for report tests: the company connection pointed straight at a report fixture
// database (the sign-in itself is tested elsewhere), errors recorded instead of shown in a box.

#include "app/ProgramObjects.h"
#include "grid/view/GridWidget.h"
#include "platform/ApplicationName.h"
#include "platform/ErrorDisplay.h"
#include "reports/ReportActivity.h"
#include "reports/u_fAnRemunerareSalariati.h"
#include "reports/u_fAnalizaStat.h"
#include "session/u_dmCon.h"
#include "support/TestEnv.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

#include <memory>

class ReportHarness {
public:
    explicit ReportHarness(const QString& database = QStringLiteral("kv_reports"))
    {
        platform::setApplicationName(QStringLiteral("kventrz"));
        platform::setErrorDisplay([this](const QString&, const QString& text) { shown << text; });
        objects = std::make_unique<ProgramObjects>();
        pointAt(database);
    }
    ~ReportHarness() { platform::setErrorDisplay({}); }

    void pointAt(const QString& database)
    {
        db::PgConnection& conQel = objects->dmCon->conQel;
        conQel.setServer(testenv::host());
        conQel.setPort(testenv::tlsPort());
        conQel.setDatabase(database);
        conQel.setPassword(testenv::password());
        conQel.setSslMode(db::SslMode::Prefer);
    }

    TfAnalizaStat& stat() { return *objects->fAnalizaStat; }
    TfAnRemunerareSalariati& history() { return *objects->fAnRemunerareSalariati; }

    // Clicks a button, waits until the window's work (a load or an export, which run in the
    // background) has ended, and returns what was shown meanwhile.
    QStringList press(QPushButton* button)
    {
        shown.clear();
        button->click();
        waitUntilIdle(button->window());
        return shown;
    }

    static ReportActivity* activity(QWidget* window)
    {
        return window->findChild<ReportActivity*>(QStringLiteral("reportActivity"));
    }

    static bool waitUntilIdle(QWidget* window, int timeoutMs = 60000)
    {
        ReportActivity* work = activity(window);
        QElapsedTimer waited;
        waited.start();
        while (work && work->busy() && waited.elapsed() < timeoutMs)
            QTest::qWait(5);
        return !work || !work->busy();
    }

    // Answers the next save dialog of a window with a file name, or cancels it.
    static void answerSaveDialog(QFileDialog* dialog, const QString& fileName)
    {
        QTimer::singleShot(0, dialog, [dialog, fileName] {
            if (fileName.isEmpty()) {
                dialog->reject();
                return;
            }
            proposed() = dialog->selectedFiles().value(0);
            // Typed into the name box, as a user would (selectFile() treats a path whose folder
            // does not exist as relative to the current one). Typing there drops the list's
            // selection only while the box has the focus, which a window of a test may not get:
            // the selection is dropped here, or an existing proposed file would win over the
            // typed name.
            if (auto* list = dialog->findChild<QListView*>(QStringLiteral("listView")))
                list->clearSelection();
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(fileName);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }
    static QString& proposed()
    {
        static QString name;
        return name;
    }

    QStringList shown;
    std::unique_ptr<ProgramObjects> objects;
};
