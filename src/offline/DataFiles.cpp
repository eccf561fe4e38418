// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DataFiles.h"

#include "AppContext.h"
#include "DeviceTable.h"
#include "SaveFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cmath>
#include <cstddef>
#include <optional>

namespace {

constexpr int NoFileNameText = 7;
constexpr int ReplaceFileText = 67;
constexpr int BlankFoldingPasses = 10;

// A number in a pattern like "0000.0": at least integerDigits digits before
// the locale's decimal character, exactly decimals after it (rounded half
// away from zero), "-" before a negative value, no digit groups.
QString FormatPattern(double value, int integerDigits, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    const QString digits = QString::number(std::abs(value), 'f', decimals);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString text = (point < 0 ? digits : digits.left(point)).rightJustified(integerDigits, QLatin1Char('0'));
    if (point >= 0)
        text += QLocale().decimalPoint() + digits.mid(point + 1);
    return value < 0 ? QLatin1Char('-') + text : text;
}

QString LineStart(int number)
{
    return QLatin1Char(' ') + FormatPattern(number, 3, 0);
}

// Label of DevID 0: the sign field, not the value, decides its length.
QString LabelA0(const MeasValue &value)
{
    if (value.Flag == 1)
        return QStringLiteral("  AA       ");
    return value.Sign == QLatin1String("-") ? QStringLiteral("  RR      ") : QStringLiteral("  RR       ");
}

// A negative value takes the label one blank shorter, so the digits stay in
// their column.
QString AlignedLabel(const QString &letters, double shownValue)
{
    return letters + (shownValue < 0 ? QStringLiteral("     ") : QStringLiteral("      "));
}

QString LabelB(const MeasValue &value, double shownValue)
{
    return AlignedLabel(value.Flag == 1 ? QStringLiteral("  AA") : QStringLiteral("  RR"), shownValue);
}

QString LabelC(const MeasValue &value)
{
    return AlignedLabel(value.Flag == 1 ? QStringLiteral("A") : QStringLiteral("R"), value.ValueM);
}

QString LabelD(const MeasValue &value)
{
    return AlignedLabel(value.Mark == 1 ? QStringLiteral("  AK") : QStringLiteral("  AA"), value.ValueM);
}

std::optional<QString> LineA(int i, const MeasValue &value, qint16 unitSystem)
{
    const QString start = LineStart(i) + LabelA0(value);
    switch (unitSystem) {
    case 0:
        return start + FormatPattern(value.ValueMM, 1, 3) + QStringLiteral(" mm");
    case 1:
        return start + FormatPattern(value.ValueIN, 2, 2) + QStringLiteral(" in     ")
               + FormatPattern(value.Feet, 2, 0) + QStringLiteral(" ft ") + FormatPattern(value.Inch, 2, 0)
               + QLatin1Char(' ') + FormatPattern(value.FracNum, 2, 0) + QLatin1Char('/')
               + FormatPattern(value.FracDen, 2, 0) + QStringLiteral(" in");
    case 2:
        return start + FormatPattern(value.ValueM, 1, 3) + QStringLiteral(" m");
    default:
        return std::nullopt;
    }
}

// DevID 1, and DevID 3 in inches and metres. Other unit systems leave only
// the line number.
QString LineB(int i, const MeasValue &value, qint16 unitSystem)
{
    const QString start = LineStart(i);
    switch (unitSystem) {
    case 0:
        return start + LabelB(value, value.ValueMM) + FormatPattern(value.ValueMM, 4, 1) + QStringLiteral(" mm");
    case 1:
        return start + LabelB(value, value.ValueIN) + FormatPattern(value.ValueIN, 2, 3) + QStringLiteral(" in");
    case 2:
        return start + LabelB(value, value.ValueM) + FormatPattern(value.ValueM, 1, 4) + QStringLiteral(" m");
    default:
        return start;
    }
}

QString LineC(int i, const MeasValue &value)
{
    const QString marker = value.NN == QLatin1String("NN") ? QStringLiteral("NN ") : QStringLiteral("-- ");
    return LineStart(i) + QLatin1Char(' ') + marker + LabelC(value) + FormatPattern(value.ValueM, 4, 3)
           + QStringLiteral(" m");
}

QString LineD(int i, const MeasValue &value, qint16 unitSystem)
{
    if (unitSystem != 0)
        return LineB(i, value, unitSystem);
    const auto [integerDigits, decimals] = value.Flag == 1 ? std::pair{4, 1} : std::pair{3, 2};
    return LineStart(i) + LabelB(value, value.ValueMM) + FormatPattern(value.ValueMM, integerDigits, decimals)
           + QStringLiteral(" mm");
}

QString EluText(const AppContext &ctx)
{
    const QString blank = QStringLiteral(" ");
    return blank + FormatPattern(ctx.Agg1Schwenk, 3, 2) + blank + FormatPattern(ctx.Agg1Neig, 3, 2) + blank
           + FormatPattern(ctx.Agg2Schwenk, 3, 2) + blank + FormatPattern(ctx.Agg2Neig, 3, 2) + blank
           + ctx.ProfilNr + blank + ctx.AuftragNr;
}

QStringList LinesOfDevice(const AppContext &ctx, qint32 devId, const MeasValueArray &values)
{
    const auto record = [&values](int i) -> const MeasValue & { return values[std::size_t(i)]; };
    QStringList lines;
    switch (devId) {
    case 0:
        for (int i = 0; i <= 510; ++i) {
            const auto line = LineA(i, record(i), ctx.Unitsystem);
            if (!line)
                return {};
            lines.append(*line);
        }
        break;
    case 1:
        for (int i = 1; i <= 250; ++i)
            lines.append(LineB(i, record(i), ctx.Unitsystem));
        break;
    case 2:
        for (int i = 1; i <= 250; ++i)
            lines.append(LineC(i, record(i)));
        break;
    case 3:
        for (int i = 1; i <= 250; ++i)
            lines.append(LineD(i, record(i), ctx.Unitsystem));
        break;
    case 256: {
        const QString elu = EluText(ctx);
        for (int i = 1; i <= 250; ++i)
            lines.append(LineStart(i) + LabelD(record(i)) + FormatPattern(record(i).ValueM, 1, 4)
                         + QStringLiteral(" m") + elu);
        break;
    }
    default:
        break;
    }
    return lines;
}

QByteArray FileBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLocal8Bit() + "\r\n";
    return bytes;
}

bool WriteAndFlush(QSaveFile &file, const QByteArray &bytes)
{
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// What a file held before it is replaced, so that a later failure can put it back.
class PreviousContent
{
public:
    explicit PreviousContent(const QString &path)
        : m_path(path)
        , m_existed(QFileInfo::exists(path))
    {
        QFile file(path);
        if (m_existed && file.open(QIODevice::ReadOnly))
            m_bytes = file.readAll();
    }

    void restore() const
    {
        if (!m_existed) {
            QFile::remove(m_path);
            return;
        }
        // Content that could not be read cannot be put back.
        if (!m_bytes)
            return;
        QSaveFile file(m_path);
        if (WriteAndFlush(file, *m_bytes))
            file.commit();
    }

private:
    QString m_path;
    bool m_existed;
    std::optional<QByteArray> m_bytes;
};

// Both files are complete in their temporary files before either replaces
// its old one; a failed second replacement puts the first file back. The
// result is empty on success, else the system's reason.
QString WriteBothFiles(const QString &datName, const QByteArray &datBytes, const QString &csvName,
                       const QByteArray &csvBytes)
{
    QSaveFile datFile(datName);
    QSaveFile csvFile(csvName);
    if (!WriteAndFlush(datFile, datBytes))
        return datName + QStringLiteral(": ") + datFile.errorString();
    if (!WriteAndFlush(csvFile, csvBytes))
        return csvName + QStringLiteral(": ") + csvFile.errorString();
    const PreviousContent previousDat(datName);
    if (!datFile.commit())
        return datName + QStringLiteral(": ") + datFile.errorString();
    if (!csvFile.commit()) {
        previousDat.restore();
        return csvName + QStringLiteral(": ") + csvFile.errorString();
    }
    return {};
}

bool ReplacingRefused(const AppContext &ctx, const QString &fileName)
{
    // A folder of that name is no file to replace; writing it fails below.
    const QFileInfo existing(fileName);
    if (!existing.exists() || existing.isDir())
        return false;
    return ctx.messages().show(ctx.Text(ReplaceFileText), MsgButtons::YesNoDefaultNo, MsgIcon::Warning) != MsgAnswer::Yes;
}

} // namespace

QString RemoveKomma(const QString &StrIn)
{
    QString text = StrIn;
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

QStringList DatFileLines(const AppContext &ctx, const MeasValueArray &global_values)
{
    const TavoDevice *device = SelectedDevice(ctx);
    if (!device)
        return {};
    QStringList lines = LinesOfDevice(ctx, device->DevID, global_values);
    if (ctx.Dezimalpunkt == 0) {
        for (QString &line : lines)
            line = RemoveKomma(line);
    }
    return lines;
}

QString CsvLineOf(const QString &datLine)
{
    qsizetype first = 0;
    qsizetype end = datLine.size();
    while (first < end && datLine.at(first) == QLatin1Char(' '))
        ++first;
    while (end > first && datLine.at(end - 1) == QLatin1Char(' '))
        --end;
    QString line = datLine.mid(first, end - first);
    for (int pass = 0; pass < BlankFoldingPasses; ++pass)
        line.replace(QStringLiteral("  "), QStringLiteral(" "));
    return line.replace(QLatin1Char(' '), QLatin1Char(';'));
}

QString CsvTwinName(const QString &datFileName)
{
    const QString datExtension = QStringLiteral(".dat");
    const QString csvExtension = QStringLiteral(".csv");
    if (datFileName.endsWith(datExtension, Qt::CaseInsensitive))
        return datFileName.left(datFileName.size() - datExtension.size()) + csvExtension;
    return datFileName + csvExtension;
}

SaveResult SaveData(AppContext &ctx, const MeasValueArray &global_values, bool &global_Saved)
{
    const std::optional<QString> chosen = ctx.fileDialogs().saveFileName(
        {SaveDialogTitle(ctx), SaveDialogFolder(ctx), QStringLiteral("dat"),
         SaveDialogFilter(ctx, QStringLiteral("dat")) + QStringLiteral("|*.dat|")});
    if (!chosen)
        return SaveResult::notSaved();
    const QString &datName = *chosen;
    if (datName.isEmpty()) {
        ctx.messages().show(ctx.Text(NoFileNameText));
        return SaveResult::notSaved();
    }
    RememberSaveFolder(ctx, datName);
    if (ReplacingRefused(ctx, datName))
        return SaveResult::notSaved();

    const QStringList datLines = DatFileLines(ctx, global_values);
    QStringList csvLines;
    csvLines.reserve(datLines.size());
    for (const QString &line : datLines)
        csvLines.append(CsvLineOf(line));

    const QString failure = WriteBothFiles(datName, FileBytes(datLines), CsvTwinName(datName), FileBytes(csvLines));
    if (!failure.isEmpty())
        return SaveResult::failed(failure);
    global_Saved = true;
    return SaveResult::saved();
}
