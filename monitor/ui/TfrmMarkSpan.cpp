/*
 * Edits one adjustment of a monitored day in a dialog with two time fields, a kind list and a text
 * field. setSpan fills the fields from an adjustment and keeps its folder and start date.
 * adjustment reads the fields back into folder times on that date. btnOkClick accepts only when
 * problem returns empty text; otherwise it passes the message to showError and the dialog stays
 * open.
 */
#include "monitor/ui/TfrmMarkSpan.h"

#include "app/WindowTexts.h"
#include "app/ui/K352Application.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimeZone>

namespace {
const QString kClass = QStringLiteral("TfrmMarkSpan");
QString text(const char *name) { return windowText(kClass, name); }

} // namespace

TfrmMarkSpan::TfrmMarkSpan(QWidget *parent) : QDialog(parent)
{
    setObjectName(kClass);
    auto *form = new QFormLayout;
    edtFrom = new QTimeEdit(this);
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtTo = new QTimeEdit(this);
    edtTo->setObjectName(QStringLiteral("edtTo"));
    for (QTimeEdit *e : {edtFrom, edtTo})
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    cboKind = new QComboBox(this);
    cboKind->setObjectName(QStringLiteral("cboKind"));
    // The kind names come from the window texts, separated by commas; their order must match the
    // indices 0 to 3 used in setSpan and adjustment.
    cboKind->addItems(text("Kinds").split(QLatin1Char(',')));
    edtText = new QLineEdit(this);
    edtText->setObjectName(QStringLiteral("edtText"));
    edtText->setMinimumWidth(320);
    form->addRow(text("lblFrom"), edtFrom);
    form->addRow(text("lblTo"), edtTo);
    form->addRow(text("lblKind"), cboKind);
    form->addRow(text("lblText"), edtText);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addLayout(buttons);
    // Called after every named widget exists, so each one is there when the window texts are
    // looked up.
    applyWindowTexts(this, kClass);
    // A replaceable function; by default it shows a warning box over the dialog.
    showError = [this](const QString &t) { showMessage(this, QMessageBox::Warning, QStringLiteral("Error"), t); };
    connect(btnOk, &QPushButton::clicked, this, &TfrmMarkSpan::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmMarkSpan::setSpan(const QString &dir, const Adjustment &a)
{
    m_dir = dir;
    // Each end is shown in its own UTC offset, so the fields show the local clock the folder
    // recorded. The date is taken from the start only.
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(a.from.utcMs, QTimeZone(a.from.offsetS));
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(a.to.utcMs, QTimeZone(a.to.offsetS));
    m_date = from.date();
    edtFrom->setTime(from.time());
    edtTo->setTime(to.time());
    // Exclude maps to 0, KT of 6 dB to 2, any other KT to 1 and a note to 3; adjustment maps the
    // indices back the same way.
    const int kind = a.kind == Adjustment::Kind::Exclude ? 0 : a.kind == Adjustment::Kind::Kt ? (a.ktDb == 6 ? 2 : 1) : 3;
    cboKind->setCurrentIndex(kind);
    edtText->setText(a.text);
}

Adjustment TfrmMarkSpan::adjustment() const
{
    Adjustment a;
    // Depends on m_date and m_dir from setSpan. Example: a start of 23:00 with an end of 00:00
    // puts the end on the next day, one hour later; equal times give a whole day.
    a.from = Adjustments::folderTime(m_dir, m_date, edtFrom->time());
    // An end at or before the start lies on the next day: 00:00 is the day's end.
    a.to = Adjustments::folderTime(m_dir, edtTo->time() <= edtFrom->time() ? m_date.addDays(1) : m_date, edtTo->time());
    // Any index other than 0, 1 or 2, including -1 for an empty list, becomes a note.
    switch (cboKind->currentIndex()) {
    case 0: a.kind = Adjustment::Kind::Exclude; break;
    case 1: a.kind = Adjustment::Kind::Kt; a.ktDb = 3; break;
    case 2: a.kind = Adjustment::Kind::Kt; a.ktDb = 6; break;
    default: a.kind = Adjustment::Kind::Note; break;
    }
    // The text is stored trimmed, the same way problem checks it.
    a.text = edtText->text().trimmed();
    return a;
}

QString TfrmMarkSpan::problem() const
{
    // Only a blank text is refused; the times cannot be wrong, since adjustment reads an end at or
    // before the start as lying on the next day.
    return edtText->text().trimmed().isEmpty() ? text("NoText") : QString();
}

void TfrmMarkSpan::btnOkClick()
{
    if (const QString p = problem(); !p.isEmpty()) {
        showError(p);
        return;
    }
    accept();
}
