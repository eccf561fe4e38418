// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ImageFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace sim {

namespace {

std::optional<ModuleImage> Failed(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return std::nullopt;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

} // namespace

std::optional<ModuleImage> ImageFromFileContent(const QByteArray &content, QString *error)
{
    ModuleImage image{};
    if (content.size() == ModuleBytes) {
        std::copy(content.begin(), content.end(), image.begin());
        return image;
    }
    int count = 0;
    int line = 1;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '\n')
            ++line;
        if (IsBlank(c))
            continue;
        if (c == '#') {
            while (i + 1 < content.size() && content[i + 1] != '\n')
                ++i;
            continue;
        }
        const int high = HexDigit(c);
        const int low = i + 1 < content.size() ? HexDigit(content[i + 1]) : -1;
        if (high < 0 || low < 0)
            return Failed(error, QStringLiteral("line %1: \"%2\" is not a pair of hexadecimal digits")
                                     .arg(line)
                                     .arg(QString::fromLatin1(content.mid(i, 2))));
        if (count == ModuleBytes)
            return Failed(error, QStringLiteral("more than %1 bytes").arg(ModuleBytes));
        image[std::size_t(count++)] = quint8(high * 16 + low);
        ++i;
    }
    if (count != ModuleBytes)
        return Failed(error, QStringLiteral("%1 bytes instead of %2 (neither a raw image of %2 bytes nor %2 hexadecimal pairs)")
                                 .arg(count)
                                 .arg(ModuleBytes));
    return image;
}

std::optional<ModuleImage> LoadImageFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failed(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    // Anything much larger is neither form; do not read a huge file to find that out.
    const QByteArray content = file.read(64 * ModuleBytes + 1);
    QString problem;
    auto image = ImageFromFileContent(content, &problem);
    if (!image)
        return Failed(error, QStringLiteral("%1: %2").arg(path, problem));
    return image;
}

bool SaveImageFile(const QString &path, const ModuleImage &image, QString *error)
{
    QSaveFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly)
                       && file.write(reinterpret_cast<const char *>(image.data()), qint64(image.size())) == ModuleBytes
                       && file.commit();
    if (!saved && error)
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return saved;
}

} // namespace sim
