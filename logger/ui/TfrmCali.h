#pragma once
// The calibration dialog: the Hi and Lo settings (1 to 11 by the up-down buttons) written to the
// meter on Comm1 with "寫入"; "結束" closes it.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Meter;

class TfrmCali : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCali(Meter &meter, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    // Up and down buttons of UpDown1 and UpDown2.
    QToolButton *UpDown1Up = nullptr, *UpDown1Down = nullptr, *UpDown2Up = nullptr, *UpDown2Down = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;

    void Button1Click();
    void Button2Click() { close(); }

private:
    Meter &m_meter;
};

// Cali1Click: the meter's calibration begun, a fresh dialog shown modally, then freed and the
// calibration ended.
void openCalibrationDialog(Meter &meter, QWidget *parent);
