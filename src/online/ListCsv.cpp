// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ListCsv.h"

#include "AppContext.h"
#include "MeasurementList.h"
#include "SaveFiles.h"
#include "Trace.h"

#include <QSaveFile>

namespace {

constexpr qsizetype ChunkChars = 256 * 1024;

// Appends the record text of a line (blank runs as one ";", then CR LF).
void AppendRecordText(QString &out, const QString &line)
{
    bool inRun = false;
    for (const QChar c : line) {
        if (c == QLatin1Char(' ')) {
            if (!inRun)
                out += QLatin1Char(';');
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    out += QLatin1String("\r\n");
}

bool WriteAll(QSaveFile &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size();
}

} // namespace

QByteArray CsvRecord(const QString &line)
{
    QString text;
    text.reserve(line.size() + 2);
    AppendRecordText(text, line);
    return text.toLocal8Bit();
}

bool WriteMeasurementCsv(const QString &path, const QStringList &lines, QString *error)
{
    QSaveFile file(path);
    const auto fail = [&] {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    // Records are converted in chunks that end on a record boundary, so no
    // character is ever split between two conversions.
    QString chunk;
    chunk.reserve(ChunkChars + 512);
    for (const QString &line : lines) {
        AppendRecordText(chunk, line);
        if (chunk.size() >= ChunkChars) {
            if (!WriteAll(file, chunk.toLocal8Bit()))
                return fail();
            chunk.clear();
        }
    }
    if (!chunk.isEmpty() && !WriteAll(file, chunk.toLocal8Bit()))
        return fail();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

SaveResult SaveMeasurementCsv(AppContext &ctx, const MeasurementList &list, bool &ListSaved,
                              const std::function<void(bool)> &writing)
{
    SaveDialogRequest request;
    request.title = SaveDialogTitle(ctx);
    request.defaultSuffix = QStringLiteral("csv");
    request.filter = SaveDialogFilter(ctx, QStringLiteral("csv"));
    const std::optional<QString> name = AskSaveFileName(ctx, request, 667);
    if (!name)
        return SaveResult::notSaved();
    if (writing)
        writing(true);
    QString error;
    const bool written = WriteMeasurementCsv(*name, list.lines(), &error);
    if (writing)
        writing(false);
    if (!written) {
        Trace(ctx, QStringLiteral("frmOnline.SaveData: Datei konnte nicht geschrieben werden: ") + *name);
        return SaveResult::failed(*name + QStringLiteral(": ") + error);
    }
    ListSaved = true;
    return SaveResult::saved();
}
