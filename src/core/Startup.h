// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppContext;
struct SystemFacts;

enum class StartWindow { ModeChooser, Offline, Online };

struct StartChoice
{
    StartWindow window = StartWindow::ModeChooser;
    bool sendKeys = false; // /EXTERN: keystroke output on at once
};

// A switch counts when its text occurs anywhere in the command line, any case.
bool HasSwitch(const QString &commandLine, const QString &switchText);

// The arguments after the program name joined into one trimmed line.
QString JoinCommandLine(const QStringList &arguments);

// /OFFLINE wins over /ONLINE and /EXTERN.
StartChoice ChooseStartWindow(const QString &commandLine);

// Language from the locale, overridden by /ENGLISH, /DEUTSCH, /SPAIN, /FRENCH
// in that order (the last one given in that order wins).
QString ChooseLanguage(const QString &commandLine, const QString &fromLocale);

// Thousands and decimal characters of the locale's number formatting.
void SetSeparatorsFromLocale(AppContext &ctx);

// "Start von Tavo Connect Version 2.6.0 am <long date> um <long time>"
QString StartBanner(const AppContext &ctx);

// The window-free part of start-up: globals, switches, trace file, system
// information and language module. False when the program has to end.
bool PrepareStart(AppContext &ctx, const QString &commandLine, const QString &currentDirectory,
                  const SystemFacts &facts);

// Text of the message that tells where the trace file is.
QString DebugModeMessage(const AppContext &ctx);
