// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "AppWindows.h"
#include "FakeSeams.h"
#include "MeasurementList.h"
#include "OnlineSimulatorHost.h"
#include "PortMapping.h"
#include "SubMain.h"
#include "TestEnvironment.h"
#include "Trace.h"
#include "frmOnline.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

// The program started with /EXTERN on a real X server: the values of a live
// instrument are typed into the window that has the keyboard focus.
class TestExternKeystrokes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesAreTypedIntoTheFocusedWindow();
};

void TestExternKeystrokes::valuesAreTypedIntoTheFocusedWindow()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("No X11 display: run under xvfb-run.");
    QLocale::setDefault(QLocale::c());
    TemporarySettings settings;
    sim::OnlineSimulatorOptions options;
    options.engine.protocol = sim::OnlineProtocol::Three;
    options.engine.values = {12.34, -1.5, 0.25};
    options.engine.intervalMs = 300;
    sim::OnlineSimulatorHost instrument(options);
    QVERIFY(instrument.start());

    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ProgramDirectory = ShippedProgramDirectory();
    AppWindows windows(ctx);
    windows.setQuitAction([] {});
    AssignSerialDevice(ctx, 2, instrument.devicePath());
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"),
                        QStringLiteral("Tavo Connect"));
        store.setValue(QStringLiteral("Onlinemode/Port"), QStringLiteral("COM2"));
        store.setValue(QStringLiteral("Onlinemode/settings"), QStringLiteral("9600,n,8,1"));
        store.setValue(QStringLiteral("Onlinemode/Protokoll"), QStringLiteral("Protokoll_3"));
        store.setValue(QStringLiteral("Onlinemode/SendkeyEnter"), QStringLiteral("Ja"));
        store.setValue(QStringLiteral("settings/KommaChar"), QStringLiteral("."));
    }

    SystemFacts facts;
    facts.totalPhysical = quint64(8) << 30;
    QVERIFY(SubMain(ctx, windows, QStringLiteral("/EXTERN /ENGLISH"), QDir::tempPath(), facts));
    frmOnline &online = windows.online();
    QVERIFY(online.mnuSend->isChecked());
    QVERIFY(fakes.messages.shown.isEmpty()); // the desktop can type

    QPlainTextEdit target;
    target.setWindowTitle(QStringLiteral("Spreadsheet"));
    target.resize(400, 300);
    target.show();
    target.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&target));
    // Start counting at a line end, so a value typed while focus moved does not count.
    QVERIFY(QTest::qWaitFor([&] { return target.toPlainText().contains(QLatin1Char('\n')); }, 10000));
    const qsizetype from = target.toPlainText().lastIndexOf(QLatin1Char('\n')) + 1;
    QVERIFY(QTest::qWaitFor([&] { return target.toPlainText().mid(from).count(QLatin1Char('\n')) >= 4; }, 15000));

    // The value text literally, without the channel letter and the unit, then Enter.
    const QStringList typed = target.toPlainText().mid(from).split(QLatin1Char('\n'));
    const QRegularExpression value(QStringLiteral("^[+-] +(12\\.3|1\\.5|0?\\.[23])$"));
    for (int i = 0; i < 4; ++i)
        QVERIFY2(value.match(typed.at(i)).hasMatch(), qPrintable(typed.at(i)));
    QVERIFY(!typed.filter(QRegularExpression(QStringLiteral("^\\+ +12\\.3$"))).isEmpty());
    QVERIFY(!typed.filter(QRegularExpression(QStringLiteral("^- +1\\.5$"))).isEmpty());
    // Typed values are not listed, and they are acknowledged like listed ones.
    QCOMPARE(online.measurementList().count(), 0);
    QVERIFY(instrument.ackCount() >= 4);
    online.close();
}

QTEST_MAIN(TestExternKeystrokes)
#include "test_externkeystrokes.moc"
