/*
 * Forwards each screen call of the download, recall and set-up jobs to the real screen through
 * onThreadOf, with the owner object naming the thread. Return values, such as a question's answer
 * or the text of the interval fields, come back to the job the same way.
 */
#include "meter/JobScreens.h"

#include "link/OwnerThread.h"

void LoggerUiOnThread::showPreparing()
{
    // The lambdas capture by reference: the arguments and the wrapped screen are used only while
    // the job's thread waits for the call, so no capture outlives it.
    onThreadOf(m_owner, [&] { m_ui.showPreparing(); });
}

void LoggerUiOnThread::closePreparing()
{
    onThreadOf(m_owner, [&] { m_ui.closePreparing(); });
}

void LoggerUiOnThread::openProgress(const QString &caption, int total)
{
    onThreadOf(m_owner, [&] { m_ui.openProgress(caption, total); });
}

void LoggerUiOnThread::setProgress(int received)
{
    onThreadOf(m_owner, [&] { m_ui.setProgress(received); });
}

void LoggerUiOnThread::refreshProgress()
{
    onThreadOf(m_owner, [&] { m_ui.refreshProgress(); });
}

void LoggerUiOnThread::closeProgress()
{
    onThreadOf(m_owner, [&] { m_ui.closeProgress(); });
}

void LoggerUiOnThread::message(const QString &text)
{
    onThreadOf(m_owner, [&] { m_ui.message(text); });
}

LoggerUi::Button LoggerUiOnThread::confirm(const QString &text, const QList<Button> &buttons)
{
    // The message box runs on the owner's thread, and the button chosen there is handed back to
    // the waiting job.
    return onThreadOf(m_owner, [&] { return m_ui.confirm(text, buttons); });
}

bool LoggerUiOnThread::prepareDataSetWindow()
{
    return onThreadOf(m_owner, [&] { return m_ui.prepareDataSetWindow(); });
}

void LoggerUiOnThread::dataSetsLoaded()
{
    onThreadOf(m_owner, [&] { m_ui.dataSetsLoaded(); });
}

void LoggerUiOnThread::setDownloadUnsaved()
{
    onThreadOf(m_owner, [&] { m_ui.setDownloadUnsaved(); });
}

bool LoggerUiOnThread::keepMemory(bool copyWritten)
{
    return onThreadOf(m_owner, [&] { return m_ui.keepMemory(copyWritten); });
}

void RecallUiOnThread::prepareWindow()
{
    onThreadOf(m_owner, [&] { m_ui.prepareWindow(); });
}

void RecallUiOnThread::clearRows()
{
    onThreadOf(m_owner, [&] { m_ui.clearRows(); });
}

void RecallUiOnThread::setRow(int row, const QStringList &cells)
{
    onThreadOf(m_owner, [&] { m_ui.setRow(row, cells); });
}

void RecallUiOnThread::message(const QString &text)
{
    onThreadOf(m_owner, [&] { m_ui.message(text); });
}

void RecallUiOnThread::setBusyCursor(bool busy)
{
    onThreadOf(m_owner, [&] { m_ui.setBusyCursor(busy); });
}

QString SetupUiOnThread::intervalMinutes() const
{
    // The interval fields are read on the window's thread and not from the job's thread.
    return onThreadOf(m_owner, [&] { return m_ui.intervalMinutes(); });
}

QString SetupUiOnThread::intervalSeconds() const
{
    return onThreadOf(m_owner, [&] { return m_ui.intervalSeconds(); });
}

void SetupUiOnThread::setLabel(Label label, const QString &text)
{
    onThreadOf(m_owner, [&] { m_ui.setLabel(label, text); });
}

void SetupUiOnThread::message(const QString &text)
{
    onThreadOf(m_owner, [&] { m_ui.message(text); });
}

void SetupUiOnThread::setBusyCursor(bool busy)
{
    onThreadOf(m_owner, [&] { m_ui.setBusyCursor(busy); });
}

void SetupUiOnThread::memTestReset()
{
    onThreadOf(m_owner, [&] { m_ui.memTestReset(); });
}

void SetupUiOnThread::memTestReply(const QStringList &cells)
{
    // Each reply row is added before the job goes on, so the rows appear in the order the memory
    // test produces them.
    onThreadOf(m_owner, [&] { m_ui.memTestReply(cells); });
}

void SetupUiOnThread::showInfo(const QString &text)
{
    onThreadOf(m_owner, [&] { m_ui.showInfo(text); });
}

void SetupUiOnThread::setInfoText(const QString &text)
{
    onThreadOf(m_owner, [&] { m_ui.setInfoText(text); });
}

void SetupUiOnThread::closeInfo()
{
    onThreadOf(m_owner, [&] { m_ui.closeInfo(); });
}
