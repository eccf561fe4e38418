// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Drives the online window through the states users meet and saves a picture
// of the whole screen in each, for tools/screenshots/online.sh. It runs the
// program's own start-up (switches as given on its command line, e.g.
// /ONLINE /DEUTSCH) against the instrument configured in the settings.
// Environment: SHOT_DIR (folder for the pictures), SHOT_NAME (prefix of
// their names), SHOT_PROTOCOL (1, 2 or 3: what the instrument speaks),
// SHOT_SIM_PID (the simulator's process: ended at last for the picture of
// the window that waits for its lost device).
#include "StartApplication.h"
#include "frmAnzeigeBig.h"
#include "DeviceControlPanel.h"
#include "frmOnline.h"
#include "MeasurementList.h"
#include "MonitoringTrendFeed.h"
#include "OnlineStatistics.h"
#include "OnlineTrend.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <signal.h>

namespace {

bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

void Settle(int ms = 800)
{
    WaitFor([] { return false; }, ms);
}

class ShotTaker
{
public:
    ShotTaker()
        : m_dir(qEnvironmentVariable("SHOT_DIR", QStringLiteral(".")))
        , m_name(qEnvironmentVariable("SHOT_NAME", QStringLiteral("online")))
    {
        QDir().mkpath(m_dir);
    }

    void snap(const QString &state)
    {
        Settle();
        const QString file = QDir(m_dir).filePath(m_name + QLatin1Char('-') + state + QStringLiteral(".png"));
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        if (!screen.save(file))
            std::fprintf(stderr, "could not save %s\n", qPrintable(file));
        else
            std::printf("%s\n", qPrintable(file));
    }

    int failures = 0;
    void require(bool ok, const char *what)
    {
        if (!ok) {
            std::fprintf(stderr, "%s: %s did not happen\n", qPrintable(m_name), what);
            ++failures;
        }
    }

private:
    QString m_dir;
    QString m_name;
};

frmOnline *OnlineWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *online = qobject_cast<frmOnline *>(widget); online && online->isVisible())
            return online;
    return nullptr;
}

void Drive(ShotTaker &shots, int protocol)
{
    frmOnline *w = nullptr;
    shots.require(WaitFor([&] { return (w = OnlineWindow()) != nullptr; }), "the online window");
    if (!w)
        return;
    if (protocol != 2) {
        shots.require(WaitFor([&] { return w->measurementList().count() >= 4; }), "four listed values");
        shots.snap(QStringLiteral("p%1").arg(protocol));
        if (protocol == 1) {
            shots.require(WaitFor([&] { return w->measurementList().count() >= 12; }), "twelve listed values");
            w->trend().showPlot(true);
            shots.snap(QStringLiteral("p1-trend"));
            w->statistics().showStatistics(true);
            shots.snap(QStringLiteral("p1-statistics"));
            w->statistics().showStatistics(false);
            w->Toolbar1_Click(2);
            shots.require(WaitFor([&] { return w->bigDisplay().isVisible(); }), "the large display");
            shots.snap(QStringLiteral("big"));
            w->Toolbar1_Click(2);
            if (const qint64 simulator = qEnvironmentVariableIntValue("SHOT_SIM_PID"); simulator > 0) {
                const QString port = w->panel(3)->text();
                ::kill(pid_t(simulator), SIGTERM); // the adapter pulled out
                shots.require(WaitFor([&] { return w->panel(3)->text() != port; }), "the wait for the lost device");
                shots.snap(QStringLiteral("p1-waiting"));
            }
        }
        return;
    }
    shots.require(WaitFor([&] { return w->frmControl[1]->isEnabled() && !w->txtAnzeige->text().isEmpty(); }),
                  "the end of the reset");
    w->devicePanel().txtLumoIntervall->setText(QStringLiteral("1"));
    w->devicePanel().cmdControl[7]->click();
    shots.require(WaitFor([&] { return w->measurementList().count() >= 3; }), "three series values");
    shots.snap(QStringLiteral("p2-series"));
    w->devicePanel().cmdControl[8]->click();
    w->devicePanel().OptionLumo[1]->click();
    w->devicePanel().txtLumoGrenze[0]->setText(QStringLiteral("5"));
    w->devicePanel().txtLumoGrenze[1]->setText(QStringLiteral("-5"));
    w->devicePanel().cmdControl[11]->click();
    shots.require(WaitFor([&] { return w->devicePanel().lblOnline[9]->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }),
                  "the alarm");
    shots.snap(QStringLiteral("p2-alarm"));
    // The plot with the limits, the samples beyond them in the alarm colour.
    shots.require(WaitFor([&] { return w->trend().monitoringFeed().points().count() >= 14; }, 40000),
                  "fourteen monitored values");
    w->trend().showPlot(true);
    shots.snap(QStringLiteral("p2-alarm-trend"));
    // The statistics against the monitoring limits.
    w->statistics().showStatistics(true);
    shots.snap(QStringLiteral("p2-alarm-statistics"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ShotTaker shots;
    const int protocol = qEnvironmentVariableIntValue("SHOT_PROTOCOL");
    QTimer::singleShot(0, &app, [&] {
        Drive(shots, protocol);
        // Leave without the exit path's questions: the pictures are all that is wanted.
        QCoreApplication::exit(shots.failures ? 1 : 0);
    });
    return StartApplication(app);
}
