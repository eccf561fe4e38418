// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPixmap>
#include <QString>

struct AppContext;

// The product picture of the start windows: a measuring tape over a gauge.
QPixmap ProductPicture(int size);

// Pictures of the two modes: a memory module being read, and a live signal.
QPixmap OfflineModePicture(int size);
QPixmap OnlineModePicture(int size);

// The maker's notice line with the year of the system date (language text 929).
QString CopyrightNotice(const AppContext &ctx, int year);
// The instrument families (language text 934).
QString TrademarkNotice(const AppContext &ctx);
// What the program is, in a line (language text 928).
QString CompanyProductText(const AppContext &ctx);
// The licence and the missing warranty, two lines in the user's language.
QString LicenceNotice(const AppContext &ctx);
