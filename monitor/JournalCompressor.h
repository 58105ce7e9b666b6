#pragma once
// Compresses the journals of days that are over (YYYY-MM-DD.samples.csv -> .samples.csv.gz), on a
// thread of its own so that the sampling never waits for it: a day at ten samples a second is some
// 40 MB and takes a second or two. A journal that cannot be compressed stays as it is, is named in
// a warning and is tried again the next time.
#include <QString>
#include <thread>

class JournalCompressor {
public:
    explicit JournalCompressor(QString dir) : m_dir(std::move(dir)) {}
    ~JournalCompressor() { wait(); }
    JournalCompressor(const JournalCompressor &) = delete;
    JournalCompressor &operator=(const JournalCompressor &) = delete;

    // Starts compressing every uncompressed journal of a day before day (after the last run has
    // ended).
    void compressBefore(qint64 day);
    // Waits until the running compression has ended.
    void wait();

private:
    QString m_dir;
    std::thread m_thread;
};
