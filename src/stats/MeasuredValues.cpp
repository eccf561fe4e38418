// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeasuredValues.h"

#include "MeasurementLine.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 LongestLine = 64 * 1024;
constexpr qsizetype RecordDigits = 3;

using NumberedValue = std::pair<int, ValueNumber>;

// Record 1 .. the last record that is not 0.
std::vector<ValueNumber> MeasuredRecords(const std::vector<NumberedValue> &records, int *lastRecord = nullptr)
{
    qsizetype end = 0;
    for (qsizetype i = 0; i < qsizetype(records.size()); ++i) {
        if (records[size_t(i)].first >= 1 && records[size_t(i)].second.value != 0)
            end = i + 1;
    }
    if (lastRecord)
        *lastRecord = end > 0 ? records[size_t(end - 1)].first : 0;
    std::vector<ValueNumber> values;
    for (qsizetype i = 0; i < end; ++i) {
        if (records[size_t(i)].first >= 1)
            values.push_back(records[size_t(i)].second);
    }
    return values;
}

bool IsRecordNumber(const QString &field)
{
    if (field.size() != RecordDigits)
        return false;
    for (const QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A field that holds a whole number and nothing else.
const ValueTextNumber &FieldReader()
{
    static const ValueTextNumber reader(QStringLiteral(".,"), QString());
    return reader;
}

// The value of a line of the .dat file or its twin: the first field after
// the record number that is a number, with the unit in the field after it.
std::optional<ValueNumber> ModuleFieldsValue(const QStringList &fields)
{
    for (qsizetype i = 1; i < fields.size(); ++i) {
        std::optional<ValueNumber> number = FieldReader().read(fields.at(i));
        if (!number || !number->unit.isEmpty())
            continue;
        if (i + 1 < fields.size()) {
            const QString &unit = fields.at(i + 1);
            if (!unit.isEmpty() && std::all_of(unit.begin(), unit.end(), [](QChar c) { return c.isLetter(); }))
                number->unit = unit;
        }
        return number;
    }
    return std::nullopt;
}

// The .dat file's lines begin with a blank; a text of the user at their
// end may hold a ";" of its own.
QStringList Fields(const QString &line)
{
    if (!line.startsWith(QLatin1Char(' ')) && line.contains(QLatin1Char(';')))
        return line.split(QLatin1Char(';'));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return line.split(blanks, Qt::SkipEmptyParts);
}

// The list line a CSV record was made of, when it is one of the online list.
std::optional<ListLineParts> OnlineRecord(const QStringList &fields)
{
    static const QRegularExpression number(QStringLiteral("^\\d{5,}$"));
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$"));
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    if (fields.size() < 3 || !number.match(fields.first()).hasMatch()
        || !date.match(fields.at(fields.size() - 2)).hasMatch() || !time.match(fields.last()).hasMatch())
        return std::nullopt;
    return SplitListLine(fields.join(QLatin1Char(' ')));
}

} // namespace

std::vector<ValueNumber> ModuleListValues(const QStringList &lines, const ValueTextNumber &reader, int *lastRecord)
{
    // The list shows a 0 without decimals as blanks before the unit.
    static const QRegularExpression blankZero(QStringLiteral("^\\s*[+-]?\\s*([A-Za-z]+)"));
    std::vector<NumberedValue> records;
    records.reserve(size_t(lines.size()));
    for (const QString &line : lines) {
        bool ok = false;
        const int record = line.left(RecordDigits).toInt(&ok);
        if (!ok)
            continue;
        const QString valueText = line.mid(RecordDigits);
        if (std::optional<ValueNumber> number = reader.read(valueText)) {
            records.emplace_back(record, std::move(*number));
        } else if (const QRegularExpressionMatch zero = blankZero.match(valueText); zero.hasMatch()) {
            ValueNumber number;
            number.unit = zero.captured(1);
            records.emplace_back(record, std::move(number));
        }
    }
    return MeasuredRecords(records, lastRecord);
}

OnlineValueReader::OnlineValueReader(const QString &decimalChar, const QString &thousandsSeparator)
    : m_plain(QStringLiteral(".,"), QString())
    , m_channel(decimalChar.isEmpty() ? QStringLiteral(".") : decimalChar, thousandsSeparator, true)
{
}

std::optional<ValueNumber> OnlineValueReader::read(const QString &valueText) const
{
    const bool channel = valueText.size() >= 3 && valueText.at(0).isLetter()
                         && (valueText.at(1) == QLatin1Char('+') || valueText.at(1) == QLatin1Char('-'))
                         && valueText.at(2) == QLatin1Char(' ');
    return (channel ? m_channel : m_plain).read(valueText);
}

ValueFile ReadValueFile(const QString &path, const OnlineValueReader &onlineReader)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        ValueFile file;
        file.outcome = ValueFile::Outcome::NotOpened;
        file.error = input.errorString();
        return file;
    }
    return ReadValueFile(input, onlineReader);
}

ValueFile ReadValueFile(QIODevice &input, const OnlineValueReader &onlineReader)
{
    ValueFile file;
    std::vector<NumberedValue> records;
    bool anyLine = false;
    const auto keepUnit = [&file](const ValueNumber &number) {
        if (!number.unit.isEmpty() && !file.units.contains(number.unit))
            file.units.append(number.unit);
    };
    while (!input.atEnd()) {
        const QByteArray bytes = input.readLine(LongestLine);
        if (bytes.isEmpty()) {
            // A folder opens, but gives nothing to read.
            file.outcome = ValueFile::Outcome::NotOpened;
            file.error = input.errorString();
            return file;
        }
        QString line = QString::fromLocal8Bit(bytes);
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty())
            continue;
        anyLine = true;
        const QStringList fields = Fields(line);
        if (file.kind != ValueFile::Kind::ModuleValues) {
            if (const std::optional<ListLineParts> parts = OnlineRecord(fields)) {
                file.kind = ValueFile::Kind::OnlineList;
                if (std::optional<ValueNumber> number = onlineReader.read(parts->valueText)) {
                    keepUnit(*number);
                    file.values.push_back(std::move(*number));
                } else {
                    ++file.skippedLines;
                }
                continue;
            }
        }
        if (file.kind != ValueFile::Kind::OnlineList && !fields.isEmpty() && IsRecordNumber(fields.first())) {
            file.kind = ValueFile::Kind::ModuleValues;
            if (std::optional<ValueNumber> number = ModuleFieldsValue(fields))
                records.emplace_back(fields.first().toInt(), std::move(*number));
            else
                ++file.skippedLines;
            continue;
        }
        ++file.skippedLines;
    }
    if (file.kind == ValueFile::Kind::ModuleValues) {
        file.values = MeasuredRecords(records);
        for (const ValueNumber &number : file.values)
            keepUnit(number);
    }
    if (anyLine && file.kind == ValueFile::Kind::Empty)
        file.outcome = ValueFile::Outcome::UnknownForm;
    return file;
}
