// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

// A language text that heads two fields side by side with blanks between
// its parts ("Upper limit       Action"): the parts, split at each run of two
// or more blanks, so each can stand over its own field. One part when the
// text has no such run.
QStringList HeadingParts(const QString &text);
