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

// Turns the text from start on into record text in place: blank runs
// become one ";", then CR LF. The record is never longer than its line plus
// the CR LF, so it is written over the line as that is read.
void MakeRecordOf(QString &text, qsizetype start)
{
    const qsizetype end = text.size();
    text.resize(end + 2);
    QChar *const data = text.data();
    QChar *to = data + start;
    bool inRun = false;
    for (const QChar *from = data + start; from != data + end; ++from) {
        if (*from == u' ') {
            if (!inRun)
                *to++ = u';';
            inRun = true;
        } else {
            *to++ = *from;
            inRun = false;
        }
    }
    *to++ = u'\r';
    *to++ = u'\n';
    text.resize(to - data);
}

bool WriteAll(QSaveFile &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size();
}

// Writes the records of count lines, each appended by lineAt to the text it is given.
bool WriteRecords(const QString &path, qsizetype count, const std::function<void(qsizetype, QString &)> &lineAt,
                  QString *error)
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
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype start = chunk.size();
        lineAt(i, chunk);
        MakeRecordOf(chunk, start);
        if (chunk.size() >= ChunkChars) {
            if (!WriteAll(file, chunk.toLocal8Bit()))
                return fail();
            chunk.resize(0); // keeps its room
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

} // namespace

QByteArray CsvRecord(const QString &line)
{
    QString text = line;
    MakeRecordOf(text, 0);
    return text.toLocal8Bit();
}

bool WriteMeasurementCsv(const QString &path, const QStringList &lines, QString *error)
{
    return WriteRecords(
        path, lines.size(), [&lines](qsizetype i, QString &chunk) { chunk += lines.at(i); }, error);
}

bool WriteMeasurementCsv(const QString &path, const MeasurementList &list, QString *error)
{
    return WriteRecords(
        path, list.count(), [&list](qsizetype i, QString &chunk) { list.appendLineTo(int(i), chunk); }, error);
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
    const bool written = WriteMeasurementCsv(*name, list, &error);
    if (writing)
        writing(false);
    if (!written) {
        Trace(ctx, QStringLiteral("frmOnline.SaveData: Datei konnte nicht geschrieben werden: ") + *name);
        return SaveResult::failed(*name + QStringLiteral(": ") + error);
    }
    ListSaved = true;
    return SaveResult::saved();
}
