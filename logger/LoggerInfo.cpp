// The logger set-up window's information read, its memory test and the whole initialisation.
#include "logger/LoggerSetup.h"
#include "logger/SetupFrames.h"
#include "data/ClockTimeText.h"

#include <QLocale>
#include <exception>
#include <optional>

namespace {
constexpr quint32 ReplyLimitMs = 2500;
constexpr quint32 TestReplyLimitMs = 1500;
constexpr int BlockWithSum = 65;
constexpr int BlockRepeats = 3;
constexpr int MemoryTop = 64255;
constexpr int RestoreAttempts = 3;
constexpr quint32 RestoreRetryPauseMs = 100;

// Byte 0 is the year, 2 the month, 3 the day and 4 to 6 the time; bytes 1 and 7 are not shown.
// Order 1 puts the day first, 3 gives year-month-day, 4 year-day-month and any other value
// month-day-year.
QString meterTimeText(const QByteArray &r, const QString &sep, int order)
{
    const QString y = hex2(quint8(r.at(0))), m = hex2(quint8(r.at(2))), d = hex2(quint8(r.at(3)));
    QString date;
    switch (order) {
    case 1: date = d + sep + m + sep + y; break;
    case 3: date = y + sep + m + sep + d; break;
    case 4: date = y + sep + d + sep + m; break;
    default: date = m + sep + d + sep + y; break;
    }
    const QString time = hex2(quint8(r.at(4))) + QLatin1Char(':') + hex2(quint8(r.at(5))) + QLatin1Char(':')
                         + hex2(quint8(r.at(6)));
    return date + QStringLiteral("  ") + time;
}
} // namespace

bool LoggerSetup::ReadLoggerInfo()
{
    // Reset first, so a read that fails part-way leaves the later fields at their -1 or empty
    // defaults.
    m_info = Info();
    using L = SetupUi::Label;

    m_comm2.write(SetupFrames::Version);
    if (waitBytes(9, ReplyLimitMs, true) != 9)
        return false;
    const QByteArray version = m_comm2.read(9);
    // The last of the 9 bytes is the version in hundredths: 123 shows as 1.23 in the user's
    // locale.
    m_info.versionHundredths = quint8(version.at(8));
    m_ui.setLabel(L::Version, QLocale().toString(m_info.versionHundredths * 0.01, 'f', 2));

    m_comm2.write(SetupFrames::Time);
    if (waitBytes(8, ReplyLimitMs, true) != 8)
        return false;
    m_info.meterTime = m_comm2.read(8);
    m_ui.setLabel(L::MeterTime, meterTimeText(m_info.meterTime, m_state.DateSeparator, m_state.DateOrder));

    if (!SendSetupCommand(SetupFrames::FirstBlock))
        return false;
    // After the echoed request, up to 3 repeats purge and resend, so the block is awaited at most
    // 4 times; the resend's own result is not checked.
    for (int repeats = 0;; ++repeats) {
        if (waitBytes(BlockWithSum, ReplyLimitMs, false) == BlockWithSum)
            break;
        if (repeats == BlockRepeats)
            return false;
        m_comm2.purgeInput();
        SendSetupCommand(SetupFrames::FirstBlock);
    }
    const QByteArray block = m_comm2.read(BlockWithSum);
    auto b = [&](int i) { return int(quint8(block.at(i))); };
    m_info.header = block.left(64);
    // Bytes 9 and 10 form the set count high byte first: 0x01, 0x02 give 258.
    m_info.dataSets = b(9) * 256 + b(10);
    m_ui.setLabel(L::DataSets, QString::number(m_info.dataSets));
    m_ui.setLabel(L::Interval, hex2(quint8(b(14))) + QLatin1Char(':') + hex2(quint8(b(15))) + QStringLiteral("(mm:ss)"));

    // The end frame and a purge 100 ms later keep any trailing bytes from reaching the next read.
    m_comm2.write(SetupFrames::EndBlocks);
    BusyWait(m_clock, 100);
    m_comm2.purgeInput();

    m_info.endPointer = b(11) * 65536 + b(12) * 256 + b(13);
    // Two bytes per value below the top address: an end pointer of 255 gives (64255 - 255) / 2 =
    // 32000, and a pointer past the top gives 0.
    m_info.valuesAvailable = std::max(0, (MemoryTop - m_info.endPointer) / 2);
    m_ui.setLabel(L::MemoryAvailable, QString::number(m_info.valuesAvailable));

    if (!m_memTestEnabled)
        return true;
    BusyWait(m_clock, 1500);
    m_info.memTestRun = true;
    m_info.memTestOk = TestMemory();
    m_ui.setLabel(L::MemTest, m_info.memTestOk ? QStringLiteral("OK") : QStringLiteral("False"));
    return true;
}

std::optional<QByteArray> LoggerSetup::memoryByteReply(const QByteArray &frame, quint32 &elapsedMs)
{
    // The purge keeps stale bytes from being taken as this frame's reply; elapsedMs is set even
    // when the 9 bytes do not come.
    m_comm2.purgeInput();
    m_comm2.write(frame);
    const quint32 t0 = m_clock.tickMs();
    const int n = waitBytes(9, TestReplyLimitMs, false);
    elapsedMs = m_clock.tickMs() - t0;
    if (n != 9)
        return std::nullopt;
    return m_comm2.read(9);
}

namespace {
bool replyHolds(const std::optional<QByteArray> &reply, const QByteArray &frame, quint8 value)
{
    // A confirmed reply repeats the 8 frame bytes and carries the value as its 9th byte.
    return reply && reply->left(8) == frame && quint8(reply->at(8)) == value;
}
} // namespace

// The test byte goes only where the byte that was there has been read first, and that byte is
// written back afterwards, so stored data sets come through the test unchanged. A port error after
// the test write still gets the restore (the port reopened when it closed) before it ends the test;
// a restore that keeps failing is reported with the address whose byte may have changed.
bool LoggerSetup::testOneAddress(quint8 a)
{
    quint32 ms = 0;
    const QByteArray readFrame = memoryReadFrame(a);
    const auto before = memoryByteReply(readFrame, ms);
    // A failed read writes nothing, so no restore is needed.
    if (!before || before->left(8) != readFrame)
        return false;
    const quint8 original = quint8(before->at(8));

    const QByteArray writeFrame = memoryWriteFrame(a, SetupFrames::TestByte);
    bool ok = false;
    std::exception_ptr portFailure;
    try {
        const auto written = memoryByteReply(writeFrame, ms);
        if (written) {
            QStringList cells;
            for (char c : *written)
                cells << hex2(quint8(c));
            // The reply time in milliseconds is folded into one day before it is formatted as a
            // clock time.
            cells << clockTimeText(qint64(ms) % 86'400'000, RegionalFormat::current());
            m_ui.memTestReply(cells);
            // Both the write's echo and a fresh read must show the test byte; the read runs only
            // when the echo holds.
            ok = replyHolds(written, writeFrame, SetupFrames::TestByte)
                 && replyHolds(memoryByteReply(readFrame, ms), readFrame, SetupFrames::TestByte);
        }
    } catch (const SilentAbort &) {
        portFailure = std::current_exception();
    } catch (const PortError &) {
        portFailure = std::current_exception();
    }

    // The restore runs whatever the test found, and also before a caught port failure is rethrown.
    if (!restoreByte(a, original)) {
        // Addresses are kept as the address byte shifted left by 8: byte 0xAA becomes 0xAA00.
        m_info.unrestoredAddresses << (int(a) << 8);
        m_ui.message(unrestoredText(int(a) << 8));
    }
    if (portFailure)
        std::rethrow_exception(portFailure);
    // The list is cleared only when ReadLoggerInfo resets m_info, so after one unrestored address
    // every later call in that read returns false.
    return ok && m_info.unrestoredAddresses.isEmpty();
}

bool LoggerSetup::restoreByte(quint8 a, quint8 original)
{
    const QByteArray restoreFrame = memoryWriteFrame(a, original);
    quint32 ms = 0;
    for (int i = 0; i < RestoreAttempts; ++i) {
        // An empty result from quietly counts as a failed attempt, and a port found closed is
        // reopened before the write.
        const auto held = quietly([&] {
            if (i > 0)
                BusyWait(m_clock, RestoreRetryPauseMs);
            if (!m_comm2.isOpen())
                m_comm2.open();
            return replyHolds(memoryByteReply(restoreFrame, ms), restoreFrame, original);
        });
        if (held.value_or(false))
            return true;
    }
    return false;
}

QString LoggerSetup::unrestoredText(int address)
{
    return QStringLiteral("Memory test: the byte at address %1 could not be written back and may have changed.")
        .arg(QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(6, QLatin1Char('0')));
}

bool LoggerSetup::TestMemory()
{
    m_ui.memTestReset();
    for (quint8 a : SetupFrames::TestAddresses)
        if (!testOneAddress(a))
            return false;
    return true;
}

bool LoggerSetup::Button4Click()
{
    using L = SetupUi::Label;
    for (L l : {L::MemoryAvailable, L::MeterTime, L::Interval, L::DataSets})
        m_ui.setLabel(l, QString());
    m_ui.setBusyCursor(true);
    bool ok = false;
    try {
        // RestoreMainPort below runs on every path, also when the switch fails or the read throws.
        if (SwitchToSetupPort()) {
            beginExchange();
            ok = ReadLoggerInfo();
        }
    } catch (const SilentAbort &) {
        ok = false;
    } catch (const PortError &) {
        ok = false;
    }
    m_ui.setBusyCursor(false);
    RestoreMainPort();
    return ok;
}

bool LoggerSetup::Button5Click()
{
    using L = SetupUi::Label;
    m_ui.showInfo(QStringLiteral("開始設定電表時間"));
    m_ui.setBusyCursor(true);
    bool ok = false;
    try {
        // The steps run in order inside one lambda, so any failure skips the rest but still
        // reaches the end sequence below.
        ok = [&] {
            if (!SwitchToSetupPort())
                return false;
            beginExchange();
            BusyWait(m_clock, 100);
            if (!setClock())
                return false;

            m_ui.setInfoText(QStringLiteral("設定記錄間隔"));
            const auto interval = parseInterval(m_ui.intervalMinutes(), m_ui.intervalSeconds());
            if (!interval)
                return false;
            BusyWait(m_clock, 100);
            purgeBoth();
            BusyWait(m_clock, 100);
            if (!SendSetupCommand(intervalFrame(*interval)))
                return false;

            m_ui.setInfoText(QStringLiteral("清除記憶體"));
            BusyWait(m_clock, 100);
            purgeBoth();
            BusyWait(m_clock, 100);
            m_comm2.write(SetupFrames::Erase);
            // The erase gets no echo check, only a 2500 ms wait before the next step.
            BusyWait(m_clock, 2500);

            m_ui.setInfoText(QStringLiteral("開始測試記憶體"));
            for (L l : {L::MemoryAvailable, L::MeterTime, L::Interval, L::DataSets})
                m_ui.setLabel(l, QString());
            BusyWait(m_clock, 100);
            purgeBoth();
            BusyWait(m_clock, 100);
            // This final read also runs the memory test when it is enabled, and its result is the
            // initialisation's result.
            return ReadLoggerInfo();
        }();
    } catch (const SilentAbort &) {
        ok = false;
    } catch (const PortError &) {
        ok = false;
    }
    m_ui.setInfoText(QStringLiteral("Preparing to load ....."));
    m_ui.closeInfo();
    m_ui.setBusyCursor(false);
    if (!ok)
        m_ui.message(QStringLiteral("設定失敗"));
    BusyWait(m_clock, 100);
    // The boot frame goes out only while Comm2 is open, and a failure there is swallowed, so
    // RestoreMainPort still runs.
    quietly([&] {
        if (m_comm2.isOpen())
            m_comm2.write(SetupFrames::Boot);
    });
    RestoreMainPort(true);
    return ok;
}
