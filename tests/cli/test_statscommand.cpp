// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FigureRows.h"
#include "MeasuredValues.h"
#include "ModuleImage.h"
#include "ModuleSimulatorHost.h"
#include "OnlineSimulatorHost.h"
#include "ProcessStatistics.h"
#include "StatisticsSnapshot.h"
#include "TestEnvironment.h"
#include "ValueTextNumber.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int RunTimeoutMs = 60000;

struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// A terminal without a display, settings in the test's own folder.
CliResult RunCli(const QStringList &arguments, const QString &configHome, const QString &locale = QStringLiteral("C.UTF-8"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LANGUAGE", "LC_MESSAGES"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("LC_ALL"), locale);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavo-connect"), arguments);
    if (!process.waitForFinished(RunTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    CliResult result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void StoreSetting(const QString &key, const QString &value)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"),
                    QStringLiteral("Tavo Connect"));
    store.setValue(key, value);
    store.sync();
}

// The figures the engine gives for these values, as the command writes them.
QJsonObject EngineFigures(const std::vector<ValueNumber> &values, const Tolerance &tolerance, int subgroup,
                          const QString &unit)
{
    ProcessStatistics statistics;
    statistics.setTolerance(tolerance);
    statistics.setSubgroupSize(subgroup);
    for (const ValueNumber &value : values)
        statistics.append(value.value, value.decimals);
    return QJsonDocument::fromJson(StatisticsJson(TakeSnapshot(statistics), unit)).object();
}

QJsonObject CommandFigures(const CliResult &result)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    return error.error == QJsonParseError::NoError ? json.object() : QJsonObject();
}

QStringList Options(const Tolerance &tolerance, int subgroup)
{
    QStringList options = {QStringLiteral("--json"), QStringLiteral("--subgroup"), QString::number(subgroup)};
    if (tolerance.lower)
        options << QStringLiteral("--lower") << QString::number(*tolerance.lower, 'g', 17);
    if (tolerance.upper)
        options << QStringLiteral("--upper=") + QString::number(*tolerance.upper, 'g', 17);
    return options;
}

} // namespace

class TestStatsCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void capturedValues_data();
    void capturedValues();
    void offlineSave_data();
    void offlineSave();
    void tableInTheChosenLanguage();
    void tooFewValues();
    void exitCodes_data();
    void exitCodes();

private:
    std::unique_ptr<TemporarySettings> m_settings;
};

void TestStatsCommand::init()
{
    m_settings = std::make_unique<TemporarySettings>();
}

// The figures of a capture's file are those of the engine over the values
// the capture listed on stdout.
void TestStatsCommand::capturedValues_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("subgroup");
    QTest::newRow("protocol 1, single values") << 1 << 1;
    QTest::newRow("protocol 2, subgroups of 3") << 2 << 3;
    QTest::newRow("protocol 3, subgroups of 2") << 3 << 2;
}

void TestStatsCommand::capturedValues()
{
    QFETCH(int, protocol);
    QFETCH(int, subgroup);
    const QList<double> sent = {12.34, 12.1, 11.87, 12.5, 12.25, 12.02, 12.61, 11.95, 12.3, 12.18};
    sim::OnlineSimulatorOptions options;
    options.engine.protocol = sim::OnlineProtocol(protocol);
    options.engine.values = sent;
    options.engine.intervalMs = 40;
    sim::OnlineSimulatorHost online(options);
    QVERIFY2(online.start(), qPrintable(online.errorString()));
    StoreSetting(QStringLiteral("Ports/COM2"), online.devicePath());

    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("capture.csv"));
    const CliResult capture = RunCli({QStringLiteral("capture"), QStringLiteral("--port"), QStringLiteral("COM2"),
                                      QStringLiteral("--protocol"), QString::number(protocol), QStringLiteral("--csv"),
                                      csv, QStringLiteral("--count"), QString::number(sent.size())},
                                     m_settings->path());
    QVERIFY2(capture.exitCode == 0, qPrintable(capture.err));

    // The list lines as the window would show them, read as the trend plot reads them.
    const ValueTextNumber reader = ValueTextNumber::ForOnlineProtocol(ProtocolFromSetting(QStringLiteral("Protokoll_%1").arg(protocol)),
                                                                      QStringLiteral(","), QStringLiteral("."));
    std::vector<ValueNumber> listed;
    for (const QString &line : capture.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString valueText = line.section(QLatin1Char(' '), 1).chopped(20);
        const std::optional<ValueNumber> number = reader.read(valueText);
        QVERIFY2(number, qPrintable(line));
        listed.push_back(*number);
    }
    QCOMPARE(int(listed.size()), int(sent.size()));

    Tolerance tolerance;
    tolerance.lower = 11.8;
    tolerance.upper = 12.6;
    const CliResult stats = RunCli(QStringList{QStringLiteral("stats"), csv} + Options(tolerance, subgroup), m_settings->path());
    QVERIFY2(stats.exitCode == 0, qPrintable(stats.err));
    QVERIFY2(stats.err.isEmpty(), qPrintable(stats.err));
    const QJsonObject figures = CommandFigures(stats);
    QCOMPARE(figures.value(QStringLiteral("n")).toInt(), int(sent.size()));
    QCOMPARE(figures, EngineFigures(listed, tolerance, subgroup, QStringLiteral("mm")));
}

// The .dat file of the offline save and its .csv twin give the same
// figures, and those of the values the window lists where the file shows
// the list's digits; record 0 and the empty memory after the last value
// count in none. (The file writes some layouts with more decimals than the
// list, and layout A's absolute values with the sign the list leaves out.)
void TestStatsCommand::offlineSave_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("decimalPoint"); // Dezimalpunkt: 1 comma, 0 point
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("unitText");
    QTest::addColumn<bool>("fileShowsTheList");
    QTest::newRow("DevID 0, mm") << 0 << 0 << 0 << "C.UTF-8" << "mm" << false;
    QTest::newRow("DevID 1, mm") << 2 << 0 << 0 << "C.UTF-8" << "mm" << true;
    QTest::newRow("DevID 1, m, German decimal comma") << 2 << 2 << 1 << "de_DE.UTF-8" << "m" << true;
    QTest::newRow("DevID 256, m") << 3 << 2 << 0 << "C.UTF-8" << "m" << true;
    QTest::newRow("DevID 2, m") << 4 << 2 << 0 << "C.UTF-8" << "m" << true;
    QTest::newRow("DevID 3, mm") << 5 << 0 << 0 << "C.UTF-8" << "mm" << false;
}

void TestStatsCommand::offlineSave()
{
    QFETCH(int, row);
    QFETCH(int, unit);
    QFETCH(int, decimalPoint);
    QFETCH(QString, locale);
    QFETCH(QString, unitText);
    QFETCH(bool, fileShowsTheList);
    const auto generated = sim::GenerateModule({row, sim::DefaultRecordCount, std::nullopt});
    QVERIFY(generated);
    sim::ModuleSimulatorOptions options;
    options.image = generated->image;
    sim::ModuleSimulatorHost module(options);
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    StoreSetting(QStringLiteral("Ports/COM1"), module.devicePath());
    StoreSetting(QStringLiteral("interface/port"), QStringLiteral("COM1"));
    StoreSetting(QStringLiteral("settings/Unitsystem"), QString::number(unit));
    StoreSetting(QStringLiteral("settings/Dezimalpunkt"), QString::number(decimalPoint));

    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("module"));
    const CliResult read = RunCli({QStringLiteral("read"), QStringLiteral("--out"), base, QStringLiteral("--print-list")},
                                  m_settings->path(), locale);
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    const std::vector<ValueNumber> listed = ModuleListValues(read.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                                                             ValueTextNumber::ForValueList(decimalPoint));
    QVERIFY(listed.size() >= 5);
    if (locale.startsWith(QLatin1String("de")))
        QVERIFY(ReadFile(base + QStringLiteral(".dat")).contains(','));

    const ProcessStatistics all = [&] {
        ProcessStatistics s;
        for (const ValueNumber &value : listed)
            s.append(value.value, value.decimals);
        return s;
    }();
    const RunningFigures plain = all.figures();
    Tolerance tolerance;
    tolerance.lower = *plain.mean - *plain.s;
    tolerance.upper = *plain.mean + 2 * *plain.s;
    QList<QJsonObject> figures;
    for (const char *suffix : {".dat", ".csv"}) {
        const CliResult stats = RunCli(QStringList{QStringLiteral("stats"), base + QLatin1String(suffix)} + Options(tolerance, 5),
                                       m_settings->path(), locale);
        QVERIFY2(stats.exitCode == 0, qPrintable(QLatin1String(suffix) + stats.err));
        QVERIFY2(stats.err.isEmpty(), qPrintable(stats.err));
        figures.append(CommandFigures(stats));
    }
    QCOMPARE(figures.at(1), figures.at(0));
    QCOMPARE(figures.at(0).value(QStringLiteral("unit")).toString(), unitText);
    // The memory's last ten records are empty.
    QCOMPARE(figures.at(0).value(QStringLiteral("n")).toInt(), int(generated->values.size()) - 10);
    if (fileShowsTheList)
        QCOMPARE(figures.at(0), EngineFigures(listed, tolerance, 5, unitText));
}

// The table names the figures in the language of the switch; a figure
// without enough values shows a dash.
void TestStatsCommand::tableInTheChosenLanguage()
{
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("list.csv"));
    QVERIFY(WriteFile(csv, "00001;+1,20;mm;2026-03-08;09:10:11\r\n00002;+1,30;mm;2026-03-08;09:10:12\r\n"
                           "00003;+1,10;mm;2026-03-08;09:10:13\r\n"));
    const CliResult german = RunCli({QStringLiteral("stats"), csv, QStringLiteral("--upper"), QStringLiteral("1,25"),
                                     QStringLiteral("/DEUTSCH")},
                                    m_settings->path());
    QCOMPARE(german.exitCode, 0);
    const QStringList lines = german.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), csv + QStringLiteral(" (mm)"));
    const auto row = [&](const QString &label) {
        for (const QString &line : lines) {
            if (line.startsWith(label + QLatin1Char(' ')))
                return line.mid(label.size()).trimmed();
        }
        return QStringLiteral("(missing)");
    };
    QCOMPARE(row(QStringLiteral("Obere Grenze")), QStringLiteral("1.25"));
    QCOMPARE(row(QStringLiteral("Untere Grenze")), FigureFormat::Missing());
    QCOMPARE(row(QStringLiteral("Anzahl der Werte n")), QStringLiteral("3"));
    QCOMPARE(row(QStringLiteral("Mittelwert x\u0304")), QStringLiteral("1.2000"));
    QCOMPARE(row(QStringLiteral("Standardabweichung s")), QStringLiteral("0.1000"));
    QCOMPARE(row(QStringLiteral("Außerhalb der Toleranz")), QStringLiteral("1 (33.33 %)"));
    // One-sided: no Cp; Cpk with the mean moving range 0.15 / 1.128, Ppk with s.
    QCOMPARE(row(QStringLiteral("Cp")), FigureFormat::Missing());
    QCOMPARE(row(QStringLiteral("Cpk")), QStringLiteral("0.13"));
    QCOMPARE(row(QStringLiteral("Ppk")), QStringLiteral("0.17"));
    // Every label starts its value in the same column.
    const qsizetype end = lines.at(1).size();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        QCOMPARE(line.size() - line.count(QChar(0x0304)) - line.count(QChar(0x0302)) - line.count(QChar(0x033F)), end);
    }
}

// Fewer values than a figure needs: null in JSON, never NaN; an empty
// capture file is no error.
void TestStatsCommand::tooFewValues()
{
    QTemporaryDir folder;
    const QString one = folder.filePath(QStringLiteral("one.csv"));
    QVERIFY(WriteFile(one, "00001;+7.5;mm;2026-03-08;09:10:11\r\n"));
    const CliResult single = RunCli({QStringLiteral("stats"), one, QStringLiteral("--json"), QStringLiteral("--lower"),
                                     QStringLiteral("7")},
                                    m_settings->path());
    QCOMPARE(single.exitCode, 0);
    QVERIFY2(!single.out.contains(QStringLiteral("nan"), Qt::CaseInsensitive), qPrintable(single.out));
    const QJsonObject figures = CommandFigures(single);
    QCOMPARE(figures.value(QStringLiteral("mean")).toDouble(), 7.5);
    QCOMPARE(figures.value(QStringLiteral("median")).toDouble(), 7.5);
    QCOMPARE(figures.value(QStringLiteral("outside")).toInt(), 0);
    for (const char *key : {"s", "upper", "cp", "cpk", "pp", "ppk", "ucl", "lcl", "r_centre", "r_ucl", "r_lcl",
                            "out_of_control"})
        QVERIFY2(figures.value(QLatin1String(key)).isNull(), key);

    const QString empty = folder.filePath(QStringLiteral("empty.csv"));
    QVERIFY(WriteFile(empty, ""));
    const CliResult none = RunCli({QStringLiteral("stats"), empty, QStringLiteral("--json")}, m_settings->path());
    QCOMPARE(none.exitCode, 0);
    QCOMPARE(CommandFigures(none).value(QStringLiteral("n")).toInt(), 0);
    QVERIFY(CommandFigures(none).value(QStringLiteral("mean")).isNull());
}

void TestStatsCommand::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE stands for a good file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file") << QStringList{"--json"} << 2 << "Give one file of measured values.";
    QTest::newRow("two files") << QStringList{"FILE", "FILE"} << 2 << "Give one file of measured values.";
    QTest::newRow("limit is a word") << QStringList{"FILE", "--lower", "low"} << 2 << "Invalid value: --lower \"low\"";
    QTest::newRow("limits the wrong way round") << QStringList{"FILE", "--lower", "5", "--upper", "4,5"} << 2
                                                << "The lower limit must be below the upper limit.";
    QTest::newRow("equal limits") << QStringList{"FILE", "--lower", "5", "--upper", "5.0"} << 2
                                  << "The lower limit must be below the upper limit.";
    QTest::newRow("subgroup of 11") << QStringList{"FILE", "--subgroup", "11"} << 2 << "Invalid value: --subgroup \"11\"";
    QTest::newRow("subgroup of 0") << QStringList{"FILE", "--subgroup", "0"} << 2 << "Invalid value: --subgroup \"0\"";
    QTest::newRow("unknown option") << QStringList{"FILE", "--port", "COM1"} << 2 << "Unknown option 'port'";
    QTest::newRow("missing file") << QStringList{"MISSING"} << 1 << "The file cannot be read:";
    QTest::newRow("a folder") << QStringList{"FOLDER"} << 1 << "The file cannot be read:";
    QTest::newRow("not a file of values") << QStringList{"OTHER"} << 1
                                          << "The file holds no measured values in a known form:";
    QTest::newRow("negative limits") << QStringList{"FILE", "--lower", "-0,5", "--upper", "-0.25"} << 0 << "";
}

void TestStatsCommand::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("good.csv"));
    QVERIFY(WriteFile(good, "00001;-0.3;mm;2026-03-08;09:10:11\r\n00002;-0.4;mm;2026-03-08;09:10:12\r\n"));
    const QString other = folder.filePath(QStringLiteral("notes.txt"));
    QVERIFY(WriteFile(other, "Shopping list\nmilk; bread\n"));
    for (QString &argument : arguments) {
        if (argument == QLatin1String("FILE"))
            argument = good;
        else if (argument == QLatin1String("MISSING"))
            argument = folder.filePath(QStringLiteral("missing.csv"));
        else if (argument == QLatin1String("FOLDER"))
            argument = folder.path();
        else if (argument == QLatin1String("OTHER"))
            argument = other;
    }
    const CliResult result = RunCli(QStringList{QStringLiteral("stats")} + arguments, m_settings->path());
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    if (exitCode == 0)
        QVERIFY(!result.out.isEmpty());
    else
        QVERIFY(result.out.isEmpty());
}

QTEST_MAIN(TestStatsCommand)
#include "test_statscommand.moc"
