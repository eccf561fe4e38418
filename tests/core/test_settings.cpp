// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppContext.h"
#include "FakeSeams.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "TextLinePresets.h"

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Writes raw store lines for an application name, as a user or an old
// version may have left them.
void WriteStore(const TemporarySettings &store, const QString &appName, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(store.storeFile(appName)).path());
    QVERIFY(WriteFile(store.storeFile(appName), content));
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }
    void defaultsOfAnEmptyStore();
    void roundTrip_data();
    void roundTrip();
    void storedTextsAsWritten();
    void flagsIgnoreCase();
    void decimalCharDecidesThousandsSeparator_data();
    void decimalCharDecidesThousandsSeparator();
    void clearReadsDefaultsAndSaveReplacesStore();
    void storeIsOwnerOnlyFromTheStart_data();
    void storeIsOwnerOnlyFromTheStart();
    void badStoredValuesYieldDefaults_data();
    void badStoredValuesYieldDefaults();
    void commaTextsWrittenByHand();
    void realsReadBackExactly_data();
    void realsReadBackExactly();
    void textLineExpressionsReadBackExactly_data();
    void textLineExpressionsReadBackExactly();
    void badTextLineValuesYieldDefaults_data();
    void badTextLineValuesYieldDefaults();
};

void TestSettings::defaultsOfAnEmptyStore()
{
    TemporarySettings store;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ComPort = QStringLiteral("COM7"); // anything loaded replaces what was held
    LoadSettings(ctx);

    QCOMPARE(ctx.ComPort, QStringLiteral("COM0"));
    QCOMPARE(ctx.OnlinePort, QStringLiteral("COM0"));
    QCOMPARE(ctx.BaudRate, qint16(9600));
    QCOMPARE(ctx.DataBits, qint16(8));
    QCOMPARE(ctx.StopBits, qint16(1));
    QCOMPARE(ctx.Identification, qint16(0));
    QCOMPARE(ctx.TAVO_device, qint16(0));
    QCOMPARE(ctx.Dezimalpunkt, qint16(1));
    QCOMPARE(ctx.Unitsystem, qint16(0));
    QCOMPARE(ctx.DecimalChar, QStringLiteral(","));
    QCOMPARE(ctx.ThousandsSeparator, QStringLiteral("."));
    QCOMPARE(ctx.Agg1Schwenk, 0.0);
    QCOMPARE(ctx.Agg2Neig, 0.0);
    QVERIFY(ctx.AuftragNr.isEmpty() && ctx.ProfilNr.isEmpty());
    QVERIFY(ctx.OnlineDeviceName.isEmpty() && ctx.OnlineSettings.isEmpty() && ctx.OnlineProtocol == TelegramProtocol::None);
    QVERIFY(ctx.SendKeyEnter);
    QVERIFY(!ctx.SendKeyTab && !ctx.SendKeyUnit && !ctx.SendKeyAR);
    QVERIFY(!ctx.Mqtt.enabled); // nothing leaves the bench unless asked for
    QCOMPARE(ctx.Mqtt.port, 1883);
    QCOMPARE(ctx.Mqtt.topicPrefix, QStringLiteral("tavo"));
    QVERIFY(ctx.KeystrokeRestoreToken.isEmpty()); // the desktop asks at the first switch-on
    const std::array<QString, 5> limits = {"20.1", "-20.2", "2.5", "2.5", "300"};
    QCOMPARE(ctx.OnlineLimits, limits);
    QCOMPARE(ctx.OnlineActions, (std::array<QString, 5>{}));
    QCOMPARE(ctx.OnlineLogfile, QStringLiteral("Monitoring.csv")); // the usual name until one is chosen
    QVERIFY(ctx.Statistics == StatisticsSettings()); // no tolerance, single values, nothing entered yet
    QVERIFY(ctx.TextLines == TextLineSettings::Defaults());
    QCOMPARE(ctx.TextLines.preset, QStringLiteral("number-unit"));
    QCOMPARE(ctx.TextLines.lineEnd, LineEnd::CrLf);
    QCOMPARE(ctx.TextLines.factor, 1.0);
}

void TestSettings::roundTrip_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("decimalChar");
    QTest::newRow("German locale, decimal comma") << QLocale(QLocale::German, QLocale::Germany) << ",";
    QTest::newRow("English locale, decimal point") << QLocale(QLocale::English, QLocale::UnitedStates) << ".";
}

void TestSettings::roundTrip()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, decimalChar);
    QLocale::setDefault(locale);
    TemporarySettings store;
    FakeSeams fakes;

    AppContext saved(fakes.seams());
    saved.BaudRate = 2400;
    saved.ComPort = QStringLiteral("COM12");
    saved.DataBits = 7;
    saved.StopBits = 2;
    saved.Identification = 1;
    saved.TAVO_device = 3;
    saved.Dezimalpunkt = 0;
    saved.Unitsystem = 2;
    saved.DecimalChar = decimalChar;
    saved.Agg1Schwenk = 12.5;
    saved.Agg1Neig = -3.25;
    saved.Agg2Schwenk = 999;
    saved.Agg2Neig = 0.125;
    saved.AuftragNr = QStringLiteral("   A-17,3");
    saved.ProfilNr = QStringLiteral("P 4711");
    saved.OnlinePort = QStringLiteral("COM3");
    saved.OnlineDeviceName = QStringLiteral("Lumo L 800");
    saved.OnlineSettings = QStringLiteral("4800,n,8,2");
    saved.OnlineProtocol = TelegramProtocol::Protocol2;
    saved.OnlineActions = {"/usr/bin/logger / alarm", "", "notify.sh", "", "back.sh / ok"};
    saved.OnlineLogfile = QStringLiteral("Monitoring.csv");
    saved.OnlineLimits = {"25", "-5.5", "1", "1,5", "60"};
    saved.SendKeyEnter = false;
    saved.SendKeyTab = true;
    saved.SendKeyUnit = true;
    saved.SendKeyAR = true;
    saved.Mqtt = {true, QStringLiteral("broker.plant"), 8883, QStringLiteral("bench-7"), QStringLiteral("hall 2/line,3"),
                  QStringLiteral("bench"), QStringLiteral("p=ss;w,rd"), true, QStringLiteral("/etc/ssl/plant-ca.pem")};
    saved.KeystrokeRestoreToken = QStringLiteral("3f2c9a1e-5b7d-4e08-9c61-0a4d2b8e7f15");
    // Tolerances stay as typed, also a text that is no number yet.
    saved.Statistics.offline = {QStringLiteral("1204,5"), QStringLiteral("1206.5"), QString(), 5, true};
    saved.Statistics.online = {QString(), QStringLiteral("12,3x"), QStringLiteral("12"), 1, true};
    saved.TextLines.preset = QStringLiteral("semicolon-field");
    saved.TextLines.field = 4;
    saved.TextLines.pattern = TextLinePresetExpression(saved.TextLines.preset, 4);
    saved.TextLines.lineEnd = LineEnd::Character;
    saved.TextLines.endCharacter = QChar(0x03);
    saved.TextLines.decimalMark = DecimalMark::Comma;
    saved.TextLines.factor = 0.0254;
    saved.TextLines.unit = QStringLiteral("µm");
    saved.TextLines.request = QStringLiteral(R"(SI\r\n)");
    saved.TextLines.requestInterval = 86400;
    saved.TextLines.portSettings = QStringLiteral("2400,e,7,2");
    SaveSettings(saved);

    AppContext loaded(fakes.seams());
    LoadSettings(loaded);
    QCOMPARE(loaded.BaudRate, saved.BaudRate);
    QCOMPARE(loaded.ComPort, saved.ComPort);
    QCOMPARE(loaded.DataBits, saved.DataBits);
    QCOMPARE(loaded.StopBits, saved.StopBits);
    QCOMPARE(loaded.Identification, saved.Identification);
    QCOMPARE(loaded.TAVO_device, saved.TAVO_device);
    QCOMPARE(loaded.Dezimalpunkt, saved.Dezimalpunkt);
    QCOMPARE(loaded.Unitsystem, saved.Unitsystem);
    QCOMPARE(loaded.DecimalChar, saved.DecimalChar);
    QCOMPARE(loaded.Agg1Schwenk, saved.Agg1Schwenk);
    QCOMPARE(loaded.Agg1Neig, saved.Agg1Neig);
    QCOMPARE(loaded.Agg2Schwenk, saved.Agg2Schwenk);
    QCOMPARE(loaded.Agg2Neig, saved.Agg2Neig);
    QCOMPARE(loaded.AuftragNr, saved.AuftragNr);
    QCOMPARE(loaded.ProfilNr, saved.ProfilNr);
    QCOMPARE(loaded.OnlinePort, saved.OnlinePort);
    QCOMPARE(loaded.OnlineDeviceName, saved.OnlineDeviceName);
    QCOMPARE(loaded.OnlineSettings, saved.OnlineSettings);
    QCOMPARE(loaded.OnlineProtocol, saved.OnlineProtocol);
    QCOMPARE(loaded.OnlineActions, saved.OnlineActions);
    QCOMPARE(loaded.OnlineLogfile, saved.OnlineLogfile);
    QCOMPARE(loaded.OnlineLimits, saved.OnlineLimits);
    QCOMPARE(loaded.SendKeyEnter, false);
    QCOMPARE(loaded.SendKeyTab, true);
    QCOMPARE(loaded.SendKeyUnit, true);
    QCOMPARE(loaded.SendKeyAR, true);
    QCOMPARE(loaded.ThousandsSeparator, decimalChar == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral("."));
    QVERIFY(loaded.Mqtt == saved.Mqtt);
    QCOMPARE(loaded.KeystrokeRestoreToken, saved.KeystrokeRestoreToken);
    QVERIFY(loaded.Statistics == saved.Statistics);
    QVERIFY(loaded.TextLines == saved.TextLines);
    // The store holds the broker password: only its owner may read it.
    QCOMPARE(QFile::permissions(store.storeFile(QStringLiteral("Tavo Connect")))
                 & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());

    // Reals are stored in the locale's own number format.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavo Connect"), QStringLiteral("Tavo Connect"));
    QCOMPARE(raw.value(QStringLiteral("Elu/Agg1Neig")).toString(), locale.toString(-3.25));
}

void TestSettings::storedTextsAsWritten()
{
    TemporarySettings store;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    LoadSettings(ctx);
    ctx.TAVO_device = 4;
    SaveSettings(ctx);

    const QString file = QString::fromUtf8(ReadFile(store.storeFile(QStringLiteral("Tavo Connect"))));
    for (const char *line : {"[interface]", "port=COM0", "baudrate=9600", "[settings]", "TAVO%20device=4",
                             "KommaChar=\",\"", "[Elu]", "Agg1Schwenk=0", "[Onlinemode]", "GrenzeUnten=-20.2",
                             "ZeitStoerung=300", "SendkeyEnter=Ja", "SendkeyTAB=Nein", "Sendkey_A_R=Nein"}) {
        QVERIFY2(file.contains(QLatin1String(line)), line);
    }
}

void TestSettings::flagsIgnoreCase()
{
    TemporarySettings store;
    WriteStore(store, QStringLiteral("Tavo Connect"),
               "[Onlinemode]\nSendkeyEnter=nein\nSendkeyTAB=ja\nSendkeyUNIT=JA\nSendkey_A_R=yes\n");
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    LoadSettings(ctx);
    QVERIFY(!ctx.SendKeyEnter);
    QVERIFY(ctx.SendKeyTab);
    QVERIFY(ctx.SendKeyUnit);
    QVERIFY(!ctx.SendKeyAR); // only "Ja" means yes
}

void TestSettings::decimalCharDecidesThousandsSeparator_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("noKdot");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("thousands");
    QTest::newRow("point") << QByteArray("\".\"") << false << "." << ",";
    QTest::newRow("comma") << QByteArray("\",\"") << false << "," << ".";
    QTest::newRow("point with /NOKDOT") << QByteArray("\".\"") << true << "." << "";
    QTest::newRow("comma with /NOKDOT") << QByteArray("\",\"") << true << "," << "";
}

void TestSettings::decimalCharDecidesThousandsSeparator()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, noKdot);
    QFETCH(QString, decimal);
    QFETCH(QString, thousands);
    TemporarySettings store;
    WriteStore(store, QStringLiteral("Tavo Connect"), "[settings]\nKommaChar=" + stored + "\n");
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.NoThousandsSeparator = noKdot;
    LoadSettings(ctx);
    QCOMPARE(ctx.DecimalChar, decimal);
    QCOMPARE(ctx.ThousandsSeparator, thousands);
}

void TestSettings::clearReadsDefaultsAndSaveReplacesStore()
{
    TemporarySettings store;
    WriteStore(store, QStringLiteral("Tavo Connect"),
               "[interface]\nport=COM5\nbaudrate=4800\n[Onlinemode]\nPort=COM6\nGrenzeOben=30\n");
    const QByteArray before = ReadFile(store.storeFile(QStringLiteral("Tavo Connect")));
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.ClearSettings = true;

    LoadSettings(ctx);
    QCOMPARE(ctx.ComPort, QStringLiteral("COM0"));
    QCOMPARE(ctx.BaudRate, qint16(9600));
    QCOMPARE(ctx.OnlinePort, QStringLiteral("COM0"));
    QCOMPARE(ctx.OnlineLimits[0], QStringLiteral("20.1"));
    QCOMPARE(ctx.AppName, QStringLiteral("Tavo Connect"));
    QCOMPARE(ReadFile(store.storeFile(QStringLiteral("Tavo Connect"))), before);
    QVERIFY(!QFile::exists(store.storeFile(QStringLiteral("Tavo ConnectTEMP"))));

    SaveSettings(ctx); // the end of a /CLEAR run replaces the stored values
    AppContext next(fakes.seams());
    LoadSettings(next);
    QCOMPARE(next.ComPort, QStringLiteral("COM0"));
    QCOMPARE(next.BaudRate, qint16(9600));
    QCOMPARE(next.OnlineLimits[0], QStringLiteral("20.1"));
}

void TestSettings::storeIsOwnerOnlyFromTheStart_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("first save") << false;
    QTest::newRow("store left readable by an older version") << true;
}

// Also where new files are readable by everyone (umask 0), the store that
// holds the broker password is its owner's only: made so before anything is
// written to it, and kept so by the save that replaces it.
void TestSettings::storeIsOwnerOnlyFromTheStart()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, existing);
    TemporarySettings store;
    const QString file = store.storeFile(QStringLiteral("Tavo Connect"));
    const mode_t umaskBefore = ::umask(0);
    if (existing) {
        WriteStore(store, QStringLiteral("Tavo Connect"), "[MQTT]\nPassword=old\n");
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.Mqtt.password = QStringLiteral("secret");
    SaveSettings(ctx);
    ::umask(umaskBefore);
    QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    AppContext loaded(fakes.seams());
    LoadSettings(loaded);
    QCOMPARE(loaded.Mqtt.password, QStringLiteral("secret"));
#else
    QSKIP("The registry keeps a user's settings to the user");
#endif
}

void TestSettings::badStoredValuesYieldDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("traceMentions");
    QTest::newRow("integer is a word") << QByteArray("[interface]\nbaudrate=fast\n") << "baudrate";
    QTest::newRow("integer above 16 bits") << QByteArray("[interface]\nbaudrate=115200\n") << "baudrate";
    QTest::newRow("integer below 16 bits") << QByteArray("[settings]\nTAVO%20device=-40000\n") << "TAVO device";
    QTest::newRow("integer with a fraction") << QByteArray("[interface]\ndatabits=7.5\n") << "databits";
    QTest::newRow("empty integer") << QByteArray("[interface]\nstopbits=\n") << "stopbits";
    QTest::newRow("real is a word") << QByteArray("[Elu]\nAgg1Schwenk=steep\n") << "Agg1Schwenk";
    QTest::newRow("real is not finite") << QByteArray("[Elu]\nAgg1Neig=inf\n") << "Agg1Neig";
    QTest::newRow("decimal character is a word") << QByteArray("[settings]\nKommaChar=abc\n") << "KommaChar";
    QTest::newRow("broker port beyond 65535") << QByteArray("[MQTT]\nPort=70000\n") << "Port";
    QTest::newRow("broker port is a word") << QByteArray("[MQTT]\nPort=mqtt\n") << "Port";
    // The broker library takes C strings: a NUL would cut host or password.
    QTest::newRow("broker host with a NUL") << QByteArray("[MQTT]\nHost=broker\\0.evil\n") << "[MQTT] Host";
    QTest::newRow("user with a NUL byte") << QByteArray("[MQTT]\nUser=be\0nch\n", 19) << "[MQTT] User";
    QTest::newRow("password with a NUL") << QByteArray("[MQTT]\nPassword=Xq7\\0pw\n") << "[MQTT] Password";
    QTest::newRow("topic prefix with a NUL") << QByteArray("[MQTT]\nTopicPrefix=pl\\0ant\n") << "[MQTT] TopicPrefix";
    QTest::newRow("client id with a NUL") << QByteArray("[MQTT]\nClientId=b\\0x\n") << "[MQTT] ClientId";
    QTest::newRow("CA file with a NUL") << QByteArray("[MQTT]\nCAFile=/etc/ca\\0.pem\n") << "[MQTT] CAFile";
    QTest::newRow("typing permission with a space") << QByteArray("[Keystrokes]\nRestoreToken=ab cd\n") << "RestoreToken";
    QTest::newRow("typing permission as a list")
        << QByteArray("[Keystrokes]\nRestoreToken=ab, cd\n") << "RestoreToken";
    QTest::newRow("typing permission beyond any token")
        << QByteArray("[Keystrokes]\nRestoreToken=" + QByteArray(300, 'a') + "\n") << "RestoreToken";
    QTest::newRow("subgroup size beyond 10") << QByteArray("[Statistik]\nOfflineStichprobe=25\n") << "OfflineStichprobe";
    QTest::newRow("subgroup size is a word") << QByteArray("[Statistik]\nOnlineStichprobe=five\n") << "OnlineStichprobe";
}

void TestSettings::badStoredValuesYieldDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, traceMentions);
    TemporarySettings store;
    WriteStore(store, QStringLiteral("Tavo Connect"), content + "[Onlinemode]\nPort=COM4\n");
    QTemporaryDir traceDir;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.DebugFilePath = QDir(traceDir.path()).filePath(QStringLiteral("debug.txt"));

    LoadSettings(ctx);
    QCOMPARE(ctx.BaudRate, qint16(9600));
    QCOMPARE(ctx.DataBits, qint16(8));
    QCOMPARE(ctx.StopBits, qint16(1));
    QCOMPARE(ctx.TAVO_device, qint16(0));
    QCOMPARE(ctx.Agg1Schwenk, 0.0);
    QCOMPARE(ctx.Agg1Neig, 0.0);
    QCOMPARE(ctx.DecimalChar, QStringLiteral(","));
    QCOMPARE(ctx.Mqtt.port, MqttSettings::DefaultPort);
    QVERIFY(ctx.Mqtt == MqttSettings());
    QVERIFY(ctx.KeystrokeRestoreToken.isEmpty()); // the desktop asks again
    QCOMPARE(ctx.Statistics.offline.subgroupSize, 1);
    QCOMPARE(ctx.Statistics.online.subgroupSize, 1);
    QCOMPARE(ctx.OnlinePort, QStringLiteral("COM4")); // the good values still load
    const QString trace = QString::fromUtf8(ReadFile(ctx.DebugFilePath));
    QVERIFY2(trace.contains(traceMentions), qPrintable(trace));
    QVERIFY2(!trace.contains(QStringLiteral("Xq7")), qPrintable(trace)); // never the password
    QVERIFY(fakes.messages.shown.isEmpty());
}

void TestSettings::commaTextsWrittenByHand()
{
    TemporarySettings store;
    WriteStore(store, QStringLiteral("Tavo Connect"), "[Onlinemode]\nsettings=2400,n,7,2\nAktion1=tool / a,b\n");
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    LoadSettings(ctx);
    QCOMPARE(ctx.OnlineSettings, QStringLiteral("2400,n,7,2"));
    QCOMPARE(ctx.OnlineActions[0], QStringLiteral("tool / a,b"));
}

void TestSettings::realsReadBackExactly_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    const QList<std::pair<const char *, double>> values{
        {"largest", std::numeric_limits<double>::max()},
        {"most negative", -std::numeric_limits<double>::max()},
        {"one below the largest", std::nextafter(std::numeric_limits<double>::max(), 0.0)},
        {"smallest normal", std::numeric_limits<double>::min()},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min()},
        {"a third", 1.0 / 3.0},
        {"0.1 + 0.2", 0.1 + 0.2},
        {"seventeen digits", 123456789.12345678},
    };
    for (const QLocale &locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        for (const auto &[name, value] : values)
            QTest::newRow(qPrintable(locale.name() + QLatin1Char(' ') + QLatin1String(name))) << locale << value;
    }
}

void TestSettings::realsReadBackExactly()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QLocale::setDefault(locale);
    TemporarySettings store;
    FakeSeams fakes;
    AppContext saved(fakes.seams());
    saved.Agg1Schwenk = value;
    saved.Agg2Neig = -value;
    SaveSettings(saved);

    AppContext loaded(fakes.seams());
    LoadSettings(loaded);
    QCOMPARE(loaded.Agg1Schwenk, value); // QCOMPARE on doubles is fuzzy: compare the bits too
    QVERIFY(std::memcmp(&loaded.Agg1Schwenk, &value, sizeof value) == 0);
    const double negative = -value;
    QVERIFY(std::memcmp(&loaded.Agg2Neig, &negative, sizeof negative) == 0);
}

void TestSettings::textLineExpressionsReadBackExactly_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("request");

    for (const TextLinePreset &preset : TextLinePresets())
        QTest::newRow(preset.name) << TextLinePresetExpression(QLatin1String(preset.name), 3) << "" << "";
    QTest::newRow("quotes, commas, semicolons, hashes")
        << R"x(^"(?<value>[^",;#]+)",'(?<unit>[^']*)';#)x" << R"("in")" << R"(P;#,"\r)";
    QTest::newRow("blanks at both ends") << R"(  (?<value>\d+)  )" << " mm " << "  ";
    QTest::newRow("backslashes and escapes") << R"(\\(?<value>\d+)\x02\t\\)" << R"(\)" << R"(\x1b\\n)";
    QTest::newRow("as the store writes a variant") << "@Variant((?<value>1))" << "@String" << "@";
    QTest::newRow("characters beyond ASCII") << QString::fromUtf8("(?<value>\\d+)\\s*(?<unit>µm|°C|€)") << "°C" << "ä";
    QTest::newRow("control characters") << QStringLiteral("(?<value>\\d+)\r\n\t") + QChar(0x01) << QString(QChar(0x7F))
                                        << QString(QChar(0));
    QTest::newRow("only blanks") << R"( (?<value>) )" << " " << " ";
}

// Whatever the user typed comes back as typed, however the store file
// quotes and escapes it.
void TestSettings::textLineExpressionsReadBackExactly()
{
    QFETCH(QString, pattern);
    QFETCH(QString, unit);
    QFETCH(QString, request);
    TemporarySettings store;
    FakeSeams fakes;
    AppContext saved(fakes.seams());
    saved.TextLines.preset.clear();
    saved.TextLines.pattern = pattern;
    saved.TextLines.unit = unit;
    saved.TextLines.request = request;
    SaveSettings(saved);

    AppContext loaded(fakes.seams());
    LoadSettings(loaded);
    QCOMPARE(loaded.TextLines.pattern, pattern);
    QCOMPARE(loaded.TextLines.unit, unit);
    QCOMPARE(loaded.TextLines.request, request);
    QVERIFY(loaded.TextLines == saved.TextLines);
}

void TestSettings::badTextLineValuesYieldDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("traceMentions");
    QTest::addColumn<QString>("preset"); // as loaded

    const QString standard = DefaultTextLinePreset;
    QTest::newRow("expression does not compile") << QByteArray("Pattern=\"(?<value>\\\\d+\"\n") << "Pattern" << standard;
    QTest::newRow("expression without a value group") << QByteArray("Pattern=(?<number>\\\\d+)\n") << "Pattern" << standard;
    QTest::newRow("empty expression") << QByteArray("Pattern=\n") << "Pattern" << standard;
    QTest::newRow("line end of two characters") << QByteArray("LineEnd=;;\n") << "LineEnd" << standard;
    QTest::newRow("line end empty") << QByteArray("LineEnd=\n") << "LineEnd" << standard;
    QTest::newRow("decimal mark is a word") << QByteArray("DecimalMark=both\n") << "DecimalMark" << standard;
    QTest::newRow("factor 0") << QByteArray("Factor=0\n") << "Factor" << standard;
    QTest::newRow("factor is a word") << QByteArray("Factor=inch\n") << "Factor" << standard;
    QTest::newRow("interval beyond a day") << QByteArray("RequestInterval=86401\n") << "RequestInterval" << standard;
    QTest::newRow("negative interval") << QByteArray("RequestInterval=-1\n") << "RequestInterval" << standard;
    QTest::newRow("field 0") << QByteArray("Field=0\n") << "Field" << standard;
    // The expression stays: it was the user's own.
    QTest::newRow("unknown preset") << QByteArray("Preset=scale\n") << "Preset" << "";
}

void TestSettings::badTextLineValuesYieldDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, traceMentions);
    QFETCH(QString, preset);
    TemporarySettings store;
    WriteStore(store, QStringLiteral("Tavo Connect"), "[TextLines]\n" + content + "[Onlinemode]\nPort=COM4\n");
    QTemporaryDir traceDir;
    FakeSeams fakes;
    AppContext ctx(fakes.seams());
    ctx.DebugFilePath = QDir(traceDir.path()).filePath(QStringLiteral("debug.txt"));

    LoadSettings(ctx);
    TextLineSettings expected = TextLineSettings::Defaults();
    expected.preset = preset;
    QVERIFY(ctx.TextLines == expected);
    QCOMPARE(ctx.OnlinePort, QStringLiteral("COM4"));
    const QString trace = QString::fromUtf8(ReadFile(ctx.DebugFilePath));
    QVERIFY2(trace.contains(QStringLiteral("[TextLines] ") + traceMentions), qPrintable(trace));
    QVERIFY(fakes.messages.shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
