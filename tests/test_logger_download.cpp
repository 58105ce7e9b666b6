// The memory download against the simulated meter (and a scripted port) on virtual time: the
// wire bytes of the pointer read, the block loop and its end, rejected blocks, the error limit,
// the repair writes, the command's dialogs and the link handed back on every path.
#include "data/WorkingCopy.h"
#include "logger/MemoryDownload.h"
#include "sim/SimPort.h"
#include "support/Frames.h"
#include "support/ScriptPort.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Records every dialog and progress call for later checks; confirm hands out the queued answers in
// order and falls back to Cancel once the queue is empty, so a test that queues nothing declines
// every question.
struct ScriptedUi : LoggerUi {
    QStringList messages, confirms;
    QList<Button> answers;
    int progressOpened = 0, progressClosed = 0, loaded = 0, unsaved = 0, infoShown = 0, infoClosed = 0;
    int lastProgress = -1, total = -1;
    void showPreparing() override { ++infoShown; }
    void closePreparing() override { ++infoClosed; }
    void openProgress(const QString &caption, int t) override
    {
        // Each progress dialog opened during a download must carry this caption; any other caption
        // fails the test at the moment the dialog opens.
        QCOMPARE(caption, QString("Datenabfrageprozess"));
        ++progressOpened;
        total = t;
    }
    void setProgress(int r) override { lastProgress = r; }
    void refreshProgress() override {}
    void closeProgress() override { ++progressClosed; }
    void message(const QString &t) override { messages << t; }
    Button confirm(const QString &t, const QList<Button> &) override
    {
        confirms << t;
        return answers.isEmpty() ? Button::Cancel : answers.takeFirst();
    }
    bool prepareDataSetWindow() override { return true; }
    void dataSetsLoaded() override { ++loaded; }
    void setDownloadUnsaved() override { ++unsaved; }
};

// Wires a simulated meter to the download through a simulated port on virtual time, with the link
// marked connected and the timer enabled. Several tests check afterwards that the timer is enabled
// again and that an rx handler is installed again.
struct Rig {
    QTemporaryDir dir;
    VirtualClock clock;
    SimulatedMeter meter{QDateTime(QDate(2026, 12, 9), QTime(12, 0, 0))};
    SimPort port{clock};
    LinkState state;
    ManualTimer timer{1000};
    DataSetStore store;
    MemoryImage image;
    ScriptedUi ui;
    MemoryDownload dl{state, port, clock, timer, store, image, ui};
    int handlerCalls = 0;
    Rig()
    {
        port.addDevice("ttyUSB0", &meter);
        port.setDeviceName("ttyUSB0");
        port.open();
        // Installing a handler here lets the tests tell whether the download hands the port's rx
        // handler back when it ends.
        port.setRxHandler([this] { ++handlerCalls; });
        state.Connected = true;
        timer.setEnabled(true);
        // The working copy goes into a folder under the temporary directory, so every Rig writes
        // its own file and removes it with the directory.
        dl.setWorkingCopyFolder(workingCopyFolder(dir.path() + "/", {}));
    }
    // Cuts everything written so far into 8-byte frames, which holds only while every write is 8
    // bytes long. A partial tail is dropped: 20 bytes written give two frames, and the last 4
    // bytes are ignored.
    QList<QByteArray> frames() const
    {
        QList<QByteArray> out;
        const QByteArray all = port.written();
        for (int i = 0; i + 8 <= all.size(); i += 8)
            out << all.mid(i, 8);
        return out;
    }
    // Counts frames by their command letter in byte 1, for example 'n' for rejected blocks or 'w'
    // for repair writes.
    int countOf(char c) const
    {
        int n = 0;
        for (const QByteArray &f : frames())
            n += f[1] == c;
        return n;
    }
};
} // namespace

class TestLoggerDownload : public QObject {
    Q_OBJECT
private slots:
    void fullDownloadParsesAndRestoresLink();
    void pointer299GivesFiveBlocksAndQuitOnSixth();
    void badAndShortBlocksAreRejectedAndResent();
    void twentyFirstErrorEndsWithQuit();
    void silenceMidTransferIsShortTransfer();
    void pointerReadWithTwoBytesIsCode4();
    void startWithoutEchoIsCode5();
    void repairWritesFaultIntoHeader();
    void commandRefusalsAndMessages();
    void damagedSetOkRepairsRetryReloads();
    void repairOnlyWhenKeptAndEchoed();
    void folderErrorStillRestoresLink();
    void fixedAndReplyWaitsPutTheSameBytesOnTheWire();
};

void TestLoggerDownload::fullDownloadParsesAndRestoresLink()
{
    Rig r;
    // The first frame on the wire must carry this letter after the 0x02, as the check on f[0]
    // shows.
    r.state.CommandFrame[1] = 'l';
    const auto out = r.dl.LoadData1Click();
    QCOMPARE(out.kind, MemoryDownload::Outcome::Finished);
    QCOMPARE(out.lastCode, LoadResult::Loaded);
    QCOMPARE(r.store.setCount(), 5);
    // Set counts and intervals of the simulated meter's five stored sets, read back in order.
    QCOMPARE(r.store.SetCount, (QList<qint32>{300, 182, 0, 240, 120}));
    QCOMPARE(r.store.SetInterval, (QList<qint32>{1, 2, 60, 60, 1}));
    // The meter's 15.0 and 145.0 dB in set 5 are kept as readings out of its range.
    QVERIFY(isOutOfRange(r.store.Levels[r.store.setOffset(4) + 7]));
    // Only set 5 holds out-of-range readings, and there are two of them.
    QCOMPARE(r.store.SetOutOfRange, (QList<qint32>{0, 0, 0, 0, 2}));
    QCOMPARE(r.ui.loaded, 1);
    QCOMPARE(r.ui.unsaved, 1);
    QCOMPARE(r.ui.progressOpened, 1);
    QCOMPARE(r.ui.progressClosed, 1);
    QCOMPARE(r.ui.infoShown, r.ui.infoClosed);
    // After a finished download the memory image is emptied, and both the timer and the rx handler
    // are back in place.
    QVERIFY(r.image.isEmpty());
    QVERIFY(r.timer.isEnabled());
    QVERIFY(r.port.rxHandler());
    const QList<QByteArray> f = r.frames();
    // The wire order is the command frame, three 'r' reads with the arguments 0x0B, 0x0C and 0x0D,
    // the 'P' start, the block exchange, and a closing 'Q'.
    QCOMPARE(f[0], QByteArray("\x02l\0\0\0\0\0\x03", 8));
    QCOMPARE(f[1], loggerFrame('r', 0x0B));
    QCOMPARE(f[2], loggerFrame('r', 0x0C));
    QCOMPARE(f[3], loggerFrame('r', 0x0D));
    QCOMPARE(f[4], loggerFrame('P', 0x0D));
    QCOMPARE(f.last(), loggerFrame('Q', 0x0D));
    const int L = r.meter.loggerMemory().endPointer();
    QFile wc(workingCopyPath(r.dl.workingCopyFolder()));
    QVERIFY(wc.open(QIODevice::ReadOnly));
    const QByteArray copy = wc.readAll();
    // The working copy is the meter's bytes up to the end pointer L plus 256 more, so L + 257
    // bytes. With L = 299 it has 556 bytes, and its first 300 bytes equal the meter's memory.
    QCOMPARE(copy.size(), L + 257);
    QCOMPARE(copy.left(L + 1), r.meter.loggerMemory().bytes().left(L + 1));
    // After 'Q' the meter is back on its live stream.
    r.port.write(QByteArray("\x02X\0\0\0\0\0\x03", 8));
    BusyWait(r.clock, 300);
    // With 300 virtual ms after an 'X' frame, at least 19 bytes must be waiting on the port.
    QVERIFY(r.port.bytesWaiting() >= 19);
}

void TestLoggerDownload::pointer299GivesFiveBlocksAndQuitOnSixth()
{
    Rig r;
    // Bytes 12 and 13 become 0x01 0x2B, an end pointer of 0x012B = 299. Bytes 0..299 then fill
    // five 64-byte blocks, which is the progress total of 320, while the image ends up holding 384
    // bytes, six blocks acknowledged with 'y'.
    r.meter.loggerMemory().write(12, 0x01);
    r.meter.loggerMemory().write(13, 0x2B);
    r.port.setRxHandler({});
    QCOMPARE(r.dl.TransferMemory(), LoadResult::Loaded);
    QCOMPARE(r.store.LastAddress, 299);
    QCOMPARE(r.ui.total, 320);
    QCOMPARE(r.image.size(), 384);
    QCOMPARE(r.countOf('y'), 6);
    QCOMPARE(r.countOf('Q'), 1);
    QCOMPARE(r.frames().last()[1], 'Q');
    // The meter counts seven blocks sent against six acknowledged, and the only frame after the
    // acknowledgements is 'Q'.
    QCOMPARE(r.meter.blockTransfer().blocksSent(), 7);
    QCOMPARE(r.image, r.meter.loggerMemory().bytes().left(384));
}

void TestLoggerDownload::badAndShortBlocksAreRejectedAndResent()
{
    Rig r;
    // Block 2 carries a bad checksum and block 5 is cut to 30 bytes. Each is answered with one 'n'
    // and then resent, and all five sets still load.
    r.meter.blockTransfer().badSumInBlock(2);
    r.meter.blockTransfer().cutBlockShort(5, 30);
    QCOMPARE(r.dl.LoadData1Click().lastCode, LoadResult::Loaded);
    QCOMPARE(r.countOf('n'), 2);
    QCOMPARE(r.dl.blocksRejected(), 2);
    QCOMPARE(r.store.setCount(), 5);
}

void TestLoggerDownload::twentyFirstErrorEndsWithQuit()
{
    Rig r;
    // Every block fails its checksum. After the 21st 'n' the transfer gives up with 'Q' as a short
    // transfer and keeps no image.
    r.meter.blockTransfer().alwaysBadSums(true);
    QCOMPARE(r.dl.TransferMemory(), LoadResult::ShortTransfer);
    QCOMPARE(r.countOf('n'), 21);
    QCOMPARE(r.frames().last()[1], 'Q');
    QVERIFY(r.image.isEmpty());
}

void TestLoggerDownload::silenceMidTransferIsShortTransfer()
{
    Rig r;
    // The meter falls silent after block 10. The short-transfer text is shown through confirm, and
    // answering Cancel leaves the store empty while still restoring the link.
    r.meter.blockTransfer().silentAfterBlock(10);
    r.ui.answers = {LoggerUi::Button::Cancel};
    const auto out = r.dl.LoadData1Click();
    QCOMPARE(out.lastCode, LoadResult::ShortTransfer);
    QCOMPARE(r.ui.confirms, QStringList{MemoryDownload::resultMessage(LoadResult::ShortTransfer)});
    QVERIFY(r.store.isEmpty());
    QVERIFY(r.timer.isEnabled());
    QVERIFY(r.port.rxHandler());
}

void TestLoggerDownload::pointerReadWithTwoBytesIsCode4()
{
    VirtualClock clock;
    ScriptPort port(clock);
    port.addDevice("COM1");
    port.open();
    // The script answers each 'r' read with its echo plus only two bytes. In both wait modes the
    // pointer read then yields 0 and the transfer stops with PointerFailed.
    port.responder = [&](const QByteArray &b) {
        if (b.size() == 8 && b[1] == 'r')
            port.feed(b + QByteArray("\x01\x02", 2), 9000);
    };
    LinkState state;
    ManualTimer timer(1000);
    DataSetStore store;
    MemoryImage image;
    ScriptedUi ui;
    MemoryDownload dl(state, port, clock, timer, store, image, ui);
    for (auto w : {MemoryDownload::Waits::Fixed, MemoryDownload::Waits::Replies}) {
        dl.setWaits(w);
        QCOMPARE(dl.ReadMemoryPointer(), 0);
        QCOMPARE(dl.TransferMemory(), LoadResult::PointerFailed);
    }
}

void TestLoggerDownload::startWithoutEchoIsCode5()
{
    VirtualClock clock;
    ScriptPort port(clock);
    port.addDevice("COM1");
    port.open();
    port.responder = [&](const QByteArray &b) {
        // Only 'r' frames get an answer, and the 0x0D read returns 0x40 where the others return
        // 0x01. The 'P' start frame is never echoed, so it is sent three times and the transfer
        // stops without ever opening the progress dialog.
        if (b.size() == 8 && b[1] == 'r')
            port.feed(b + QByteArray(1, b[5] == 0x0D ? char(0x40) : char(0x01)), 9000);
    };
    LinkState state;
    ManualTimer timer(1000);
    DataSetStore store;
    MemoryImage image;
    ScriptedUi ui;
    MemoryDownload dl(state, port, clock, timer, store, image, ui);
    QCOMPARE(dl.ReadMemoryPointer(), 0x141);
    QCOMPARE(dl.TransferMemory(), LoadResult::NoStartEcho);
    int p = 0;
    for (const auto &w : port.writes())
        p += w.bytes == loggerFrame('P', 0x0D);
    QCOMPARE(p, 3);
    QCOMPARE(ui.progressOpened, 0);
}

void TestLoggerDownload::repairWritesFaultIntoHeader()
{
    Rig r;
    r.port.setRxHandler({});
    // The five writes carry FaultSet = 300 = 0x012C into 0x09..0x0A and FaultOffset = 0x2344 into
    // 0x0B..0x0D, high byte first. The meter then reports 300 sets and an end pointer of 0x2344.
    r.store.FaultSet = 300;
    r.store.FaultOffset = 0x2345 - 1; // the damaged set starts at 0x2345; the header ends before it
    r.dl.RepairMemoryHeader();
    QCOMPARE(r.frames(), (QList<QByteArray>{loggerFrame('w', 0x09, 0x01), loggerFrame('w', 0x0A, 0x2C),
                                            loggerFrame('w', 0x0B, 0x00), loggerFrame('w', 0x0C, 0x23),
                                            loggerFrame('w', 0x0D, 0x44)}));
    const LoggerMemory &m = r.meter.loggerMemory();
    QCOMPARE(m.setCountField(), 300);
    QCOMPARE(m.endPointer(), 0x2344);
    QCOMPARE(r.ui.messages, QStringList{"Please power off and power on meter before recording data or loading again!"});

    // With a silenced meter no write is echoed, so the repair returns 0 echoes and reports one
    // failure per write, five in all.
    r.meter.silence(-1);
    r.ui.messages.clear();
    QCOMPARE(r.dl.RepairMemoryHeader(), 0);
    QCOMPARE(r.ui.messages.count("Fixing error failed !"), 5);

    // A live frame the meter starts just as each write goes out comes before the echo: the echo
    // still counts, and no write goes out twice.
    VirtualClock clock;
    ScriptPort port(clock);
    port.addDevice("COM1");
    port.open();
    const QByteArray live = SimulatedMeter::liveFrame(MeterState(), QDateTime(QDate(2026, 12, 9), QTime(12, 0)));
    // Each write is answered first by a live frame and only later by its echo.
    port.responder = [&](const QByteArray &b) {
        port.feed(live, 20000);
        port.feed(b, 30000);
    };
    LinkState state;
    ManualTimer timer(1000);
    ScriptedUi ui;
    MemoryDownload dl(state, port, clock, timer, r.store, r.image, ui);
    // All five echoes count despite the live frames arriving first, and exactly five writes go
    // out, so none is repeated.
    QCOMPARE(dl.RepairMemoryHeader(), 5);
    QCOMPARE(port.writes().size(), 5);
    QVERIFY(!ui.messages.contains("Fixing error failed !"));
}

void TestLoggerDownload::commandRefusalsAndMessages()
{
    {
        Rig r;
        r.state.Connected = false;
        QCOMPARE(r.dl.LoadData1Click().kind, MemoryDownload::Outcome::NotConnected);
        // A refused download shows one message per refusal, and neither refusal puts anything on
        // the wire.
        QCOMPARE(r.ui.messages, QStringList{"Keine Verbindung mit dem Gerät"});
        r.state.Connected = true;
        r.state.MeterRecording = true;
        QCOMPARE(r.dl.LoadData1Click().kind, MemoryDownload::Outcome::Recording);
        QCOMPARE(r.ui.messages.size(), 2);
        QVERIFY(r.port.written().isEmpty());
    }
    {
        Rig r;
        // A set count field of 0 ends the download with NoDataSet, but the working copy has been
        // written by then.
        r.meter.loggerMemory().setSetCountField(0);
        QCOMPARE(r.dl.LoadData1Click().lastCode, LoadResult::NoDataSet);
        QCOMPARE(r.ui.messages, QStringList{"Keine Messdaten im Speicher."});
        QVERIFY(QFile::exists(workingCopyPath(r.dl.workingCopyFolder())));
    }
    {
        Rig r;
        // A set count of 4001 is refused as TooManySets with the memory error text.
        r.meter.loggerMemory().setSetCountField(4001);
        QCOMPARE(r.dl.LoadData1Click().lastCode, LoadResult::TooManySets);
        QCOMPARE(r.ui.messages, QStringList{"Memory error!"});
    }
}

void TestLoggerDownload::damagedSetOkRepairsRetryReloads()
{
    Rig r;
    r.meter.loggerMemory().damageSet(3);
    // The first confirm answers Retry, which runs the transfer again, giving two 'P' frames. The
    // second answers Ok, which leads to the repair with its five echoed writes.
    r.ui.answers = {LoggerUi::Button::Retry, LoggerUi::Button::Ok};
    const auto out = r.dl.LoadData1Click();
    QCOMPARE(out.lastCode, LoadResult::DamagedSet);
    QVERIFY(out.repaired);
    QCOMPARE(out.repairWritesEchoed, 5);
    // The program saw every echo: each write went out once, none was reported as failed (the
    // live frame the meter sends after the transfer's end is still on its way at the first one).
    QVERIFY2(!r.ui.messages.contains("Fixing error failed !"), qPrintable(r.ui.messages.join('|')));
    QCOMPARE(r.countOf('w'), 5);
    QCOMPARE(r.ui.confirms.size(), 2);
    QCOMPARE(r.countOf('P'), 2);
    QCOMPARE(r.store.FaultSet, 3);
    // The fault offset is the byte just before set 3's header. Writing it as the end pointer and 3
    // as the set count leaves exactly the three intact sets for the next download.
    QCOMPARE(r.store.FaultOffset, r.meter.loggerMemory().headerOffsets()[3] - 1);
    QCOMPARE(r.meter.loggerMemory().setCountField(), 3);
    QCOMPARE(r.meter.loggerMemory().endPointer(), r.store.FaultOffset);
    QVERIFY(r.timer.isEnabled());

    // After the repair the three intact sets load.
    r.ui.messages.clear();
    QCOMPARE(r.dl.LoadData1Click().lastCode, LoadResult::Loaded);
    QCOMPARE(r.store.setCount(), 3);
}

void TestLoggerDownload::repairOnlyWhenKeptAndEchoed()
{
    using Repair = MemoryDownload::Outcome::Repair;
    {
        // The working copy cannot be written: the meter's header is left alone, and the user is told.
        Rig r;
        r.meter.loggerMemory().damageSet(3);
        // A directory stands where the working copy file must be written. Because that write
        // fails, the meter's header gets no 'w' frames and its set count stays at 5.
        QVERIFY(QDir(r.dir.path()).mkpath("temp/DataSetsTemp.tmp")); // a folder where the file should be
        r.ui.answers = {LoggerUi::Button::Ok};
        const auto out = r.dl.LoadData1Click();
        QCOMPARE(out.lastCode, LoadResult::DamagedSet);
        QCOMPARE(out.repair, Repair::Withheld);
        QVERIFY(!out.repaired);
        QCOMPARE(r.countOf('w'), 0);
        QCOMPARE(r.ui.messages, QStringList{MemoryDownload::repairWithheldText()});
        QCOMPARE(r.meter.loggerMemory().setCountField(), 5);
    }
    {
        // A meter that takes the writes without echoing them: each is tried three times, the line
        // let fall quiet in between, and the repair is reported as failed.
        Rig r;
        r.meter.loggerMemory().damageSet(3);
        // With echoes off, each of the five writes is tried three times, giving 15 'w' frames. The
        // meter's own receive times show at least 250000 µs between consecutive writes.
        r.meter.setEchoWrites(false);
        r.ui.answers = {LoggerUi::Button::Ok};
        const auto out = r.dl.LoadData1Click();
        QCOMPARE(out.repair, Repair::Failed);
        QVERIFY(!out.repaired);
        QCOMPARE(out.repairWritesEchoed, 0);
        QCOMPARE(r.ui.messages.count("Fixing error failed !"), 5);
        QCOMPARE(r.countOf('w'), 15);
        QList<qint64> times;
        for (const auto &f : r.meter.receivedFrames())
            if (f.bytes[1] == 'w')
                times << f.us;
        for (int i = 1; i < times.size(); ++i)
            QVERIFY2(times[i] - times[i - 1] >= 250'000, qPrintable(QString::number(times[i] - times[i - 1])));
    }
}

void TestLoggerDownload::folderErrorStillRestoresLink()
{
    Rig r;
    // A plain file named temp blocks the working copy folder. The message shown is the folder
    // path, the store and the image stay empty, and the timer and rx handler are still restored.
    QFile blocker(r.dir.path() + "/temp");
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    const auto out = r.dl.LoadData1Click();
    QCOMPARE(out.kind, MemoryDownload::Outcome::FolderError);
    QCOMPARE(r.ui.messages, QStringList{r.dl.workingCopyFolder()});
    QVERIFY(r.timer.isEnabled());
    QVERIFY(r.port.rxHandler());
    QVERIFY(r.store.isEmpty());
    QVERIFY(r.image.isEmpty());
}

void TestLoggerDownload::fixedAndReplyWaitsPutTheSameBytesOnTheWire()
{
    // Runs the same download once with fixed waits and once waiting for replies. The bytes written
    // must match exactly, and the reply-driven run must finish in less virtual time.
    QByteArray wire[2];
    qint64 duration[2];
    for (int i = 0; i < 2; ++i) {
        Rig r;
        r.dl.setWaits(i == 0 ? MemoryDownload::Waits::Fixed : MemoryDownload::Waits::Replies);
        QCOMPARE(r.dl.LoadData1Click().lastCode, LoadResult::Loaded);
        wire[i] = r.port.written();
        duration[i] = r.clock.elapsedUs();
    }
    QCOMPARE(wire[1], wire[0]);
    QVERIFY(duration[1] < duration[0]);
}

QTEST_GUILESS_MAIN(TestLoggerDownload)
#include "test_logger_download.moc"
