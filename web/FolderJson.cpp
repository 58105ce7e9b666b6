/*
 * Turns the monitor folder's CSV tables and journal days into JSON text for the web server,
 * building each JSON object by hand in a QByteArray. readTable reads a CSV file under a header
 * line, and rows, notes, lastPeriod and status turn its rows into JSON. envelope and envelopeBins
 * merge a day's min/max bins so that at most maxPoints points go out. EnvelopeCache rebuilds a
 * day's envelope from its journal only when the file's size or modification time changes, and it
 * keeps four days at most.
 */
#include "web/FolderJson.h"

#include "monitor/JsonText.h"
#include "monitor/Journal.h"
#include "monitor/RowFiles.h"
#include "web/LiveFolder.h"
#include "web/WebSettings.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

// Columns that hold times or words; every other column holds figures.
const std::initializer_list<const char *> kTextColumns{"start", "end", "time", "date", "event", "detail",
                                                       "weighting", "response"};

// JSON has no NaN, so a missing level becomes null; any other level goes through
// MonitorText::appendFixed1.
void appendLevel(QByteArray &out, float v)
{
    if (std::isnan(v))
        out += "null";
    else
        MonitorText::appendFixed1(out, double(v));
}

// Bins merged per point so that a day has at most maxPoints.
qsizetype mergeFactor(const DayEnvelope &e, int maxPoints)
{
    const qsizetype n = qsizetype(e.minima().size());
    // Ceiling division: 2880 bins with maxPoints 1000 give k = (2880 + 999) / 1000 = 3, so 960
    // points. An empty envelope gives k = 1.
    return std::max<qsizetype>(1, (n + maxPoints - 1) / maxPoints);
}

// The merged bins from..to (merged indices) as the "min" and "max" arrays.
void appendMerged(QByteArray &out, const DayEnvelope &e, qsizetype k, qsizetype from, qsizetype to)
{
    const std::vector<float> &lo = e.minima(), &hi = e.maxima();
    QByteArray mins = "\"min\": [", maxs = "\"max\": [";
    for (qsizetype m = from; m <= to; ++m) {
        float a = NAN, b = NAN;
        // Merged point m covers source bins m*k up to (m+1)*k - 1, and the last point is cut at
        // the bin count. NaN bins are skipped, and a point whose bins are all NaN stays NaN, which
        // becomes null.
        for (qsizetype i = m * k; i < std::min<qsizetype>((m + 1) * k, qsizetype(lo.size())); ++i) {
            if (!std::isnan(lo[size_t(i)]) && (std::isnan(a) || lo[size_t(i)] < a))
                a = lo[size_t(i)];
            if (!std::isnan(hi[size_t(i)]) && (std::isnan(b) || hi[size_t(i)] > b))
                b = hi[size_t(i)];
        }
        if (m > from) {
            mins += ',';
            maxs += ',';
        }
        appendLevel(mins, a);
        appendLevel(maxs, b);
    }
    // The output is the bare pair "min": [...], "max": [...], with no braces; the caller supplies
    // the enclosing object.
    out += mins + "], " + maxs + ']';
}

// JsonText::row is given kTextColumns so that it can tell text fields from figures.
QByteArray rowObject(const QList<QByteArray> &names, const QList<QByteArray> &fields)
{
    return JsonText::row(names, fields, kTextColumns);
}

QByteArray dayText(qint64 day) { return JsonText::string(MonitorText::dayText(day)); }

// The fields of a line; a field in double quotes may hold commas and doubled quotes (the files of
// the program have none, a file kept by hand may).
QList<QByteArray> splitLine(const QByteArray &line)
{
    // A line without quotes is split plainly, so "a,,b" gives three fields with an empty middle
    // one.
    if (!line.contains('"'))
        return line.split(',');
    QList<QByteArray> fields{QByteArray()};
    bool quoted = false;
    // Quotes only switch the quoted state and are themselves dropped, while a doubled quote inside
    // a quoted field adds one quote. For example, "a,b",c gives a,b and c, and "say ""hi""" gives
    // say "hi".
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.last() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields << QByteArray();
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

} // namespace

// Finds the column by its header name. A missing column, or a row too short to reach it, gives an
// empty field.
QByteArray CsvTable::field(const QList<QByteArray> &row, const char *name) const
{
    const qsizetype i = names.indexOf(QByteArray(name));
    return i < 0 ? QByteArray() : row.value(i);
}

namespace FolderJson {

// Returns nullopt when the file cannot be opened or has no newline at all. When base is given, the
// header must equal base or start with base followed by a comma, so extra columns may follow the
// base ones; an empty base accepts any header. Only lines ended by '\n' are read, and CRLF endings
// are accepted. Empty lines and rows with more fields than the header are left out, while shorter
// rows are kept.
std::optional<CsvTable> readTable(const QString &path, const QByteArray &base)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = f.readAll();
    const qsizetype lf = all.indexOf('\n');
    if (lf < 0)
        return std::nullopt;
    QByteArray header = all.left(lf);
    if (header.endsWith('\r'))
        header.chop(1);
    if (!base.isEmpty() && header != base && !header.startsWith(base + ','))
        return std::nullopt;
    CsvTable t;
    t.names = header.split(',');
    qsizetype at = lf + 1;
    for (qsizetype end; (end = all.indexOf('\n', at)) >= 0; at = end + 1) {
        QByteArray line = all.mid(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        QList<QByteArray> fields = splitLine(line);
        if (!line.isEmpty() && fields.size() <= t.names.size())
            t.rows << fields;
    }
    return t;
}

// Joins the rows into a JSON array of objects, with one row per line.
QByteArray rows(const CsvTable &table)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        if (i)
            out += ",\n";
        out += rowObject(table.names, table.rows[i]);
    }
    return out + ']';
}

int envelopeBinSeconds(qint64 intervalMs)
{
    // Twice the interval in whole seconds, rounded up, and never below 30: 1000 ms gives 30, and
    // 20500 ms gives (41000 + 999) / 1000 = 41.
    return int(std::max<qint64>(30, (2 * intervalMs + 999) / 1000));
}

QByteArray envelope(const DayEnvelope &e, int maxPoints)
{
    const qsizetype k = mergeFactor(e, maxPoints);
    const qsizetype n = (qsizetype(e.minima().size()) + k - 1) / k;
    // "bin" is the span of one merged point: 30-second bins merged by 3 give 90.
    QByteArray out = "{\"date\": " + dayText(e.day()) + ", \"bin\": " + QByteArray::number(k * e.binSeconds())
        + ", \"samples\": " + QByteArray::number(e.samples()) + ", ";
    appendMerged(out, e, k, 0, n - 1);
    return out + '}';
}

QByteArray envelopeBins(const DayEnvelope &e, qsizetype first, qsizetype last, int maxPoints)
{
    const qsizetype k = mergeFactor(e, maxPoints);
    const qsizetype n = (qsizetype(e.minima().size()) + k - 1) / k;
    // first and last are source bin indices, turned into merged indices and clamped. With k = 3,
    // bins 10 to 20 become points 3 to 6, and "from" tells the client that the arrays start at
    // point 3.
    const qsizetype from = std::clamp<qsizetype>(first / k, 0, n - 1), to = std::clamp<qsizetype>(last / k, from, n - 1);
    QByteArray out = "{\"date\": " + dayText(e.day()) + ", \"bin\": " + QByteArray::number(k * e.binSeconds())
        + ", \"samples\": " + QByteArray::number(e.samples()) + ", \"from\": " + QByteArray::number(from) + ", ";
    appendMerged(out, e, k, from, to);
    return out + '}';
}

QByteArray notes(const QString &dir, qint64 day)
{
    // "null" when adjustments.csv is missing or cannot be read.
    const auto table = readTable(dir + QStringLiteral("/adjustments.csv"), {});
    if (!table)
        return "null";
    qsizetype timeColumn = -1;
    // The first column found among from, time, start and date, in that order, dates the rows;
    // without any of them no row is kept.
    for (const char *name : {"from", "time", "start", "date"}) {
        if (timeColumn < 0)
            timeColumn = table->names.indexOf(QByteArray(name));
    }
    const QByteArray date = MonitorText::dayText(day);
    QByteArray out = "{\"columns\": [";
    for (qsizetype i = 0; i < table->names.size(); ++i)
        out += (i ? ", " : "") + JsonText::string(table->names[i]);
    out += "], \"rows\": [";
    bool first = true;
    for (const QList<QByteArray> &r : table->rows) {
        // A row belongs to the day when its date field starts with the day's text. Every field is
        // sent as a string in an array, and a missing field becomes an empty string.
        if (timeColumn < 0 || !r.value(timeColumn).startsWith(date))
            continue;
        out += first ? "" : ",\n";
        first = false;
        out += '[';
        for (qsizetype i = 0; i < table->names.size(); ++i)
            out += (i ? ", " : "") + JsonText::string(r.value(i));
        out += ']';
    }
    return out + "]}";
}

std::optional<NamedRow> lastPeriod(const FolderView &view)
{
    const std::vector<qint64> &days = view.days();
    // The latest day, and the one before when the latest has no finished period yet (after midnight).
    for (auto it = days.crbegin(); it != days.crend() && it - days.crbegin() < 2; ++it) {
        const auto t = readTable(MonitorFiles::periodsFileName(view.dir(), *it), PeriodsBase);
        if (t && !t->rows.isEmpty())
            return std::pair{t->names, t->rows.last()};
    }
    return std::nullopt;
}

// Uses one timestamp for "time", staleness and the sample's age. The age is in seconds with one
// decimal, and each absent value is written as null.
QByteArray status(const LiveFolder &live, const WebSettings &settings)
{
    const Stamp now = Stamp::now();
    const FolderView &view = live.view();
    const MeterState &st = live.state();
    auto optionalText = [](const QByteArray &t) { return t.isEmpty() ? QByteArray("null") : JsonText::string(t); };
    auto optionalLevel = [](const std::optional<int> &tenths) {
        QByteArray out = "null";
        if (tenths) {
            out.clear();
            MonitorText::appendTenths(out, *tenths);
        }
        return out;
    };
    QByteArray nowText;
    MonitorText::appendStamp(nowText, now);
    QByteArray out = "{\"node\": " + JsonText::string(settings.node) + ", \"time\": " + JsonText::string(nowText);
    out += ", \"latest\": " + dayText(view.shownDay()) + ", \"days\": [";
    for (size_t i = 0; i < view.days().size(); ++i)
        out += (i ? ", " : "") + dayText(view.days()[i]);
    out += "], \"interval\": ";
    MonitorText::appendFixed1(out, double(live.intervalMs()) / 1000.0);
    out += ", \"period\": " + QByteArray::number(view.periodSeconds());
    out += ", \"warn\": " + optionalLevel(settings.warnTenths) + ", \"alarm\": " + optionalLevel(settings.alarmTenths);
    out += ", \"state\": {\"link\": \"" + QByteArray(MeterState::linkName(st.link)) + "\", \"since\": "
        + optionalText(st.since) + ", \"detail\": " + optionalText(st.detail)
        + ", \"stale\": " + (live.stale(now) ? "true" : "false") + ", \"warning\": " + optionalText(st.warningSince)
        + ", \"alarm\": " + optionalText(st.alarmSince) + '}';
    const auto last = view.lastSample();
    out += ", \"sample\": ";
    if (last) {
        QByteArray line;
        MonitorText::appendSampleLine(line, *last);
        out += rowObject(Journal::Header.split(','), line.split(','));
        out += ", \"age\": ";
        MonitorText::appendFixed1(out, double(now.utcMs - last->time.utcMs) / 1000.0);
    } else {
        out += "null, \"age\": null";
    }
    const QByteArray open = view.openPeriodRow();
    out += ", \"open\": "
        + (open.isEmpty() ? QByteArray("null") : rowObject(MonitorFiles::PeriodsHeader.split(','), open.split(',')));
    const auto &finished = live.lastPeriod();
    out += ", \"last\": " + (finished ? rowObject(finished->first, finished->second) : QByteArray("null"));
    out += ", \"samplesTotal\": " + QByteArray::number(live.samplesTotal())
        + ", \"lostTotal\": " + QByteArray::number(live.lostTotal()) + '}';
    return out;
}

} // namespace FolderJson

const DayEnvelope &EnvelopeCache::get(const QString &dir, qint64 day, qint64 intervalMs)
{
    // A day that is over may be kept compressed.
    const QString path = Journal::existingFile(dir, day);
    const QFileInfo info(path);
    // A missing file gets size -1 and time 0, so an absent journal is a state of its own and is
    // rebuilt only once the file appears or changes.
    const qint64 size = info.exists() ? info.size() : -1;
    const qint64 modified = info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0;
    Entry &e = m_entries[day];
    // A rising counter marks use; the day asked for now has the highest count, so the eviction
    // loop never removes it.
    e.used = ++m_uses;
    // A new entry is also rebuilt when its envelope's day does not match the day asked for.
    if (e.size != size || e.modifiedMs != modified || e.envelope.day() != day) {
        e.size = size;
        e.modifiedMs = modified;
        e.envelope.reset(day, FolderJson::envelopeBinSeconds(intervalMs));
        JournalTail(path).read([&e](const Sample &s) { e.envelope.add(s); });
    }
    // A few days are kept; the one used longest ago goes.
    while (m_entries.size() > 4) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->second.used < oldest->second.used)
                oldest = it;
        }
        m_entries.erase(oldest);
    }
    // The reference points into the cache, so a later get may rebuild or evict that entry.
    return m_entries[day].envelope;
}
