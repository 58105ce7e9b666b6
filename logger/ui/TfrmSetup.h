#pragma once
// The data logger set-up window: clock, recording interval, erase, logger information with the
// memory test, and the whole initialisation. Every operation is a job of the meter, which hands
// the device over to its set-up port and back.
#include "logger/SetupUi.h"

#include <QWidget>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableWidget;
class Meter;

class TfrmSetup : public QWidget, private SetupUi {
    Q_OBJECT
public:
    explicit TfrmSetup(Meter &meter, QWidget *parent = nullptr);
    ~TfrmSetup() override;

    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
                *Button5 = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    QLineEdit *edtInt1 = nullptr, *edtInt2 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblVer = nullptr, *lblMeterTime = nullptr, *lblInt = nullptr, *lblDataSets = nullptr,
           *lblMemoryAvailable = nullptr, *lblMemTest = nullptr;
    QTableWidget *Grid1 = nullptr;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

    void addToWorkspace(QMdiArea *area);

private:
    // SetupUi.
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

    Meter &m_meter;
    QWidget *m_info = nullptr;
    QLabel *m_infoLabel = nullptr;
    bool m_busy = false;
};
