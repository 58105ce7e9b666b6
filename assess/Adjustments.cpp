/*
 * Reads, checks and rewrites adjustments.csv, and turns its spans into fast look-ups. A row is
 * split at its first four commas, the rest being the text, and each row is checked against the
 * local days of the folder's journal; any bad row refuses the whole file. add and remove first
 * read the whole file with those checks, then change the list and write it whole again.
 * AdjustmentSpans turns the exclude and kt rows into step functions over UTC milliseconds, and a
 * look-up finds its step by binary search.
 */
#include "assess/Adjustments.h"

#include "monitor/FolderView.h"
#include "monitor/Journal.h"
#include "monitor/RowFiles.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <tuple>

namespace {

// Line ends become spaces so that a row stays on one line. The text is quoted only when it holds a
// comma or a quote or has space at either end, with its quotes doubled: a "b becomes "a ""b"".
QByteArray quoted(const QString &text)
{
    QByteArray t = text.toUtf8();
    t.replace('\n', ' ').replace('\r', ' ');
    if (!t.contains(',') && !t.contains('"') && t.trimmed() == t)
        return t;
    t.replace("\"", "\"\"");
    return '"' + t + '"';
}

// The text field, quoted or not; nothing when a quote is not closed.
std::optional<QString> unquoted(QByteArray t)
{
    // An unquoted text may hold no quote at all.
    if (!t.startsWith('"'))
        return t.contains('"') ? std::nullopt : std::optional(QString::fromUtf8(t));
    if (t.size() < 2 || !t.endsWith('"'))
        return std::nullopt;
    t = t.mid(1, t.size() - 2);
    // Every inner quote must be doubled. Removing one of the pair leaves i on the other, which the
    // loop then steps past: a""b gives a"b, and a"b is refused.
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] != '"')
            continue;
        if (i + 1 >= t.size() || t[i + 1] != '"')
            return std::nullopt;
        t.remove(i, 1);
    }
    return QString::fromUtf8(t);
}

// One row of the file, or why not.
std::optional<Adjustment> parseRow(const QByteArray &row, QString &why)
{
    QList<QByteArray> f;
    qsizetype at = 0;
    // Only the first four commas split fields, so the text may hold commas of its own.
    for (int i = 0; i < 4; ++i) {
        const qsizetype comma = row.indexOf(',', at);
        if (comma < 0) {
            why = QStringLiteral("malformed line: expected from,to,kind,value,text");
            return std::nullopt;
        }
        f << row.mid(at, comma - at);
        at = comma + 1;
    }
    Adjustment a;
    const auto from = Adjustments::parseTime(std::string_view(f[0].constData(), size_t(f[0].size())));
    const auto to = Adjustments::parseTime(std::string_view(f[1].constData(), size_t(f[1].size())));
    const auto text = unquoted(row.mid(at));
    // When both times fail, the message names the from field.
    if (!from || !to) {
        why = QStringLiteral("\"%1\" is not an ISO 8601 time with its offset")
                  .arg(QString::fromUtf8(from ? f[1] : f[0]));
        return std::nullopt;
    }
    if (!text) {
        why = QStringLiteral("malformed line: a quote of the text is not closed");
        return std::nullopt;
    }
    a.from = *from;
    a.to = *to;
    a.text = *text;
    if (f[2] == "exclude") {
        a.kind = Adjustment::Kind::Exclude;
    } else if (f[2] == "kt") {
        a.kind = Adjustment::Kind::Kt;
        // Any value other than exactly "3" or "6" becomes -1, which is refused below.
        a.ktDb = f[3] == "3" ? 3 : f[3] == "6" ? 6 : -1;
    } else if (f[2] == "note") {
        a.kind = Adjustment::Kind::Note;
    } else {
        why = QStringLiteral("unknown kind \"%1\" (exclude, kt or note)").arg(QString::fromUtf8(f[2]));
        return std::nullopt;
    }
    if (a.kind == Adjustment::Kind::Kt && a.ktDb < 0) {
        why = QStringLiteral("KT must be 3 or 6 dB, not \"%1\"").arg(QString::fromUtf8(f[3]));
        return std::nullopt;
    }
    // Exclude and note rows must leave the value field empty.
    if (a.kind != Adjustment::Kind::Kt && !f[3].isEmpty()) {
        why = QStringLiteral("only kt takes a value");
        return std::nullopt;
    }
    return a;
}

// The front and back of the day list are taken as the first and last day; false when the folder
// has no journal days.
bool folderDays(const QString &dir, qint64 &first, qint64 &last)
{
    const std::vector<qint64> days = MonitorFolder::days(dir);
    if (days.empty())
        return false;
    first = days.front();
    last = days.back();
    return true;
}

bool readChecked(const QString &dir, QList<Adjustment> &out, QString &error)
{
    out.clear();
    const QString path = Adjustments::fileName(dir);
    QList<QByteArray> rows;
    if (const MonitorError e = MonitorFiles::readRows(path, Adjustments::Header, rows)) {
        error = e.message();
        return false;
    }
    // readRows leaves a last line without its line end out: here that is a fault, not a torn
    // line of a crash, since the file is only ever replaced whole.
    QFile f(path);
    // The comma operator seeks to the last byte and then reads it. When the file cannot be opened,
    // this check is skipped.
    if (f.open(QIODevice::ReadOnly) && f.size() > 0 && (f.seek(f.size() - 1), f.read(1)) != "\n") {
        error = QStringLiteral("%1: line %2: the last line has no line end").arg(path).arg(rows.size() + 2);
        return false;
    }
    qint64 first = 0, last = -1;
    const bool haveDays = folderDays(dir, first, last);
    for (int i = 0; i < rows.size(); ++i) {
        QString why;
        auto a = parseRow(rows[i], why);
        // In a folder without journal days, every row is refused; a file with a header only is
        // still read.
        if (a && haveDays)
            why = Adjustments::problem(*a, first, last);
        else if (a)
            why = QStringLiteral("the folder has no journal to adjust");
        if (!why.isEmpty()) {
            error = QStringLiteral("%1: line %2: %3").arg(path).arg(i + 2).arg(why);
            return false;
        }
        out << *a;
    }
    return true;
}

bool write(const QString &dir, const QList<Adjustment> &all, QString &error)
{
    QList<QByteArray> rows;
    for (const Adjustment &a : all)
        rows << Adjustments::rowText(a);
    if (const MonitorError e = MonitorFiles::writeAtomically(Adjustments::fileName(dir), Adjustments::Header, rows)) {
        error = e.message();
        return false;
    }
    return true;
}

} // namespace

namespace Adjustments {

QString fileName(const QString &dir) { return dir + QStringLiteral("/adjustments.csv"); }

const char *kindText(Adjustment::Kind kind)
{
    switch (kind) {
    case Adjustment::Kind::Exclude: return "exclude";
    case Adjustment::Kind::Kt: return "kt";
    case Adjustment::Kind::Note: return "note";
    }
    return "";
}

std::optional<Stamp> parseTime(std::string_view text)
{
    // 2026-12-11T22:15:00+01:00 has 25 characters with the offset starting at index 19; ".000" is
    // inserted there, giving the form with milliseconds.
    if (text.size() == 25 && text[19] != '.') {
        // Whole seconds: the form with milliseconds without them.
        std::string withMs(text.substr(0, 19));
        withMs += ".000";
        withMs += text.substr(19);
        return MonitorText::parseStamp(withMs);
    }
    return MonitorText::parseStamp(text);
}

Stamp folderTime(const QString &dir, const QDate &date, const QTime &time)
{
    const qint64 day = MonitorText::dayOfDate(date);
    // A local time as milliseconds from the day count: day 3 at 00:00:01 gives 3 × 86400000 +
    // 1000.
    const qint64 localMs = day * 86400000 + time.msecsSinceStartOfDay();
    std::optional<qint32> offset;
    JournalReader reader(Journal::existingFile(dir, day));
    // The loop keeps the offset of the line it stops at, or of the last line when no line is as
    // late as the clock time.
    for (Sample s; reader.next(s);) {
        offset = s.time.offsetS;
        if (s.time.localMs() >= localMs)
            break;
    }
    if (!offset) {
        const QDateTime t(date, time);
        return {t.toMSecsSinceEpoch(), t.offsetFromUtc()};
    }
    // UTC is the local time less the offset: with +3600 s, 22:15 local is 21:15 UTC.
    return {localMs - qint64(*offset) * 1000, *offset};
}

QByteArray rowText(const Adjustment &a)
{
    QByteArray row;
    // Both stamps take milliseconds when either has a fraction of a second, so that the two are
    // written in one form.
    const bool ms = a.from.utcMs % 1000 != 0 || a.to.utcMs % 1000 != 0;
    MonitorText::appendStamp(row, a.from, ms);
    row += ',';
    MonitorText::appendStamp(row, a.to, ms);
    row += ',';
    row += kindText(a.kind);
    row += ',';
    if (a.kind == Adjustment::Kind::Kt)
        row += QByteArray::number(a.ktDb);
    row += ',';
    row += quoted(a.text);
    return row;
}

QString problem(const Adjustment &a, qint64 firstDay, qint64 lastDay)
{
    if (a.to.utcMs < a.from.utcMs)
        return QStringLiteral("the span ends before it begins");
    if (a.to.utcMs == a.from.utcMs)
        return QStringLiteral("the span is empty");
    if (a.kind == Adjustment::Kind::Kt && a.ktDb != 3 && a.ktDb != 6)
        return QStringLiteral("KT must be 3 or 6 dB, not %1").arg(a.ktDb);
    if (a.text.trimmed().isEmpty())
        return QStringLiteral("the text saying why or what was heard is missing");
    // Spans are half-open, so their last instant is one millisecond before to. A span ending at
    // midnight does not reach into the next day.
    const Stamp lastInstant{a.to.utcMs - 1, a.to.offsetS};
    if (a.from.localDay() > lastDay || lastInstant.localDay() < firstDay)
        return QStringLiteral("the span lies outside the folder's days (%1 to %2)")
            .arg(QString::fromLatin1(MonitorText::dayText(firstDay)), QString::fromLatin1(MonitorText::dayText(lastDay)));
    return {};
}

bool read(const QString &dir, QList<Adjustment> &out, QString &error) { return readChecked(dir, out, error); }

bool add(const QString &dir, const Adjustment &a, QString &error)
{
    QList<Adjustment> all;
    if (!readChecked(dir, all, error))
        return false;
    qint64 first = 0, last = -1;
    if (!folderDays(dir, first, last)) {
        error = QStringLiteral("%1: the folder has no journal to adjust").arg(dir);
        return false;
    }
    if (const QString why = problem(a, first, last); !why.isEmpty()) {
        error = why;
        return false;
    }
    all << a;
    return write(dir, all, error);
}

// index counts from 0, but the message counts from 1.
bool remove(const QString &dir, int index, QString &error)
{
    QList<Adjustment> all;
    if (!readChecked(dir, all, error))
        return false;
    if (index < 0 || index >= all.size()) {
        error = QStringLiteral("there is no adjustment %1").arg(index + 1);
        return false;
    }
    all.removeAt(index);
    return write(dir, all, error);
}

} // namespace Adjustments

namespace {

// Spans that may overlap as disjoint spans in order, each with the largest value of those that
// hold it.
std::vector<std::pair<qint64, int>> breakpoints(const std::vector<std::tuple<qint64, qint64, int>> &spans)
{
    // Every start and end becomes an edge. Each edge gets the largest value of the spans holding
    // it, and equal neighbours merge. Example: [0,10) with 3 and [5,20) with 6 give (0,3), (5,6),
    // (20,0); at edge 10 the value is still 6, so that edge is dropped.
    std::vector<qint64> edges;
    for (const auto &[from, to, value] : spans) {
        edges.push_back(from);
        edges.push_back(to);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<qint64, int>> out; // from each edge on, the value until the next edge
    for (qint64 edge : edges) {
        int value = 0;
        for (const auto &[from, to, v] : spans) {
            if (from <= edge && edge < to)
                value = std::max(value, v);
        }
        if (out.empty() || out.back().second != value)
            out.emplace_back(edge, value);
    }
    return out;
}

int valueAt(const std::vector<std::pair<qint64, int>> &steps, qint64 t)
{
    // upper_bound finds the first step that starts after t; the step before it is in force. Before
    // the first edge, the value is 0.
    const auto it = std::upper_bound(steps.begin(), steps.end(), t, [](qint64 v, const auto &s) { return v < s.first; });
    return it == steps.begin() ? 0 : std::prev(it)->second;
}

} // namespace

AdjustmentSpans::AdjustmentSpans(const QList<Adjustment> &adjustments)
{
    std::vector<std::tuple<qint64, qint64, int>> excluded, kt;
    for (const Adjustment &a : adjustments) {
        // Notes change no figure and are left out; an exclusion counts as value 1.
        if (a.kind == Adjustment::Kind::Exclude)
            excluded.emplace_back(a.from.utcMs, a.to.utcMs, 1);
        else if (a.kind == Adjustment::Kind::Kt)
            kt.emplace_back(a.from.utcMs, a.to.utcMs, a.ktDb);
    }
    m_excluded = breakpoints(excluded);
    m_kt = breakpoints(kt);
}

bool AdjustmentSpans::excluded(qint64 t) const { return valueAt(m_excluded, t) != 0; }

int AdjustmentSpans::ktAt(qint64 t) const { return valueAt(m_kt, t); }
