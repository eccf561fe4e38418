// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MqttSettings.h"
#include "Seams.h"
#include "SharedTypes.h"
#include "StatisticsSettings.h"
#include "TelegramProtocol.h"
#include "Version.h"
#include "TextLineSettings.h"

#include <QString>

#include <array>

inline constexpr int LangTextCount = 1001;

// The one process-wide state object. SubMain creates it; every routine that
// needs a global gets it by reference, and each test makes a fresh one.
struct AppContext
{
    explicit AppContext(Seams seams);

    Messages &messages() const { return *m_seams.messages; }
    FileDialogs &fileDialogs() const { return *m_seams.fileDialogs; }
    Shell &shell() const { return *m_seams.shell; }
    const Clock &clock() const { return *m_seams.clock; }

    // Language text by index; an index outside the table reads as empty.
    const QString &Text(int index) const;
    const QString &dataDirectory() const;

    // Start-up
    QString AppName = QStringLiteral("Tavo Connect");
    QString ThousandsSeparator;
    QString DecimalChar = QStringLiteral(",");
    bool NoThousandsSeparator = false;
    bool ClearSettings = false;
    bool NoAck = false;
    bool DebugMode = false;
    QString DebugFilePath;
    QString CrLf = QStringLiteral("\r\n");
    QString LanguageName;
    QString CommandLine;       // trimmed, as matched by the switches
    QString ProgramDirectory;  // the program's own folder (working folder of monitoring actions)
    QString DataDirectory;     // language modules and help documents; the program's folder when empty
    std::array<QString, LangTextCount> LangText;

    // Settings (store section in brackets)
    qint16 BaudRate = 9600;                      // [interface]
    QString ComPort = QStringLiteral("COM0");
    qint16 DataBits = 8;
    qint16 StopBits = 1;
    qint16 Identification = 0;                   // [settings]
    qint16 TAVO_device = 0;
    qint16 Dezimalpunkt = 1;
    qint16 Unitsystem = 0;
    double Agg1Schwenk = 0;                      // [Elu]
    double Agg1Neig = 0;
    double Agg2Schwenk = 0;
    double Agg2Neig = 0;
    QString AuftragNr;
    QString ProfilNr;
    QString OnlinePort = QStringLiteral("COM0"); // [Onlinemode]
    QString OnlineDeviceName;
    QString OnlineSettings;
    TelegramProtocol OnlineProtocol = TelegramProtocol::None;
    // The online window shows these in its text boxes and keeps them in step.
    std::array<QString, 5> OnlineActions;
    QString OnlineLogfile;
    std::array<QString, 5> OnlineLimits;
    bool SendKeyEnter = true;
    bool SendKeyTab = false;
    bool SendKeyUnit = false;
    bool SendKeyAR = false;
    MqttSettings Mqtt;                           // [MQTT]
    // The desktop portal's token for the permission to type it keeps; empty: none.
    QString KeystrokeRestoreToken;               // [Keystrokes]
    StatisticsSettings Statistics;               // [Statistik]
    TextLineSettings TextLines = TextLineSettings::Defaults(); // [TextLines]

    // Serial ports and the memory-module device table
    PortTable PortList;
    TavoDeviceTable TavoDeviceList;
    // Number of the last value record whose millimetre value is not 0.
    qint32 LastValueIndex = 0;

    // Folder of the last save of this run; the next save dialog opens there.
    QString LastSaveFolder;

    // Set once the trace file failed, so the warning is not repeated per line.
    mutable bool TraceWriteFailed = false;

private:
    Seams m_seams;
};

// The title shown in captions and labels.
QString ApplicationTitle();
// "Tavo Connect Ver. 2.6    Build: 0" (major.minor, revision), the caption base of the windows.
QString ApplicationCaption();
// "Version 2.6.0"
QString VersionLabel();
