/*
 * Builds the calibration dialog: two rows of label, edit and up-down buttons, plus a write button
 * and a close button. The write sends both edits' texts to the meter and reports only a failure.
 * openCalibrationDialog runs the dialog modally between beginCalibration and endCalibration.
 */
#include "logger/ui/TfrmCali.h"

#include "app/ui/K352Application.h"
#include "logger/Calibration.h"
#include "meter/Meter.h"

#include <QScopeGuard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace {
constexpr int Lowest = 1, Highest = 11;

// The up-down buttons tied to an edit: they step the edit's number within 1 to 11; typing is not
// limited by them.
void tieUpDown(QLineEdit *edit, QToolButton *up, QToolButton *down)
{
    // Text that does not parse counts as 1, and an out-of-range value is clamped before the step:
    // "15" up gives 11, "abc" down gives 1, "5" up gives 6.
    auto step = [edit](int by) {
        const int now = std::clamp(parseWholeNumber(edit->text()).value_or(Lowest), Lowest, Highest);
        edit->setText(QString::number(std::clamp(now + by, Lowest, Highest)));
    };
    // The edit is the connection context, so the buttons stop acting on it once it is destroyed.
    QObject::connect(up, &QToolButton::clicked, edit, [step] { step(+1); });
    QObject::connect(down, &QToolButton::clicked, edit, [step] { step(-1); });
}
} // namespace

TfrmCali::TfrmCali(Meter &meter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_meter(meter)
{
    setObjectName(QStringLiteral("TfrmCali"));
    setWindowTitle(QStringLiteral("Calibration"));
    setFont(QFont(QStringLiteral("Tahoma")));
    auto *grid = new QGridLayout(this);
    // Row r gets the object names Label(r+1), editName, and upDownName with Up and Down, placed in
    // grid columns 0 to 3.
    auto row = [&](int r, const char *labelText, QLabel *&label, QLineEdit *&edit, QToolButton *&up,
                   QToolButton *&down, const char *editName, const char *upDownName) {
        label = new QLabel(QString::fromLatin1(labelText), this);
        label->setObjectName(QStringLiteral("Label%1").arg(r + 1));
        edit = new QLineEdit(QStringLiteral("1"), this);
        edit->setObjectName(QString::fromLatin1(editName));
        up = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        up->setObjectName(QString::fromLatin1(upDownName) + QStringLiteral("Up"));
        down = new QToolButton(this);
        down->setArrowType(Qt::DownArrow);
        down->setObjectName(QString::fromLatin1(upDownName) + QStringLiteral("Down"));
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(up, r, 2);
        grid->addWidget(down, r, 3);
        tieUpDown(edit, up, down);
    };
    row(0, "Hi", Label1, Edit1, UpDown1Up, UpDown1Down, "Edit1", "UpDown1");
    row(1, "Lo", Label2, Edit2, UpDown2Up, UpDown2Down, "Edit2", "UpDown2");
    Button1 = new QPushButton(QStringLiteral("寫入"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("結束"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    grid->addWidget(Button1, 2, 0, 1, 2);
    grid->addWidget(Button2, 2, 2, 1, 2);
    connect(Button1, &QPushButton::clicked, this, &TfrmCali::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmCali::Button2Click);
    setFixedSize(373, 293);
}

void TfrmCali::Button1Click()
{
    // The texts go as typed; neither is limited to 1 to 11 here.
    const MeterResult<> sent = m_meter.calibrate(Edit1->text(), Edit2->text());
    // Other statuses show nothing.
    if (sent.status == JobStatus::Failed)
        showMessage(this, QMessageBox::Critical, QStringLiteral("Error"), sent.message);
}

void openCalibrationDialog(Meter &meter, QWidget *parent)
{
    meter.beginCalibration();
    // The guard ends the calibration when the function returns, also when exec throws.
    const auto ended = qScopeGuard([&] { meter.endCalibration(); });
    TfrmCali dialog(meter, parent);
    dialog.exec();
}
