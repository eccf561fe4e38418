// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "AppWindows.h"
#include "FakeSeams.h"
#include "Language.h"
#include "MeasurementList.h"
#include "PortMapping.h"
#include "PseudoTerminal.h"
#include "TestEnvironment.h"
#include "frmOnline.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

// A line that never pauses: the writer puts bytes on the pseudo-terminal as
// fast as it takes them until stopped.
class Flood
{
public:
    Flood(PseudoTerminal &line, QByteArray pattern)
        : m_line(line)
        , m_pattern(std::move(pattern))
    {
        m_line.setNonBlockingWrites();
        m_writer = std::thread([this] {
            const QByteArray chunk = m_pattern.repeated(64);
            while (!m_stop)
                m_line.write(chunk);
        });
    }
    ~Flood() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_writer.joinable())
            m_writer.join();
    }

private:
    PseudoTerminal &m_line;
    QByteArray m_pattern;
    std::atomic<bool> m_stop{false};
    std::thread m_writer;
};

} // namespace

class TestOnlineFlood : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowAnswersAndExitsDuringAFlood_data();
    void windowAnswersAndExitsDuringAFlood();
};

void TestOnlineFlood::windowAnswersAndExitsDuringAFlood_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("values");
    QTest::newRow("noise") << "Protokoll_1" << QByteArray("noise without a line end ") << false;
    QTest::newRow("protocol 1 values") << "Protokoll_1" << QByteArray("\r\n+12.34mm") << true;
    QTest::newRow("protocol 3 values") << "Protokoll_3" << QByteArray("\x02" "A+12.5mm\r") << true;
}

// A polling step used to read for as long as bytes were waiting: the window
// went deaf and, after the user's answer, the exit took minutes.
void TestOnlineFlood::windowAnswersAndExitsDuringAFlood()
{
    QFETCH(QString, protocol);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, values);

    TemporarySettings settings;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    QLocale::setDefault(QLocale::c());
    ctx.ProgramDirectory = ShippedProgramDirectory();
    QString language = QStringLiteral("english");
    LoadLanguage(ctx, language);
    ctx.NoAck = true; // nobody reads the acknowledgements
    AppWindows windows(ctx);
    int quits = 0;
    windows.setQuitAction([&] { ++quits; });
    PseudoTerminal line;
    AssignSerialDevice(ctx, 2, line.slavePath());
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, ctx.AppName, ctx.AppName);
    store.setValue(QStringLiteral("Onlinemode/Port"), QStringLiteral("COM2"));
    store.setValue(QStringLiteral("Onlinemode/settings"), QStringLiteral("115200,n,8,1"));
    store.setValue(QStringLiteral("Onlinemode/Protokoll"), protocol);
    store.sync();

    frmOnline &window = windows.online();
    window.show();
    window.frmOnlineLaden();
    QVERIFY(window.MSComm1.PortOpen());

    Flood flood(line, pattern);
    // Ticks keep coming and each one returns: a timer of the test fires too.
    int answered = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++answered; });
    probe.start(100);
    QTRY_VERIFY_WITH_TIMEOUT(answered >= 25, 20000); // a burst of a few seconds
    if (values)
        QTRY_VERIFY_WITH_TIMEOUT(window.measurementList().count() > 0, 20000);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("flood.csv"));
    fakes.fileDialogs.fileNames.push_back(file);
    QElapsedTimer exit;
    exit.start();
    window.close();
    QTRY_COMPARE_WITH_TIMEOUT(quits, 1, 20000);
    qInfo("exit_after_answer_ms=%lld", static_cast<long long>(exit.elapsed()));
    QVERIFY(!window.MSComm1.PortOpen());
    QCOMPARE(QFile::exists(file), values);
    flood.stop();
}

QTEST_MAIN(TestOnlineFlood)
#include "test_onlineflood.moc"
