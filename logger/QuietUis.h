#pragma once
// The screens of the logger jobs where nobody looks: no windows, every message kept (and passed to
// a sink when one is given), every question of the download answered with Cancel, the set-up's
// interval as given.
#include "logger/LoggerUi.h"
#include "logger/SetupUi.h"

#include <QStringList>
#include <functional>

class QuietLoggerUi : public LoggerUi {
public:
    QStringList messages; // and the questions asked

    void showPreparing() override {}
    void closePreparing() override {}
    void openProgress(const QString &, int) override {}
    void setProgress(int) override {}
    void refreshProgress() override {}
    void closeProgress() override {}
    void message(const QString &text) override { messages << text; }
    Button confirm(const QString &text, const QList<Button> &) override
    {
        messages << text;
        return Button::Cancel;
    }
    bool prepareDataSetWindow() override { return false; }
    void dataSetsLoaded() override {}
    void setDownloadUnsaved() override {}
};

class QuietSetupUi : public SetupUi {
public:
    explicit QuietSetupUi(std::function<void(const QString &)> sink = {}) : m_sink(std::move(sink)) {}
    QString minutes = QStringLiteral("00"), seconds = QStringLiteral("02");
    QStringList messages;

    QString intervalMinutes() const override { return minutes; }
    QString intervalSeconds() const override { return seconds; }
    void setLabel(Label, const QString &) override {}
    void message(const QString &text) override
    {
        messages << text;
        if (m_sink)
            m_sink(text);
    }
    void setBusyCursor(bool) override {}
    void memTestReset() override {}
    void memTestReply(const QStringList &) override {}
    void showInfo(const QString &) override {}
    void setInfoText(const QString &) override {}
    void closeInfo() override {}

private:
    std::function<void(const QString &)> m_sink;
};
