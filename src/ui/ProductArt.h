#pragma once

#include <QPixmap>
#include <QString>

// The product picture of the start windows: a measuring tape over a gauge.
QPixmap ProductPicture(int size);

// Pictures of the two modes: a memory module being read, and a live signal.
QPixmap OfflineModePicture(int size);
QPixmap OnlineModePicture(int size);

struct AppContext;

// The maker's notice line with the year of the system date (language text 929).
QString CopyrightNotice(const AppContext &ctx, int year);
// The instrument families (language text 934).
QString TrademarkNotice(const AppContext &ctx);
// What the program is, in a line (language text 928).
QString CompanyProductText(const AppContext &ctx);
