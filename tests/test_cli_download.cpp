// The command-line download in-process, over the real tty port against the simulated meter on a
// pseudo-terminal: a transfer that stops halfway is retried when asked to, reported with its exit
// code when not, and a collection file that cannot be written does not lose the downloaded memory
// nor lets a repair cut the meter's header.
#include "cli/CliLink.h"
#include "cli/ConsoleLoggerUi.h"
#include "cli/DownloadCommand.h"
#include "cli/ExitCodes.h"
#include "logger/MemoryDownload.h"
#include "sim/PtyMeter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Returns an empty array when the file cannot be opened, so a file that was never written compares
// as empty instead of stopping the test.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The copy is taken inside withMeter's callback through a by-reference capture, so the bytes are
// read while the simulated meter is held and only the copy leaves the callback.
QByteArray memoryOf(PtyMeter &meter)
{
    QByteArray bytes;
    meter.withMeter([&](SimulatedMeter &m) { bytes = m.loggerMemory().bytes(); });
    return bytes;
}

// Bytes 12 and 13 of the memory form a big-endian 16-bit address, high byte first; for example
// 0x05 then 0x00 give 1280.
int lastAddress(const QByteArray &memory)
{
    return (quint8(memory[12]) << 8) | quint8(memory[13]);
}
} // namespace

class TestCliDownload : public QObject {
    Q_OBJECT
private slots:
    void silenceMidTransferIsRetriedWhenAsked();
    void silenceWithoutRetryIsShortTransfer();
    void unwritableFileKeepsTheMemory();

private:
    QTemporaryDir m_dir;
};

// The meter goes silent after block 10 and one retry is allowed, so the download succeeds on its
// second load.
void TestCliDownload::silenceMidTransferIsRetriedWhenAsked()
{
    PtyMeter meter;
    QVERIFY2(meter.start(), qPrintable(meter.errorString()));
    meter.withMeter([](SimulatedMeter &m) { m.blockTransfer().silentAfterBlock(10); });
    CliLink cli;
    QVERIFY(cli.connectMeter(meter.slavePath()));
    DownloadOptions o;
    o.outPath = m_dir.filePath("retried.rec");
    o.retries = 1;
    // The retry count is given to both the options and the console UI, so the test can check
    // afterwards that the UI used it up.
    ConsoleLoggerUi ui(nullptr, o.retries);
    DataSetStore store;
    QString error;
    QCOMPARE(runDownload(cli, o, ui, store, error), CliExit::Success);
    // Only one message is expected: the short-transfer notice from the first load, with nothing
    // after the retry that succeeds.
    QCOMPARE(ui.messages(), QStringList{MemoryDownload::resultMessage(LoadResult::ShortTransfer)});
    QCOMPARE(ui.retriesLeft(), 0);
    QCOMPARE(ui.loads(), 1);
    // The simulated meter holds five sets, and all five must reach the store after the retry.
    QCOMPARE(store.setCount(), 5);
    const QByteArray memory = memoryOf(meter);
    const QByteArray file = readFile(o.outPath);
    // The written file is the last address plus 257 bytes; with a last address of 1280 that is
    // 1537. Only bytes 0 to L must match the meter, since the bytes after L are not memory.
    QCOMPARE(file.size(), lastAddress(memory) + 257);
    QCOMPARE(file.left(lastAddress(memory) + 1), memory.left(lastAddress(memory) + 1));
    // The link is the live link's again.
    QVERIFY(cli.port().rxHandler());
    // After the download, the port's receive handler and the main timer must serve the live link
    // again.
    QVERIFY(cli.mainTimer().isEnabled());
    cli.disconnect();
    meter.stop();
}

// The meter stops after block 3 and no retry is allowed: the run ends with the short-transfer exit
// code and its description, and leaves no file and no sets.
void TestCliDownload::silenceWithoutRetryIsShortTransfer()
{
    PtyMeter meter;
    QVERIFY2(meter.start(), qPrintable(meter.errorString()));
    meter.withMeter([](SimulatedMeter &m) { m.blockTransfer().silentAfterBlock(3); });
    CliLink cli;
    QVERIFY(cli.connectMeter(meter.slavePath()));
    DownloadOptions o;
    o.outPath = m_dir.filePath("short.rec");
    ConsoleLoggerUi ui(nullptr);
    DataSetStore store;
    QString error;
    QCOMPARE(runDownload(cli, o, ui, store, error), CliExit::ShortTransfer);
    QCOMPARE(error, loadResultDescription(LoadResult::ShortTransfer));
    QVERIFY(!QFile::exists(o.outPath));
    QVERIFY(store.isEmpty());
    cli.disconnect();
    meter.stop();
}

void TestCliDownload::unwritableFileKeepsTheMemory()
{
    PtyMeter meter;
    QVERIFY2(meter.start(), qPrintable(meter.errorString()));
    CliLink cli;
    QVERIFY(cli.connectMeter(meter.slavePath()));
    DownloadOptions o;
    // The folders in this path do not exist, so the collection file cannot be created there.
    o.outPath = m_dir.filePath("no/such/folder/memory.rec");
    ConsoleLoggerUi ui(nullptr);
    DataSetStore store;
    QString error;
    QCOMPARE(runDownload(cli, o, ui, store, error), CliExit::FileError);
    // The path of the kept copy is everything after the marker phrase in the error text, and that
    // file must exist.
    const QString kept = error.section("the memory is kept in ", 1);
    QVERIFY2(QFileInfo(kept).isFile(), qPrintable(error));
    const QByteArray memory = memoryOf(meter);
    QCOMPARE(readFile(kept).left(lastAddress(memory) + 1), memory.left(lastAddress(memory) + 1));
    QDir(QFileInfo(kept).absolutePath() + "/..").removeRecursively(); // the kept temporary folder

    // A damaged set with --repair: the meter's header is cut only once the file is written.
    meter.withMeter([](SimulatedMeter &m) { m.loggerMemory().damageSet(2); });
    // A separate UI for the repair run, so its messages are checked apart from the first run's.
    ConsoleLoggerUi repairUi(nullptr, 0, true);
    o.repair = true;
    // With repair switched on, the file still cannot be written and the run again ends in a file
    // error.
    QCOMPARE(runDownload(cli, o, repairUi, store, error), CliExit::FileError);
    QVERIFY2(error.contains("header was left as it is"), qPrintable(error));
    QVERIFY(repairUi.messages().contains(MemoryDownload::repairWithheldText()));
    meter.withMeter([](SimulatedMeter &m) {
        // The set count field still reads 5, and no frame the meter received has 'w' as its second
        // byte, so the header was left uncut.
        QCOMPARE(m.loggerMemory().setCountField(), 5);
        for (const auto &f : m.receivedFrames())
            QVERIFY(f.bytes[1] != 'w');
    });
    // This error has more text after the path, so the path is cut off at the first ';'.
    const QString keptToo = error.section("the memory is kept in ", 1).section(';', 0, 0);
    QVERIFY2(QFileInfo(keptToo).isFile(), qPrintable(error));
    QDir(QFileInfo(keptToo).absolutePath() + "/..").removeRecursively();
    cli.disconnect();
    meter.stop();
}

QTEST_GUILESS_MAIN(TestCliDownload)
#include "test_cli_download.moc"
