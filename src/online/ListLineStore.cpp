// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ListLineStore.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The head of an entry: the stamp's digits as numbers, then the line's shape,
// where its value text lies, the inline length and the renumbered mark.
constexpr int StampBits = 49;
constexpr quint64 StampMask = (quint64(1) << StampBits) - 1;
constexpr int ShapeShift = StampBits;
constexpr int KindShift = ShapeShift + 2;
constexpr int LengthShift = KindShift + 2;
constexpr quint64 Renumbered = quint64(1) << (LengthShift + 5);

// What follows the number field.
enum Shape : quint64 {
    NothingMore = 0,  // the line is its number field alone
    ValueOnly = 1,    // " " value
    OneBlank = 2,     // " " value " " stamp
    TwoBlanks = 3,    // " " value "  " stamp (device control and series)
};

enum Kind : quint64 {
    Inline = 0,   // value text in the entry, one byte a character
    Aside = 1,    // value text aside
    Verbatim = 2, // the whole line aside, its number field as written
};

constexpr qsizetype InlineLength = 16;
constexpr qsizetype StampLength = 19; // "YYYY-MM-DD HH:MM:SS"
constexpr qsizetype MinDigits = 5;
// Wider numbers are kept as written rather than risk an overflow.
constexpr qsizetype MaxDigits = 18;

Shape ShapeOf(quint64 head) { return Shape((head >> ShapeShift) & 3); }
Kind KindOf(quint64 head) { return Kind((head >> KindShift) & 3); }
qsizetype InlineLengthOf(quint64 head) { return qsizetype((head >> LengthShift) & 31); }

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The number field at the start of a line as the list writes it: at least
// five digits, no leading zero beyond those, no sign, then a blank or the
// end. Its number and its end; nothing for a field of any other form.
std::optional<std::pair<qint64, qsizetype>> NumberField(QStringView line)
{
    qint64 number = 0;
    qsizetype end = 0;
    for (; end < line.size() && end < MaxDigits && IsDigit(line[end]); ++end)
        number = number * 10 + (line[end].unicode() - u'0');
    // A digit beyond the most, like any other character but the blank, makes another form.
    if (end < MinDigits || (end > MinDigits && line.front() == u'0') || (end < line.size() && line[end] != u' '))
        return std::nullopt;
    return std::pair(number, end);
}

// Writes the number field of number (at least five digits) at to; returns
// the end of what was written.
char16_t *WriteNumber(char16_t *to, qint64 number)
{
    std::array<char16_t, 24> digits{};
    char16_t *const end = digits.data() + digits.size();
    char16_t *first = end;
    do {
        *--first = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (end - first < MinDigits)
        *--first = u'0';
    return std::copy(first, end, to);
}

// The stamp's six numbers packed, as written: any digits, so whatever the
// clock wrote comes back unchanged.
std::optional<quint64> PackedStamp(QStringView text)
{
    const QChar *c = text.data();
    if (c[4] != u'-' || c[7] != u'-' || c[10] != u' ' || c[13] != u':' || c[16] != u':')
        return std::nullopt;
    // A character below '0' wraps round to a large number, so one test per digit will do.
    const auto digit = [c](int i) { return quint64(quint16(c[i].unicode() - u'0')); };
    const quint64 digits[14] = {digit(0),  digit(1),  digit(2),  digit(3),  digit(5),  digit(6),  digit(8),
                                digit(9),  digit(11), digit(12), digit(14), digit(15), digit(17), digit(18)};
    if (std::any_of(std::begin(digits), std::end(digits), [](quint64 d) { return d > 9; }))
        return std::nullopt;
    const auto pair = [&](int i) { return digits[i] * 10 + digits[i + 1]; };
    const quint64 year = pair(0) * 100 + pair(2);
    return (year << 35) | (pair(4) << 28) | (pair(6) << 21) | (pair(8) << 14) | (pair(10) << 7) | pair(12);
}

char16_t *WriteTwoDigits(char16_t *to, quint64 value)
{
    *to++ = char16_t(u'0' + value / 10);
    *to++ = char16_t(u'0' + value % 10);
    return to;
}

char16_t *WriteStamp(char16_t *to, quint64 packed)
{
    const quint64 year = packed >> 35;
    to = WriteTwoDigits(to, year / 100);
    to = WriteTwoDigits(to, year % 100);
    constexpr char16_t Separators[] = u"-- ::";
    for (int field = 4; field >= 0; --field) {
        *to++ = Separators[4 - field];
        to = WriteTwoDigits(to, (packed >> (7 * field)) & 127);
    }
    return to;
}

// Copies text into the entry, one byte a character; false when it does not fit.
bool CopyInline(QStringView text, std::array<char, InlineLength> &to)
{
    if (text.size() > InlineLength)
        return false;
    char16_t beyond = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        beyond |= c & 0xff00;
        to[size_t(i)] = char(c);
    }
    return beyond == 0;
}

} // namespace

qint64 ListLineStore::numberAt(int row) const
{
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), row,
                                        [](int r, const NumberRun &run) { return r < run.firstRow; });
    if (after == m_runs.begin())
        return qint64(row) + 1;
    const NumberRun &run = *(after - 1);
    return run.firstNumber + (row - run.firstRow);
}

quint32 ListLineStore::keepAside(QString text)
{
    if (!m_freeAside.empty()) {
        const quint32 slot = m_freeAside.back();
        m_freeAside.pop_back();
        m_aside[slot] = std::move(text);
        return slot;
    }
    m_aside.append(std::move(text));
    return quint32(m_aside.size() - 1);
}

const QString &ListLineStore::aside(const Entry &entry) const
{
    quint32 slot = 0;
    std::memcpy(&slot, entry.text.data(), sizeof slot);
    return m_aside.at(slot);
}

void ListLineStore::releaseAside(const Entry &entry)
{
    if (KindOf(entry.head) == Inline)
        return;
    quint32 slot = 0;
    std::memcpy(&slot, entry.text.data(), sizeof slot);
    m_aside[slot] = QString();
    m_freeAside.push_back(slot);
}

void ListLineStore::append(QStringView line)
{
    const int row = count();
    Entry entry;
    const auto setAside = [&](QStringView text) {
        const quint32 slot = keepAside(text.toString());
        std::memcpy(entry.text.data(), &slot, sizeof slot);
    };

    const auto field = NumberField(line);
    if (!field) {
        entry.head = quint64(Verbatim) << KindShift;
        setAside(line);
        m_entries.append(entry);
        m_firstStray = std::min(m_firstStray, row);
        return;
    }
    const auto [number, fieldEnd] = *field;
    if (number != numberAt(row))
        m_runs.push_back({row, number});
    if (number != qint64(row) + 1)
        m_firstStray = std::min(m_firstStray, row);

    // The rest starts with the blank after the number field.
    const QStringView rest = line.sliced(fieldEnd);
    Shape shape = NothingMore;
    QStringView value;
    quint64 stamp = 0;
    if (!rest.isEmpty()) {
        shape = ValueOnly;
        value = rest.sliced(1);
        const qsizetype size = rest.size();
        if (size >= StampLength + 2 && rest.at(size - StampLength - 1) == u' ') {
            if (const std::optional<quint64> packed = PackedStamp(rest.last(StampLength))) {
                stamp = *packed;
                const bool twoBlanks = size >= StampLength + 3 && rest.at(size - StampLength - 2) == u' ';
                shape = twoBlanks ? TwoBlanks : OneBlank;
                value = rest.sliced(1, size - 1 - StampLength - (twoBlanks ? 2 : 1));
            }
        }
    }
    entry.head = stamp | (quint64(shape) << ShapeShift);
    if (CopyInline(value, entry.text)) {
        entry.head |= quint64(value.size()) << LengthShift;
    } else {
        entry.head |= quint64(Aside) << KindShift;
        setAside(value);
    }
    m_entries.append(entry);
}

void ListLineStore::appendLineTo(int row, QString &out) const
{
    const Entry &entry = m_entries.at(row);
    const Kind kind = KindOf(entry.head);
    // The parts are put together here and added at once: number, blank, 16
    // characters, two blanks and the stamp fit.
    std::array<char16_t, 64> buffer{};
    char16_t *to = buffer.data();
    const auto flush = [&] {
        out += QStringView(buffer.data(), to - buffer.data());
        to = buffer.data();
    };
    if (kind == Verbatim) {
        const QString &text = aside(entry);
        if (!(entry.head & Renumbered)) {
            out += text;
            return;
        }
        to = WriteNumber(to, qint64(row) + 1);
        flush();
        const qsizetype blank = text.indexOf(u' ');
        if (blank >= 0)
            out += QStringView(text).sliced(blank);
        return;
    }
    to = WriteNumber(to, numberAt(row));
    const Shape shape = ShapeOf(entry.head);
    if (shape != NothingMore) {
        *to++ = u' ';
        if (kind == Inline) {
            to = std::transform(entry.text.data(), entry.text.data() + InlineLengthOf(entry.head), to,
                                [](char c) { return char16_t(uchar(c)); });
        } else {
            flush();
            out += aside(entry);
        }
        if (shape != ValueOnly) {
            *to++ = u' ';
            if (shape == TwoBlanks)
                *to++ = u' ';
            to = WriteStamp(to, entry.head & StampMask);
        }
    }
    flush();
}

QString ListLineStore::line(int row) const
{
    QString text;
    text.reserve(48);
    appendLineTo(row, text);
    return text;
}

int ListLineStore::removeAt(int row)
{
    const int from = std::min(row, m_firstStray);
    releaseAside(m_entries.at(row));
    m_entries.removeAt(row);
    if (m_firstStray != NoRow) {
        for (int i = from; i < count(); ++i) {
            if (KindOf(m_entries.at(i).head) == Verbatim)
                m_entries[i].head |= Renumbered;
        }
    }
    m_runs.clear();
    m_firstStray = NoRow;
    return from < count() ? from : NoRow;
}

void ListLineStore::clear()
{
    // Emptied for good: a list of a million lines gives its memory back.
    m_entries = QList<Entry>();
    m_runs = std::vector<NumberRun>();
    m_aside = QList<QString>();
    m_freeAside = std::vector<quint32>();
    m_firstStray = NoRow;
}
