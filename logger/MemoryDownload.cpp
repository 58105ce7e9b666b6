/*
 * Downloads the meter's memory over Comm1 into the memory image and parses it into data sets.
 * Every command goes out through m_state.LoggerFrame, with byte 1 the command and bytes 2 to 6 its
 * operands, and each sender overwrites only the bytes it sets. TransferMemory reads the end
 * pointer, rounds the length up to whole blocks and leaves the receipt to BlockReceiver.
 * LoadMemory adds the working copy, the keepMemory question and the parse, and RepairMemoryHeader
 * writes the fault position back with five byte writes. m_waits picks whether waits end on the
 * expected reply or run their full time.
 */
#include "logger/MemoryDownload.h"
#include "app/WindowTexts.h"

#include "data/WorkingCopy.h"
#include "logger/BlockReceiver.h"
#include "logger/LoggerExchange.h"
#include "link/Protocol.h"
#include "data/MemoryImageParser.h"

#include <optional>

namespace {
// After the echo of a pointer read, the time of a few more bytes: anything beyond the one data
// byte that is on its way shows up within it.
constexpr quint32 SettleMs = 4;
} // namespace

MemoryDownload::MemoryDownload(LinkState &state, SerialPort &comm1, Clock &clock, Timer &mainTimer,
                               DataSetStore &store, MemoryImage &image, LoggerUi &ui,
                               std::function<void()> processEvents)
    : m_state(state), m_port(comm1), m_clock(clock), m_timer(mainTimer), m_store(store), m_image(image), m_ui(ui),
      m_processEvents(std::move(processEvents))
{
}

int MemoryDownload::waitForBytes(int n, quint32 ms)
{
    return ::waitForBytes(m_port, m_clock, n, ms, m_waits == Waits::Fixed);
}

void MemoryDownload::say(const QString &text)
{
    m_lastMessage = text;
    m_ui.message(text);
}

void MemoryDownload::writeLoggerFrame(char command)
{
    m_state.LoggerFrame[1] = command;
    m_port.write(m_state.LoggerFrame);
}

bool MemoryDownload::SendLoggerCommand()
{
    // With Replies, the wait for a pointer read's echo ends once its data byte is there too, and
    // the one for the start of the transfer once its echo is there (a block follows). A write is
    // answered by the echo alone: its wait always runs the full time.
    int replyEndsWait = 0;
    if (m_waits == Waits::Replies) {
        const char command = m_state.LoggerFrame.at(1);
        // 8 is the echo alone and 9 the echo plus a read's one data byte; 0, as in every Fixed
        // wait, makes the wait run its full time.
        replyEndsWait = command == Protocol::Logger::ReadByte ? 9 : command == Protocol::Logger::StartTransfer ? 8 : 0;
    }
    return sendLoggerFrame(m_port, m_clock, m_state.LoggerFrame, replyEndsWait);
}

// Any missing echo, or anything other than exactly one byte waiting after it, returns 0. Only the
// second and third bytes form the result: 0x01 and 0xFF give 256 + 255 + 1 = 512.
int MemoryDownload::ReadMemoryPointer()
{
    int bytes[3] = {0, 0, 0};
    QByteArray &f = m_state.LoggerFrame;
    for (int i = 0; i < 3; ++i) {
        f[1] = Protocol::Logger::ReadByte;
        f[2] = Protocol::Logger::MemoryBank;
        f[3] = 0x00;
        f[4] = 0x00;
        f[5] = char(Protocol::Register::EndPointer + i);
        f[6] = 0x00;
        if (!SendLoggerCommand())
            return 0;
        if (m_waits == Waits::Replies)
            BusyWait(m_clock, SettleMs);
        if (m_port.bytesWaiting() != 1)
            return 0;
        bytes[i] = quint8(m_port.read(1).at(0));
    }
    return bytes[1] * 256 + bytes[2] + 1;
}

void MemoryDownload::ShowTransferProgress(int total)
{
    m_ui.openProgress(messageText("DownloadProgress"), total);
}

LoadResult MemoryDownload::TransferMemory()
{
    std::optional<PortLease> own;
    // The command's lease when LoadData1Click holds one, otherwise a local one that ends when this
    // call returns.
    PortLease &lease = m_lease ? *m_lease : own.emplace(m_state, m_port, m_timer, m_clock, m_processEvents);
    m_rejected = 0;
    m_received = 0;
    m_ui.showPreparing();
    lease.stopWatchdog();
    m_port.write(m_state.CommandFrame);
    lease.detach();
    m_port.purgeInput();
    BusyWait(m_clock, 300);
    const quint32 t0 = m_clock.tickMs();
    BusyWait(m_clock, 1000);
    m_ui.closePreparing();
    lease.drain(t0); // whatever the live stream still had on its way

    int length = ReadMemoryPointer();
    // Set before the check, so a failed read leaves LastAddress at -1.
    m_store.LastAddress = length - 1;
    if (length < 256)
        return LoadResult::PointerFailed;
    // Were the block size 64, a length of 1000 would gain 24 and become 1024.
    if (length % BlockSize != 0)
        length += BlockSize - length % BlockSize;

    // The operands stay as the last pointer read left them; only the command byte changes.
    m_state.LoggerFrame[1] = Protocol::Logger::StartTransfer;
    if (!SendLoggerCommand())
        return LoadResult::NoStartEcho;
    ShowTransferProgress(length);

    BlockReceiver receiver(m_port, m_clock, m_state.LoggerFrame);
    BlockReceiver::Rules rules;
    rules.length = length;
    rules.fixedWaits = m_waits == Waits::Fixed;
    rules.accepted = [this](int received) {
        m_ui.setProgress(received);
        m_ui.refreshProgress();
    };
    rules.rejected = [this] { m_ui.refreshProgress(); };
    const QByteArray data = receiver.receive(rules);
    m_image.append(data);
    m_rejected = receiver.blocksRejected();
    m_ui.closeProgress();
    m_received = int(data.size());
    // A receipt of at least the rounded length counts as Loaded; shorter data still stays in the
    // image.
    return m_received < length ? LoadResult::ShortTransfer : LoadResult::Loaded;
}

// The image is cleared on entry and again on each way out, a throw from the folder check included.
// keepMemory is asked after the copy is written and before the parse, and dataSetsLoaded follows
// only a Loaded parse.
LoadResult MemoryDownload::LoadMemory()
{
    m_image.clear();
    m_copyWritten = m_copyKept = false;
    LoadResult code = TransferMemory();
    if (code != LoadResult::Loaded) {
        m_image.clear();
        return code;
    }
    try {
        ensureWorkingCopyFolder(m_workingCopyFolder);
    } catch (...) {
        m_image.clear();
        throw;
    }
    m_copyWritten = writeWorkingCopy(m_image, workingCopyPath(m_workingCopyFolder));
    m_copyKept = m_ui.keepMemory(m_copyWritten);
    code = loadResultOf(ParseMemoryImage(m_image, m_store, m_clock.now()));
    if (code == LoadResult::Loaded)
        m_ui.dataSetsLoaded();
    m_image.clear();
    return code;
}

// Writes five consecutive registers from FaultSetHigh: the set's high and low byte, then the
// offset's bits 23–16, 15–8 and 7–0. Set 3 with offset 0x012345 writes 0x00, 0x03, 0x01, 0x23,
// 0x45.
int MemoryDownload::RepairMemoryHeader()
{
    QByteArray &f = m_state.LoggerFrame;
    f[1] = Protocol::Logger::WriteByte;
    f[2] = Protocol::Logger::MemoryBank;
    f[3] = 0x00;
    f[4] = 0x00;
    f[5] = 0x00;
    f[6] = 0x00;
    const qint32 set = m_store.FaultSet, offset = m_store.FaultOffset;
    const quint8 values[5] = {quint8(set / 256), quint8(set % 256), quint8((offset >> 16) & 0xFF),
                              quint8((offset >> 8) & 0xFF), quint8(offset & 0xFF)};
    int echoed = 0;
    for (int i = 0; i < 5; ++i) {
        f[5] = char(Protocol::Register::FaultSetHigh + i);
        f[6] = char(values[i]);
        // A missing echo shows its message, but the later bytes are still written, so the message
        // can appear more than once.
        if (SendLoggerCommand())
            ++echoed;
        else
            say(QStringLiteral("Fixing error failed !"));
    }
    say(QStringLiteral("Please power off and power on meter before recording data or loading again!"));
    return echoed;
}
