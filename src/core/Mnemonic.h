#pragma once

#include <QString>

// Text without its mnemonic marks ("&Save" -> "Save", "&&" -> "&").
QString WithoutMnemonic(const QString &text);
