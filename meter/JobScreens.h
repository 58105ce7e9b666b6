#pragma once
// The screens of the meter's jobs as the job's own thread sees them: every call is carried out on
// the thread of the meter (where the windows live) and waited for, so a job's progress, questions
// and rows reach the windows in the order the job gives them.
#include "logger/LoggerUi.h"
#include "logger/RecallUi.h"
#include "logger/SetupUi.h"

class QObject;

class LoggerUiOnThread : public LoggerUi {
public:
    LoggerUiOnThread(LoggerUi &ui, const QObject *owner) : m_ui(ui), m_owner(owner) {}
    void showPreparing() override;
    void closePreparing() override;
    void openProgress(const QString &caption, int total) override;
    void setProgress(int received) override;
    void refreshProgress() override;
    void closeProgress() override;
    void message(const QString &text) override;
    Button confirm(const QString &text, const QList<Button> &buttons) override;
    bool prepareDataSetWindow() override;
    void dataSetsLoaded() override;
    void setDownloadUnsaved() override;
    bool keepMemory(bool copyWritten) override;

private:
    LoggerUi &m_ui;
    const QObject *m_owner;
};

class RecallUiOnThread : public RecallUi {
public:
    RecallUiOnThread(RecallUi &ui, const QObject *owner) : m_ui(ui), m_owner(owner) {}
    void prepareWindow() override;
    void clearRows() override;
    void setRow(int row, const QStringList &cells) override;
    void message(const QString &text) override;
    void setBusyCursor(bool busy) override;

private:
    RecallUi &m_ui;
    const QObject *m_owner;
};

class SetupUiOnThread : public SetupUi {
public:
    SetupUiOnThread(SetupUi &ui, const QObject *owner) : m_ui(ui), m_owner(owner) {}
    QString intervalMinutes() const override;
    QString intervalSeconds() const override;
    void setLabel(Label label, const QString &text) override;
    void message(const QString &text) override;
    void setBusyCursor(bool busy) override;
    void memTestReset() override;
    void memTestReply(const QStringList &cells) override;
    void showInfo(const QString &text) override;
    void setInfoText(const QString &text) override;
    void closeInfo() override;

private:
    SetupUi &m_ui;
    const QObject *m_owner;
};
