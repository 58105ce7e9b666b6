/*
 * Finds what a folder's periods and events files still owe a broker and topic prefix, and notes
 * what it has acknowledged. pending lists the days named by those files, reads each day's
 * acknowledgement file into a set of kind,row keys, and turns every row not in that set into a
 * message. The message's ackLine is that same kind,row key, so a later note matches it exactly.
 * MqttAckWriter is the other half: given each acknowledged message's day and ackLine, it keeps one
 * day's file open for appending. Before the first note of a day it turns a file of the older form
 * into the present one and cuts off a torn last line, then writes each note through noteLine with
 * its own broker and prefix.
 */
#include "mqtt/MqttOutbox.h"

#include "monitor/AppendFile.h"
#include "monitor/RowFiles.h"
#include "monitor/StatisticsStream.h"
#include "data/TextFields.h"
#include "mqtt/MqttPayload.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <map>

namespace MqttOutbox {

QString ackFileName(const QString &dir, qint64 day)
{
    // One file per day, named after the day's text in the folder dir.
    return dir + '/' + QString::fromLatin1(MonitorText::dayText(day)) + QStringLiteral(".mqtt-acked.csv");
}

QByteArray eventRow(const MonitorEvent &e)
{
    QByteArray row;
    MonitorText::appendStamp(row, e.time);
    // The same comma-joined form the events file holds, so eventMessage of this row gives the
    // ackLine that pending later checks against.
    return row + ',' + e.name + ',' + e.detail;
}

MqttMessage periodMessage(const QByteArray &prefix, qint64 day, const QByteArray &row)
{
    // QoS 1 so the broker's acknowledgement arrives and can be noted; the ackLine "period,ROW" is
    // the key that acknowledged() rebuilds from a note's first two fields.
    return {prefix + "/period", MqttPayload::period(row), 1, false, day, "period," + row};
}

MqttMessage eventMessage(const QByteArray &prefix, qint64 day, const QByteArray &row)
{
    return {prefix + "/event", MqttPayload::event(row), 1, false, day, "event," + row};
}

namespace {
// The UTC milliseconds of a time field, with or without milliseconds; 0 when it does not parse.
qint64 timeOf(const QByteArray &field)
{
    QByteArray t = field;
    // A stamp of 25 characters has no milliseconds; ".000" goes in just after the seconds so
    // parseStamp sees its one accepted form.
    if (t.size() == 25) // 2026-12-11T14:15:00+01:00
        t.insert(19, ".000");
    const auto s = MonitorText::parseStamp(std::string_view(t.constData(), size_t(t.size())));
    return s ? s->utcMs : 0;
}

QByteArray brokerOf(const MqttSettings &settings)
{
    return settings.brokerText().toUtf8();
}

// The notes of a day's file for one broker and prefix, as kind,row.
QSet<QByteArray> acknowledged(const QString &dir, qint64 day, const MqttSettings &settings, QStringList &problems)
{
    QList<QByteArray> rows;
    QSet<QByteArray> out;
    // Any failure to read the file in the present form lands here.
    const MonitorError e = MonitorFiles::readRows(ackFileName(dir, day), AckHeader, rows);
    if (e) {
        // Notes of the older form name no broker: nothing in them counts.
        QList<QByteArray> old;
        // If the file reads in the older form, that is no problem to report: its notes name no
        // broker, so the set stays empty and every row goes out again.
        if (!MonitorFiles::readRows(ackFileName(dir, day), OldAckHeader, old))
            return out;
        problems << e.message();
        return out;
    }
    const QByteArray broker = brokerOf(settings), prefix = settings.topicPrefix();
    std::vector<std::string_view> fields;
    std::string scratch;
    for (const QByteArray &row : rows) {
        splitFields(std::string_view(row.constData(), size_t(row.size())), ',', fields, scratch);
        // Only notes with exactly four fields, this broker and this prefix count; notes for other
        // brokers or prefixes are kept in the file but ignored here.
        if (fields.size() == 4 && fields[2] == std::string_view(broker.constData(), size_t(broker.size()))
            && fields[3] == std::string_view(prefix.constData(), size_t(prefix.size())))
            out.insert(QByteArray(fields[0].data(), qsizetype(fields[0].size())) + ','
                       + QByteArray(fields[1].data(), qsizetype(fields[1].size())));
    }
    return out;
}

// A note of the file: kind and row (kind,row as the message carries it), broker and prefix.
QByteArray noteLine(const QByteArray &ackLine, const QByteArray &broker, const QByteArray &prefix)
{
    // The kind never holds a comma, so the first comma separates it from the row; for example
    // "event,T,start," gives kind "event" and row "T,start,".
    const qsizetype comma = ackLine.indexOf(',');
    QByteArray line = ackLine.left(comma) + ',';
    const QByteArray row = ackLine.mid(comma + 1);
    // The row always holds commas; quoted also when it does not, so every note has four fields.
    line += '"' + QByteArray(row).replace("\"", "\"\"") + "\",";
    appendField(line, std::string_view(broker.constData(), size_t(broker.size())), ',');
    line += ',';
    appendField(line, std::string_view(prefix.constData(), size_t(prefix.size())), ',');
    return line;
}

// Rewrites a file of notes of the older form in the present one, the old notes without a broker.
MonitorError upgradeOldNotes(const QString &path)
{
    QList<QByteArray> old;
    // A file that does not read in the older form is either already in the present form or not
    // this program's, and is left as it is.
    if (MonitorFiles::readRows(path, OldAckHeader, old))
        return {};
    QList<QByteArray> rows;
    for (const QByteArray &r : old) {
        // An old note without a comma has no row to carry over and is dropped.
        if (r.contains(','))
            rows << noteLine(r, {}, {});
    }
    // QSaveFile writes a new file and replaces the old one only on commit, so a failed write
    // leaves the old notes in place.
    QSaveFile f(path);
    QByteArray text = AckHeader + '\n';
    for (const QByteArray &r : rows)
        text += r + '\n';
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        return {MonitorError::Kind::WriteFailed, path, f.errorString()};
    return {};
}
} // namespace

QList<MqttMessage> pending(const QString &dir, const MqttSettings &settings, QStringList &problems)
{
    const QByteArray prefix = settings.topicPrefix();
    // Only the program's own file names count; each names its day, and a day's periods and events
    // file both map to the same key.
    static const QRegularExpression name(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})\\.(periods|events)\\.csv$"));
    std::map<qint64, bool> days;
    for (const QString &f : QDir(dir).entryList(QDir::Files)) {
        const auto m = name.match(f);
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // The match is checked together with the date, because an unmatched name gives empty
        // captures and so an invalid date.
        if (m.hasMatch() && date.isValid())
            days[MonitorText::dayOfDate(date)] = true;
    }
    QList<MqttMessage> out;
    // std::map keeps the days ascending, so the result runs from the oldest day to the newest.
    for (const auto &[day, unused] : days) {
        const QSet<QByteArray> acked = acknowledged(dir, day, settings, problems);
        std::vector<std::pair<qint64, MqttMessage>> todo;
        auto take = [&](const QString &path, const QByteArray &header, bool periods) {
            QList<QByteArray> rows;
            if (const MonitorError e = MonitorFiles::readRows(path, header, rows)) {
                problems << e.message();
                return;
            }
            for (const QByteArray &row : rows) {
                MqttMessage m = periods ? periodMessage(prefix, day, row) : eventMessage(prefix, day, row);
                // The message is built first because its ackLine is the key to look up.
                if (row.isEmpty() || acked.contains(m.ackLine))
                    continue;
                const QList<QByteArray> f = row.split(',');
                // A period is placed by its second field (the end, following the outbox's ordering
                // rule) and an event by its first; a time that does not parse gives 0 and sorts
                // first.
                todo.emplace_back(timeOf(f.value(periods ? 1 : 0)), std::move(m));
            }
        };
        take(MonitorFiles::periodsFileName(dir, day), MonitorFiles::PeriodsHeader, true);
        take(MonitorFiles::eventsFileName(dir, day), EventsHeader, false);
        // A stable sort keeps the file order for equal times, so periods, taken first, come before
        // events at the same moment.
        std::stable_sort(todo.begin(), todo.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &t : todo)
            out << std::move(t.second);
    }
    return out;
}

} // namespace MqttOutbox

MqttAckWriter::MqttAckWriter(QString dir, const MqttSettings &settings)
    : m_dir(std::move(dir)), m_broker(MqttOutbox::brokerOf(settings)), m_prefix(settings.topicPrefix())
{
}

QString MqttAckWriter::note(qint64 day, const QByteArray &ackLine)
{
    // Each change of day closes the previous file and starts fresh, clearing any earlier day's
    // failure.
    if (day != m_day) {
        m_file.close();
        m_day = day;
        m_failedDay = false;
        m_file.setFileName(MqttOutbox::ackFileName(m_dir, day));
        // A file of this name that the program did not write is left alone; a note that a crash
        // left unfinished is cut off.
        bool ours = true;
        // The older form is upgraded before checking for a torn line, since cutTornLine checks
        // against the present header.
        MonitorError cut = MqttOutbox::upgradeOldNotes(m_file.fileName());
        if (!cut)
            cut = cutTornLine(m_file.fileName(), MqttOutbox::AckHeader, ours);
        // A failure is returned once; m_failedDay then makes every later note of that day return
        // empty, so the failure is reported only once per file.
        if (cut || !ours) {
            m_failedDay = true;
            return cut ? cut.message()
                       : m_file.fileName() + QStringLiteral(": not a file of this program; acknowledgements are not noted");
        }
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            m_failedDay = true;
            return m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
        }
        // A new or empty file first gets the header, so readRows finds it later.
        if (m_file.size() == 0)
            m_file.write(MqttOutbox::AckHeader + '\n');
    }
    // Still failed for this day: the note is skipped without a second report.
    if (m_failedDay)
        return {};
    const QByteArray line = MqttOutbox::noteLine(ackLine, m_broker, m_prefix);
    // Each note is flushed at once but not synced; a lost note only means the row is sent once
    // more.
    if (m_file.write(line + '\n') != line.size() + 1 || !m_file.flush()) {
        m_failedDay = true;
        return m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
    }
    return {};
}
