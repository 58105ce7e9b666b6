/*
 * Compresses finished days' journals, with at most one background thread at a time. compressBefore
 * joins any previous run, then lists the plain journals before the given day on the calling
 * thread. It hands that list by copy to a new thread, which skips files JournalReader does not
 * take as journals and warns on a failed compression.
 */
#include "monitor/JournalCompressor.h"

#include "monitor/GzipFile.h"
#include "monitor/Journal.h"

#include <QDate>
#include <QDebug>
#include <QFileInfo>

void JournalCompressor::compressBefore(qint64 day)
{
    // Joining first is required, because assigning to a std::thread that is still joinable calls
    // std::terminate.
    wait();
    QStringList todo;
    for (const QString &path : Journal::files(m_dir)) {
        const QDate date = QDate::fromString(QFileInfo(path).fileName().left(10), Qt::ISODate);
        if (!path.endsWith(GzipFile::Suffix) && date.isValid() && MonitorText::dayOfDate(date) < day)
            todo << path;
    }
    if (todo.isEmpty())
        return;
    m_thread = std::thread([todo] {
        for (const QString &path : todo) {
            // Only journals the program wrote: anything else of the name is left alone.
            if (!JournalReader(path).isJournal())
                continue;
            if (const MonitorError e = GzipFile::compress(path))
                qWarning("journal not compressed, kept as it is: %s", qPrintable(e.message()));
        }
    });
}

void JournalCompressor::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
