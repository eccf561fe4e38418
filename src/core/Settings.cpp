// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Settings.h"

#include "AppContext.h"
#include "TextLineExpression.h"
#include "TextLinePresets.h"
#include "Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>
#include <limits>

namespace {

const std::array<const char *, 5> ActionKeys = {"Aktion1", "Aktion2", "Aktion3", "Aktion4", "Aktion5"};
const std::array<const char *, 5> LimitKeys = {"GrenzeOben", "GrenzeUnten", "ToleranzOben", "ToleranzUnten",
                                               "ZeitStoerung"};

QString Key(const char *section, const char *key)
{
    return QLatin1String(section) + QLatin1Char('/') + QLatin1String(key);
}

// The keys of one statistics view: its prefix ("Offline", "Online") and these.
struct ToleranceKeys
{
    const char *lower;
    const char *upper;
    const char *nominal;
    const char *subgroupSize;
    const char *entered;
};
constexpr ToleranceKeys OfflineToleranceKeys = {"OfflineGrenzeUnten", "OfflineGrenzeOben", "OfflineNennmass",
                                                 "OfflineStichprobe", "OfflineGesetzt"};
constexpr ToleranceKeys OnlineToleranceKeys = {"OnlineGrenzeUnten", "OnlineGrenzeOben", "OnlineNennmass",
                                                "OnlineStichprobe", "OnlineGesetzt"};

// Reals are stored in the locale's number format without digit groups.
QLocale StoreLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

class SettingsReader
{
public:
    SettingsReader(const AppContext &ctx, const QString &appName)
        : m_ctx(ctx)
        , m_store(QSettings::NativeFormat, QSettings::UserScope, appName, appName)
    {
    }

    QString text(const char *section, const char *key, const QString &fallback)
    {
        const QVariant value = m_store.value(Key(section, key));
        if (!value.isValid())
            return fallback;
        // An unquoted text with commas comes back as a list from an INI file.
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(QLatin1Char(','));
        return value.toString();
    }

    qint16 integer(const char *section, const char *key, qint16 fallback)
    {
        const QString stored = text(section, key, QString::number(fallback));
        bool ok = false;
        const int value = stored.trimmed().toInt(&ok);
        if (ok && value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max())
            return static_cast<qint16>(value);
        rejected(section, key, stored, QString::number(fallback));
        return fallback;
    }

    double real(const char *section, const char *key, double fallback)
    {
        const QString stored = text(section, key, QString());
        if (stored.isNull())
            return fallback;
        bool ok = false;
        double value = StoreLocale().toDouble(stored.trimmed(), &ok);
        if (!ok) // a store carried over from a machine with the other decimal character
            value = QLocale::c().toDouble(stored.trimmed(), &ok);
        if (ok && std::isfinite(value))
            return value;
        rejected(section, key, stored, QString::number(fallback));
        return fallback;
    }

    int integerIn(const char *section, const char *key, int fallback, int lowest, int highest)
    {
        const QString stored = text(section, key, QString::number(fallback));
        bool ok = false;
        const int value = stored.trimmed().toInt(&ok);
        if (ok && value >= lowest && value <= highest)
            return value;
        rejected(section, key, stored, QString::number(fallback));
        return fallback;
    }

    // A text handed on as a C string (to the broker library), where a NUL
    // would cut it without a word: refused. A secret stays out of the trace.
    QString textWithoutNul(const char *section, const char *key, const QString &fallback, bool secret = false)
    {
        const QString stored = text(section, key, fallback);
        if (!stored.contains(QChar(0)))
            return stored;
        const QString hidden = QStringLiteral("***");
        rejected(section, key, secret ? hidden : QString(stored).replace(QChar(0), QStringLiteral("\\0")),
                 secret && !fallback.isEmpty() ? hidden : fallback);
        return fallback;
    }

    bool flag(const char *section, const char *key, bool fallback)
    {
        const QString stored = text(section, key, fallback ? QStringLiteral("Ja") : QStringLiteral("Nein"));
        return stored.compare(QLatin1String("Ja"), Qt::CaseInsensitive) == 0;
    }

    // A token the desktop portal gave: letters, digits and - _ . : only.
    QString token(const char *section, const char *key)
    {
        static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9._:-]{0,256}$"));
        const QString stored = text(section, key, QString());
        if (valid.match(stored).hasMatch())
            return stored;
        rejected(section, key, stored, QStringLiteral("''"));
        return QString();
    }

    QString decimalChar(const char *section, const char *key, const QString &fallback)
    {
        const QString stored = text(section, key, fallback);
        if (stored == QLatin1String(",") || stored == QLatin1String("."))
            return stored;
        rejected(section, key, stored, fallback);
        return fallback;
    }

    void rejected(const char *section, const char *key, const QString &stored, const QString &fallback)
    {
        Trace(m_ctx, QStringLiteral("Sub globalData.LoadSettings: ungültiger Wert '%1' in [%2] %3, Standardwert %4 verwendet")
                         .arg(stored, QLatin1String(section), QLatin1String(key), fallback));
    }

private:
    const AppContext &m_ctx;
    QSettings m_store;
};

// The store holds the broker password: for its owner's eyes only, from the
// moment it exists. A new store is made owner-only before anything is
// written to it; the settings' atomic save gives its new file the rights of
// the file it replaces.
void KeepOwnerOnly(const QString &storeFile)
{
#ifdef Q_OS_WIN
    Q_UNUSED(storeFile); // the registry keeps the user's keys to the user
#else
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (QFileInfo::exists(storeFile)) {
        QFile::setPermissions(storeFile, ownerOnly);
        return;
    }
    QDir().mkpath(QFileInfo(storeFile).absolutePath());
    QFile store(storeFile);
    if (store.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        store.close();
#endif
}

TextLineSettings ReadTextLines(SettingsReader &in)
{
    const char *section = "TextLines";
    const TextLineSettings defaults = TextLineSettings::Defaults();
    TextLineSettings lines = defaults;

    lines.preset = in.text(section, "Preset", defaults.preset);
    if (!lines.preset.isEmpty() && !FindTextLinePreset(lines.preset)) {
        in.rejected(section, "Preset", lines.preset, QStringLiteral("''"));
        lines.preset.clear();
    }
    lines.field = in.integerIn(section, "Field", defaults.field, 1, TextLineSettings::MaxField);
    lines.pattern = in.text(section, "Pattern", defaults.pattern);
    if (!TextLineExpression(lines.pattern).isValid()) {
        in.rejected(section, "Pattern", lines.pattern, defaults.pattern);
        lines.preset = defaults.preset;
        lines.field = defaults.field;
        lines.pattern = defaults.pattern;
    }
    const QString defaultEnd = LineEndText(defaults.lineEnd, defaults.endCharacter);
    const QString lineEnd = in.text(section, "LineEnd", defaultEnd);
    if (const auto end = ParseLineEnd(lineEnd)) {
        lines.lineEnd = end->first;
        lines.endCharacter = end->second;
    } else {
        in.rejected(section, "LineEnd", lineEnd, defaultEnd);
    }
    const QString defaultMark = DecimalMarkText(defaults.decimalMark);
    const QString mark = in.text(section, "DecimalMark", defaultMark);
    if (const auto parsed = ParseDecimalMark(mark))
        lines.decimalMark = *parsed;
    else
        in.rejected(section, "DecimalMark", mark, defaultMark);
    lines.factor = in.real(section, "Factor", defaults.factor);
    if (lines.factor == 0) { // every value would read 0
        in.rejected(section, "Factor", QStringLiteral("0"), QStringLiteral("1"));
        lines.factor = defaults.factor;
    }
    lines.unit = in.text(section, "Unit", defaults.unit);
    lines.request = in.text(section, "Request", defaults.request);
    lines.requestInterval = in.integerIn(section, "RequestInterval", defaults.requestInterval, 0,
                                         TextLineSettings::MaxRequestIntervalSeconds);
    lines.portSettings = in.text(section, "PortSettings", defaults.portSettings);
    return lines;
}

} // namespace

std::array<QString, 5> DefaultOnlineLimits()
{
    return {QStringLiteral("20.1"), QStringLiteral("-20.2"), QStringLiteral("2.5"), QStringLiteral("2.5"),
            QStringLiteral("300")};
}

void LoadSettings(AppContext &ctx)
{
    const QString storeName = ctx.ClearSettings ? ctx.AppName + QStringLiteral("TEMP") : ctx.AppName;
    SettingsReader in(ctx, storeName);

    ctx.BaudRate = in.integer("interface", "baudrate", 9600);
    ctx.ComPort = in.text("interface", "port", QStringLiteral("COM0"));
    ctx.DataBits = in.integer("interface", "databits", 8);
    ctx.StopBits = in.integer("interface", "stopbits", 1);

    ctx.Identification = in.integer("settings", "identification", 0);
    ctx.TAVO_device = in.integer("settings", "TAVO device", 0);
    ctx.Dezimalpunkt = in.integer("settings", "Dezimalpunkt", 1);
    ctx.Unitsystem = in.integer("settings", "Unitsystem", 0);
    ctx.DecimalChar = in.decimalChar("settings", "KommaChar", QStringLiteral(","));

    ctx.Agg1Schwenk = in.real("Elu", "Agg1Schwenk", 0);
    ctx.Agg1Neig = in.real("Elu", "Agg1Neig", 0);
    ctx.Agg2Schwenk = in.real("Elu", "Agg2Schwenk", 0);
    ctx.Agg2Neig = in.real("Elu", "Agg2Neig", 0);
    ctx.AuftragNr = in.text("Elu", "AuftragNr", QString());
    ctx.ProfilNr = in.text("Elu", "ProfilNr", QString());

    ctx.OnlinePort = in.text("Onlinemode", "Port", QStringLiteral("COM0"));
    ctx.OnlineDeviceName = in.text("Onlinemode", "DeviceName", QString());
    ctx.OnlineSettings = in.text("Onlinemode", "settings", QString());
    ctx.OnlineProtocol = ProtocolFromSetting(in.text("Onlinemode", "Protokoll", QString()));
    for (size_t i = 0; i < ActionKeys.size(); ++i)
        ctx.OnlineActions[i] = in.text("Onlinemode", ActionKeys[i], QString());
    // Only a name never chosen reads as the usual one; an emptied one stays empty.
    ctx.OnlineLogfile = in.text("Onlinemode", "Logfile", QStringLiteral("Monitoring.csv"));
    const auto limitDefaults = DefaultOnlineLimits();
    for (size_t i = 0; i < LimitKeys.size(); ++i)
        ctx.OnlineLimits[i] = in.text("Onlinemode", LimitKeys[i], limitDefaults[i]);
    ctx.SendKeyEnter = in.flag("Onlinemode", "SendkeyEnter", true);
    ctx.SendKeyTab = in.flag("Onlinemode", "SendkeyTAB", false);
    ctx.SendKeyUnit = in.flag("Onlinemode", "SendkeyUNIT", false);
    ctx.SendKeyAR = in.flag("Onlinemode", "Sendkey_A_R", false);

    const MqttSettings mqtt;
    ctx.Mqtt.enabled = in.flag("MQTT", "Enabled", mqtt.enabled);
    ctx.Mqtt.host = in.textWithoutNul("MQTT", "Host", mqtt.host).trimmed();
    ctx.Mqtt.port = in.integerIn("MQTT", "Port", mqtt.port, 1, 65535);
    ctx.Mqtt.clientId = in.textWithoutNul("MQTT", "ClientId", mqtt.clientId);
    ctx.Mqtt.topicPrefix = in.textWithoutNul("MQTT", "TopicPrefix", mqtt.topicPrefix);
    ctx.Mqtt.user = in.textWithoutNul("MQTT", "User", mqtt.user);
    ctx.Mqtt.password = in.textWithoutNul("MQTT", "Password", mqtt.password, true);
    ctx.Mqtt.tls = in.flag("MQTT", "TLS", mqtt.tls);
    ctx.Mqtt.caFile = in.textWithoutNul("MQTT", "CAFile", mqtt.caFile);

    ctx.KeystrokeRestoreToken = in.token("Keystrokes", "RestoreToken");

    const auto tolerance = [&in](const ToleranceKeys &keys) {
        ToleranceSettings t;
        t.lower = in.text("Statistik", keys.lower, QString());
        t.upper = in.text("Statistik", keys.upper, QString());
        t.nominal = in.text("Statistik", keys.nominal, QString());
        t.subgroupSize = in.integerIn("Statistik", keys.subgroupSize, 1, 1, 10);
        t.entered = in.flag("Statistik", keys.entered, false);
        return t;
    };
    ctx.Statistics.offline = tolerance(OfflineToleranceKeys);
    ctx.Statistics.online = tolerance(OnlineToleranceKeys);

    ctx.TextLines = ReadTextLines(in);

    ctx.ThousandsSeparator = ctx.DecimalChar == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
    if (ctx.NoThousandsSeparator)
        ctx.ThousandsSeparator.clear();
}

void SaveSettings(const AppContext &ctx)
{
    QSettings out(QSettings::NativeFormat, QSettings::UserScope, ctx.AppName, ctx.AppName);
    KeepOwnerOnly(out.fileName());
    const QLocale locale = StoreLocale();
    const auto flag = [](bool value) { return value ? QStringLiteral("Ja") : QStringLiteral("Nein"); };
    // The shortest text that reads back as the same double: 15 digits rounded
    // a value near the largest double past it.
    const auto real = [&](double value) { return locale.toString(value, 'g', QLocale::FloatingPointShortest); };

    out.setValue(Key("interface", "port"), ctx.ComPort);
    out.setValue(Key("interface", "baudrate"), QString::number(ctx.BaudRate));
    out.setValue(Key("interface", "databits"), QString::number(ctx.DataBits));
    out.setValue(Key("interface", "stopbits"), QString::number(ctx.StopBits));

    out.setValue(Key("settings", "identification"), QString::number(ctx.Identification));
    out.setValue(Key("settings", "TAVO device"), QString::number(ctx.TAVO_device));
    out.setValue(Key("settings", "Dezimalpunkt"), QString::number(ctx.Dezimalpunkt));
    out.setValue(Key("settings", "Unitsystem"), QString::number(ctx.Unitsystem));
    out.setValue(Key("settings", "KommaChar"), ctx.DecimalChar);

    out.setValue(Key("Elu", "Agg1Schwenk"), real(ctx.Agg1Schwenk));
    out.setValue(Key("Elu", "Agg1Neig"), real(ctx.Agg1Neig));
    out.setValue(Key("Elu", "Agg2Schwenk"), real(ctx.Agg2Schwenk));
    out.setValue(Key("Elu", "Agg2Neig"), real(ctx.Agg2Neig));
    out.setValue(Key("Elu", "AuftragNr"), ctx.AuftragNr);
    out.setValue(Key("Elu", "ProfilNr"), ctx.ProfilNr);

    out.setValue(Key("Onlinemode", "Port"), ctx.OnlinePort);
    out.setValue(Key("Onlinemode", "DeviceName"), ctx.OnlineDeviceName);
    out.setValue(Key("Onlinemode", "settings"), ctx.OnlineSettings);
    out.setValue(Key("Onlinemode", "Protokoll"), ProtocolSetting(ctx.OnlineProtocol));
    for (size_t i = 0; i < ActionKeys.size(); ++i)
        out.setValue(Key("Onlinemode", ActionKeys[i]), ctx.OnlineActions[i]);
    out.setValue(Key("Onlinemode", "Logfile"), ctx.OnlineLogfile);
    for (size_t i = 0; i < LimitKeys.size(); ++i)
        out.setValue(Key("Onlinemode", LimitKeys[i]), ctx.OnlineLimits[i]);
    out.setValue(Key("Onlinemode", "SendkeyEnter"), flag(ctx.SendKeyEnter));
    out.setValue(Key("Onlinemode", "SendkeyTAB"), flag(ctx.SendKeyTab));
    out.setValue(Key("Onlinemode", "SendkeyUNIT"), flag(ctx.SendKeyUnit));
    out.setValue(Key("Onlinemode", "Sendkey_A_R"), flag(ctx.SendKeyAR));

    out.setValue(Key("MQTT", "Enabled"), flag(ctx.Mqtt.enabled));
    out.setValue(Key("MQTT", "Host"), ctx.Mqtt.host);
    out.setValue(Key("MQTT", "Port"), QString::number(ctx.Mqtt.port));
    out.setValue(Key("MQTT", "ClientId"), ctx.Mqtt.clientId);
    out.setValue(Key("MQTT", "TopicPrefix"), ctx.Mqtt.topicPrefix);
    out.setValue(Key("MQTT", "User"), ctx.Mqtt.user);
    out.setValue(Key("MQTT", "Password"), ctx.Mqtt.password);
    out.setValue(Key("MQTT", "TLS"), flag(ctx.Mqtt.tls));
    out.setValue(Key("MQTT", "CAFile"), ctx.Mqtt.caFile);
    out.setValue(Key("Keystrokes", "RestoreToken"), ctx.KeystrokeRestoreToken);

    const auto tolerance = [&](const ToleranceKeys &keys, const ToleranceSettings &t) {
        out.setValue(Key("Statistik", keys.lower), t.lower);
        out.setValue(Key("Statistik", keys.upper), t.upper);
        out.setValue(Key("Statistik", keys.nominal), t.nominal);
        out.setValue(Key("Statistik", keys.subgroupSize), QString::number(t.subgroupSize));
        out.setValue(Key("Statistik", keys.entered), flag(t.entered));
    };
    tolerance(OfflineToleranceKeys, ctx.Statistics.offline);
    tolerance(OnlineToleranceKeys, ctx.Statistics.online);

    const TextLineSettings &lines = ctx.TextLines;
    out.setValue(Key("TextLines", "Preset"), lines.preset);
    out.setValue(Key("TextLines", "Field"), QString::number(lines.field));
    out.setValue(Key("TextLines", "Pattern"), lines.pattern);
    out.setValue(Key("TextLines", "LineEnd"), LineEndText(lines.lineEnd, lines.endCharacter));
    out.setValue(Key("TextLines", "DecimalMark"), DecimalMarkText(lines.decimalMark));
    out.setValue(Key("TextLines", "Factor"), real(lines.factor));
    out.setValue(Key("TextLines", "Unit"), lines.unit);
    out.setValue(Key("TextLines", "Request"), lines.request);
    out.setValue(Key("TextLines", "RequestInterval"), QString::number(lines.requestInterval));
    out.setValue(Key("TextLines", "PortSettings"), lines.portSettings);
    out.sync();
    if (out.status() != QSettings::NoError)
        Trace(ctx, QStringLiteral("Sub globalData.SaveSettings: Einstellungen konnten nicht gespeichert werden"));
}

QString OnlineLimitKey(int index)
{
    return index >= 0 && index < int(LimitKeys.size()) ? QLatin1String(LimitKeys[size_t(index)]) : QString();
}
