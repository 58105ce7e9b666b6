#pragma once
// The dialog that turns a marked span of a monitored day into an adjustment: its times on the
// day, what it is (left out of the assessment, KT of 3 or 6 dB, or a diary note) and the reason
// or what was heard.
#include "assess/Adjustments.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class TfrmMarkSpan : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMarkSpan(QWidget *parent = nullptr);

    // The span on its local day in the folder dir, the kind and text offered.
    void setSpan(const QString &dir, const Adjustment &a);
    // The adjustment as the dialog holds it; its times on the span's day in the folder's offsets.
    Adjustment adjustment() const;
    // Why the dialog's adjustment cannot be taken (in the active language); empty when it can.
    QString problem() const;
    void btnOkClick();

    std::function<void(const QString &)> showError;

    QTimeEdit *edtFrom;
    QTimeEdit *edtTo;
    QComboBox *cboKind; // exclude, KT 3 dB, KT 6 dB, note
    QLineEdit *edtText;
    QPushButton *btnOk;
    QPushButton *btnCancel;

private:
    QString m_dir;
    QDate m_date;
};
