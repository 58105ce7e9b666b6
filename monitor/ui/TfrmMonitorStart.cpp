/*
 * Builds the start dialog of a monitoring run and converts between its widgets and
 * MonitorSettings: setSettings fills the widgets, settings() reads them back, turning seconds into
 * milliseconds and decibels into tenths. problem() checks the read-back settings with validate
 * first and with the broker field second. btnStartClick either hands that text to the replaceable
 * showError member or accepts the dialog. MonitorSettings::mqtt lives here too, because its
 * refusal texts come from this dialog's window texts.
 */
#include "monitor/ui/TfrmMonitorStart.h"

#include "app/WindowTexts.h"
#include "app/ui/K352Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kClass = QStringLiteral("TfrmMonitorStart");
// Period choices in seconds. Each is stored as item data, so settings() reads the number and not
// the locale-formatted text shown.
constexpr int kPeriods[] = {60, 300, 600, 900, 1800, 3600};

// The range is set before the value because QDoubleSpinBox clamps setValue to its current range,
// which is 0 to 99.99 by default; a later setValue(3600) would otherwise be cut to 99.99.
QDoubleSpinBox *spinBox(QWidget *parent, const char *name, double lo, double hi, double value)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setDecimals(1);
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

// The label gets only an object name and no text of its own here.
QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

TfrmMonitorStart::TfrmMonitorStart(QWidget *parent) : QDialog(parent)
{
    setObjectName(kClass);
    auto *form = new QFormLayout;
    auto *folderRow = new QHBoxLayout;
    edtFolder = new QLineEdit(this);
    edtFolder->setObjectName(QStringLiteral("edtFolder"));
    edtFolder->setMinimumWidth(280);
    btnFolder = new QPushButton(QStringLiteral("..."), this);
    btnFolder->setObjectName(QStringLiteral("btnFolder"));
    folderRow->addWidget(edtFolder, 1);
    folderRow->addWidget(btnFolder);
    form->addRow(label(this, "lblFolder"), folderRow);

    // Interval in seconds, from 0.1 to 3600, default 1 s; settings() stores it as milliseconds.
    spnInterval = spinBox(this, "spnInterval", 0.1, 3600, 1.0);
    form->addRow(label(this, "lblInterval"), spnInterval);
    cboPeriod = new QComboBox(this);
    cboPeriod->setObjectName(QStringLiteral("cboPeriod"));
    for (int p : kPeriods)
        cboPeriod->addItem(QLocale().toString(p), p);
    // Index 3 of kPeriods selects 900 s as the default period.
    cboPeriod->setCurrentIndex(3);
    form->addRow(label(this, "lblPeriod"), cboPeriod);

    chkWarn = new QCheckBox(this);
    chkWarn->setObjectName(QStringLiteral("chkWarn"));
    // Levels in dB with one decimal; settings() stores 65.0 as 650 tenths.
    spnWarn = spinBox(this, "spnWarn", 0, 200, 65);
    form->addRow(chkWarn, spnWarn);
    chkAlarm = new QCheckBox(this);
    chkAlarm->setObjectName(QStringLiteral("chkAlarm"));
    spnAlarm = spinBox(this, "spnAlarm", 0, 200, 75);
    form->addRow(chkAlarm, spnAlarm);
    // Hold time in seconds, up to 86400, which is one day.
    spnHold = spinBox(this, "spnHold", 0, 86400, 0);
    form->addRow(label(this, "lblHold"), spnHold);
    edtBroker = new QLineEdit(this);
    edtBroker->setObjectName(QStringLiteral("edtBroker"));
    // Only a hint: an empty field means no broker, not localhost.
    edtBroker->setPlaceholderText(QStringLiteral("localhost:1883"));
    form->addRow(label(this, "lblBroker"), edtBroker);
    // Past days' journals take a seventh of the space gzipped; every reader of the folder takes both.
    chkCompress = new QCheckBox(this);
    chkCompress->setObjectName(QStringLiteral("chkCompress"));
    chkCompress->setChecked(true);
    form->addRow(chkCompress);
    // Both level boxes start disabled, and toggled keeps each one enabled exactly while its check
    // box is ticked, including when setSettings ticks it.
    for (auto [check, spin] : {std::pair{chkWarn, spnWarn}, std::pair{chkAlarm, spnAlarm}}) {
        spin->setEnabled(false);
        connect(check, &QCheckBox::toggled, spin, &QWidget::setEnabled);
    }

    btnStart = new QPushButton(this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnCancel);
    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addLayout(buttons);

    connect(btnStart, &QPushButton::clicked, this, &TfrmMonitorStart::btnStartClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFolder, &QPushButton::clicked, this, [this] {
        // The chooser opens at the folder already typed; Cancel returns an empty string, which
        // leaves the field unchanged.
        const QString dir = QFileDialog::getExistingDirectory(this, windowText(kClass, "ChooseFolder"), edtFolder->text());
        if (!dir.isEmpty())
            edtFolder->setText(dir);
    });
    showError = [this](const QString &text) { showMessage(this, QMessageBox::Warning, QStringLiteral("Warning"), text); };
    applyWindowTexts(this, kClass);
}

void TfrmMonitorStart::setSettings(const MonitorSettings &s)
{
    edtFolder->setText(s.config.dir);
    // Milliseconds back to seconds, e.g. 2500 becomes 2.5.
    spnInterval->setValue(double(s.config.intervalMs) / 1000.0);
    // A period that is not in kPeriods (e.g. 120) is not found, so the combo keeps its current
    // choice and settings() would return that choice instead.
    const int i = cboPeriod->findData(s.config.periodS);
    if (i >= 0)
        cboPeriod->setCurrentIndex(i);
    // Ticking the box also enables the spin box; tenths back to dB, e.g. 655 becomes 65.5.
    chkWarn->setChecked(s.config.warnTenths.has_value());
    if (s.config.warnTenths)
        spnWarn->setValue(*s.config.warnTenths / 10.0);
    chkAlarm->setChecked(s.config.alarmTenths.has_value());
    if (s.config.alarmTenths)
        spnAlarm->setValue(*s.config.alarmTenths / 10.0);
    spnHold->setValue(double(s.config.holdMs) / 1000.0);
    edtBroker->setText(s.mqttBroker);
    chkCompress->setChecked(s.config.compress);
}

MonitorSettings TfrmMonitorStart::settings() const
{
    MonitorSettings s;
    s.config.dir = edtFolder->text().trimmed();
    // llround turns the spin value into whole milliseconds: 0.1 s gives 100, 1.25 s gives 1250.
    s.config.intervalMs = std::llround(spnInterval->value() * 1000);
    s.config.periodS = cboPeriod->currentData().toInt();
    // An unticked box leaves the optional empty, so the run gets no warning level at all rather
    // than a level of 0.
    if (chkWarn->isChecked())
        s.config.warnTenths = int(std::lround(spnWarn->value() * 10));
    if (chkAlarm->isChecked())
        s.config.alarmTenths = int(std::lround(spnAlarm->value() * 10));
    s.config.holdMs = std::llround(spnHold->value() * 1000);
    s.mqttBroker = edtBroker->text().trimmed();
    s.config.compress = chkCompress->isChecked();
    return s;
}

// With an empty broker, the result is default settings with no problem. Otherwise the field is
// parsed as the command line's --mqtt value would be. A non-empty answer from apply means the
// field itself was refused; a non-empty answer from finish is reported as a login problem. Any
// problem yields default-constructed settings, so nothing half-applied is returned.
MqttSettings MonitorSettings::mqtt(QString &problem) const
{
    problem.clear();
    MqttSettings m;
    if (mqttBroker.isEmpty())
        return m;
    if (!m.apply(QStringLiteral("--mqtt"), mqttBroker).isEmpty())
        problem = windowText(kClass, "BadBroker").arg(mqttBroker);
    else if (const QString why = m.finish(); !why.isEmpty())
        problem = windowText(kClass, "MqttLogin").arg(why);
    return problem.isEmpty() ? m : MqttSettings{};
}

QString TfrmMonitorStart::problemText(MonitorConfigProblem p)
{
    switch (p) {
    // None falls through to the empty string at the end; WarnLevel and AlarmLevel share one text.
    case MonitorConfigProblem::None: break;
    case MonitorConfigProblem::NoFolder: return windowText(kClass, "NoFolder");
    case MonitorConfigProblem::Period: return windowText(kClass, "BadPeriod");
    case MonitorConfigProblem::Interval: return windowText(kClass, "IntervalAbovePeriod");
    case MonitorConfigProblem::WarnLevel:
    case MonitorConfigProblem::AlarmLevel: return windowText(kClass, "LevelRange");
    case MonitorConfigProblem::WarnAboveAlarm: return windowText(kClass, "WarnAboveAlarm");
    case MonitorConfigProblem::Hold: return windowText(kClass, "HoldRange");
    }
    return {};
}

QString TfrmMonitorStart::problem() const
{
    // The configuration check runs first, so its problem is named before any broker problem; the
    // MqttSettings result is dropped, and only the reason is kept.
    const MonitorSettings s = settings();
    if (const MonitorConfigProblem p = validate(s.config); p != MonitorConfigProblem::None)
        return problemText(p);
    QString why;
    s.mqtt(why);
    return why;
}

void TfrmMonitorStart::btnStartClick()
{
    // On a problem the dialog stays open with its fields untouched.
    if (const QString why = problem(); !why.isEmpty()) {
        showError(why);
        return;
    }
    accept();
}
