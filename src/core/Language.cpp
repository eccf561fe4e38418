// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Language.h"

#include "AppContext.h"
#include "Trace.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <array>
#include <utility>

namespace {

struct LanguageCode
{
    QLocale::Language language;
    int primary;
};

// Primary language identifiers of the Windows language ids.
constexpr std::array<LanguageCode, 40> PrimaryLanguages = {{
    {QLocale::Arabic, 0x01},     {QLocale::Bulgarian, 0x02}, {QLocale::Catalan, 0x03},
    {QLocale::Chinese, 0x04},    {QLocale::Czech, 0x05},     {QLocale::Danish, 0x06},
    {QLocale::German, 0x07},     {QLocale::Greek, 0x08},     {QLocale::English, 0x09},
    {QLocale::Spanish, 0x0a},    {QLocale::Finnish, 0x0b},   {QLocale::French, 0x0c},
    {QLocale::Hebrew, 0x0d},     {QLocale::Hungarian, 0x0e}, {QLocale::Icelandic, 0x0f},
    {QLocale::Italian, 0x10},    {QLocale::Japanese, 0x11},  {QLocale::Korean, 0x12},
    {QLocale::Dutch, 0x13},      {QLocale::NorwegianBokmal, 0x14}, {QLocale::Polish, 0x15},
    {QLocale::Portuguese, 0x16}, {QLocale::Romanian, 0x18},  {QLocale::Russian, 0x19},
    {QLocale::Croatian, 0x1a},   {QLocale::Slovak, 0x1b},    {QLocale::Albanian, 0x1c},
    {QLocale::Swedish, 0x1d},    {QLocale::Thai, 0x1e},      {QLocale::Turkish, 0x1f},
    {QLocale::Urdu, 0x20},       {QLocale::Indonesian, 0x21}, {QLocale::Ukrainian, 0x22},
    {QLocale::Belarusian, 0x23}, {QLocale::Slovenian, 0x24}, {QLocale::Estonian, 0x25},
    {QLocale::Latvian, 0x26},    {QLocale::Lithuanian, 0x27}, {QLocale::Vietnamese, 0x2a},
    {QLocale::Basque, 0x2d},
}};

struct SubLanguage
{
    QLocale::Language language;
    QLocale::Territory territory;
    int sub;
};

// Sub-languages where the country changes the id; the rest use 1.
constexpr std::array<SubLanguage, 17> SubLanguages = {{
    {QLocale::German, QLocale::Switzerland, 2},   {QLocale::German, QLocale::Austria, 3},
    {QLocale::German, QLocale::Luxembourg, 4},    {QLocale::German, QLocale::Liechtenstein, 5},
    {QLocale::English, QLocale::UnitedKingdom, 2}, {QLocale::English, QLocale::Australia, 3},
    {QLocale::English, QLocale::Canada, 4},       {QLocale::English, QLocale::Ireland, 6},
    {QLocale::Spanish, QLocale::Spain, 3},        {QLocale::Spanish, QLocale::Mexico, 2},
    {QLocale::French, QLocale::Belgium, 2},       {QLocale::French, QLocale::Canada, 3},
    {QLocale::French, QLocale::Switzerland, 4},   {QLocale::French, QLocale::Luxembourg, 5},
    {QLocale::Portuguese, QLocale::Portugal, 2},  {QLocale::Italian, QLocale::Switzerland, 2},
    {QLocale::Dutch, QLocale::Belgium, 2},
}};

// The characters 0x80..0x9F of Windows-1252; the rest equals Latin-1.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString WindowsLanguageId(const QLocale &locale)
{
    int primary = 0x09; // neutral fallback: English
    for (const auto &code : PrimaryLanguages) {
        if (code.language == locale.language())
            primary = code.primary;
    }
    int sub = 1;
    for (const auto &entry : SubLanguages) {
        if (entry.language == locale.language() && entry.territory == locale.territory())
            sub = entry.sub;
    }
    if (locale.language() == QLocale::C)
        primary = 0x09;
    return QStringLiteral("%1").arg((sub << 10) | primary, 4, 16, QLatin1Char('0'));
}

QString GetLocaleString(LocaleInfo kind)
{
    switch (kind) {
    case LocaleInfo::LanguageId:
        return WindowsLanguageId(QLocale());
    }
    return QString();
}

QString LanguageFromLocale()
{
    const QString primary = GetLocaleString(LocaleInfo::LanguageId).mid(2, 2);
    if (primary.compare(QLatin1String("07"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("german");
    if (primary.compare(QLatin1String("0c"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("french");
    if (primary.compare(QLatin1String("0a"), Qt::CaseInsensitive) == 0
        || primary.compare(QLatin1String("16"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("spain");
    return QStringLiteral("english");
}

QLocale LanguageLocale(const AppContext &ctx)
{
    QLocale::Language language = QLocale::English;
    if (ctx.LanguageName == QLatin1String("german"))
        language = QLocale::German;
    else if (ctx.LanguageName == QLatin1String("french"))
        language = QLocale::French;
    else if (ctx.LanguageName == QLatin1String("spain"))
        language = QLocale::Spanish;
    const QLocale system;
    return system.language() == language ? system : QLocale(language);
}

QString ShortDateText(const QLocale &locale, const QDate &date)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(date, format);
}

QString DecodeLanguageFile(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        text += (code >= 0x80 && code <= 0x9F) ? QChar(Cp1252High[code - 0x80]) : QChar(code);
    }
    return text;
}

void LoadLanguage(AppContext &ctx, QString &name)
{
    if (TrimBlanks(name).isEmpty())
        name = QStringLiteral("english");

    const QDir dataDir(ctx.dataDirectory());
    QString path = dataDir.filePath(name + QStringLiteral(".txt"));
    if (!QFile::exists(path))
        path = dataDir.filePath(QStringLiteral("english.txt"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ctx.messages().show(QStringLiteral("No valid language module found!"), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }

    Trace(ctx, QStringLiteral("Sprachmodul: ") + QDir::toNativeSeparators(path));
    Trace(ctx, QString());
    Trace(ctx, QStringLiteral("Folgende Sprachkonstanten wurden geladen:"));

    QString content = DecodeLanguageFile(file.readAll());
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    const QStringList lines = content.split(QLatin1Char('\n'));
    int entries = 0;
    for (int lineNumber = 0; lineNumber < lines.size(); ++lineNumber) {
        QString line = lines.at(lineNumber);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('#')))
            continue;
        line.replace(QStringLiteral("#13"), QStringLiteral("\r"));
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString indexText = TrimBlanks(line.left(equals));
        bool isNumber = false;
        const int index = indexText.toInt(&isNumber);
        if (!isNumber || index < 0 || index >= LangTextCount) {
            Trace(ctx, QStringLiteral("Sprachmodul %1, Zeile %2 übersprungen: ungültiger Index '%3'")
                           .arg(path)
                           .arg(lineNumber + 1)
                           .arg(indexText));
            continue;
        }
        const QString text = TrimBlanks(line.mid(equals + 1));
        ctx.LangText[static_cast<size_t>(index)] = text;
        ++entries;
        Trace(ctx, QString::number(index) + QLatin1Char('\t') + text);
    }
    Trace(ctx, ctx.CrLf + ctx.CrLf);
    // Garbage or a wrong file would leave empty menus and buttons without a word why.
    if (entries == 0) {
        Trace(ctx, QStringLiteral("Sprachmodul %1 enthält keinen Text").arg(path));
        ctx.messages().show(QStringLiteral("No valid language module found!"), MsgButtons::Ok, MsgIcon::Critical);
    }
}
