/*
 * Builds the report dialog and turns its fields into a Report::Request. Preview, Print and Save
 * PDF each gather the data anew with prepare() into m_data and then paint or write from m_data.
 * The date fields start from the assessment options' from and to; failing that, from the front and
 * back of the folder's day list; failing that, today. The file-name question and the error message
 * go through replaceable std::function members.
 */
#include "monitor/ui/TfrmReport.h"

#include "app/Catalogue.h"
#include "app/WindowTexts.h"
#include "app/ui/K352Application.h"
#include "monitor/FolderView.h"
#include "report/ReportDocument.h"
#include "report/ReportPdf.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

namespace {
const QString kClass = QStringLiteral("TfrmReport");
// Looks up this dialog's own texts by name.
QString text(const char *name) { return windowText(kClass, name); }
} // namespace

TfrmReport::TfrmReport(const QString &dir, const Assessment::Options &options, QWidget *parent)
    : QDialog(parent), m_dir(dir), m_options(options)
{
    setObjectName(kClass);
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(360);
        return e;
    };
    edtTitle = edit("edtTitle");
    edtSite = edit("edtSite");
    // The site defaults to the folder's last path component, e.g. "/data/site-a" gives "site-a".
    edtSite->setText(QFileInfo(dir).fileName());
    edtOperator = edit("edtOperator");
    cboLanguage = new QComboBox(this);
    cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    cboLanguage->addItems({QStringLiteral("Deutsch"), QStringLiteral("English")});
    // Index 0 is German and 1 is English; request() maps back by index, so the order of addItems
    // matters.
    cboLanguage->setCurrentIndex(activeLanguage() == Language::German ? 0 : 1);
    // The folder's days, unless the assessment asks for others.
    const std::vector<qint64> days = MonitorFolder::days(dir);
    auto dateEdit = [this](const char *name, std::optional<qint64> day, const QDate &fallback) {
        auto *e = new QDateEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDate(day ? MonitorText::dayDate(*day) : fallback);
        return e;
    };
    // Precedence: options.from, else the first entry of days, else today's date through the
    // fallback; edtTo takes the last entry the same way.
    edtFrom = dateEdit("edtFrom", options.from ? options.from : days.empty() ? std::nullopt : std::optional(days.front()),
                       QDate::currentDate());
    edtTo = dateEdit("edtTo", options.to ? options.to : days.empty() ? std::nullopt : std::optional(days.back()),
                     QDate::currentDate());
    auto *dates = new QHBoxLayout;
    dates->addWidget(edtFrom);
    dates->addWidget(new QLabel(QStringLiteral("–"), this));
    dates->addWidget(edtTo);
    dates->addStretch(1);
    auto *form = new QFormLayout;
    form->addRow(text("lblTitle"), edtTitle);
    form->addRow(text("lblSite"), edtSite);
    form->addRow(text("lblOperator"), edtOperator);
    form->addRow(text("lblDates"), dates);
    form->addRow(text("lblLanguage"), cboLanguage);
    auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnPreview = button("btnPreview");
    btnPreview->setDefault(true);
    btnPrint = button("btnPrint");
    btnSavePdf = button("btnSavePdf");
    btnClose = button("btnClose");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnPreview, btnPrint, btnSavePdf})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addLayout(buttons);
    applyWindowTexts(this, kClass);
    // Only a placeholder: a title left empty stays empty in request().
    edtTitle->setPlaceholderText(text("DefaultTitle"));

    askFileName = [this] {
        return QFileDialog::getSaveFileName(this, text("SaveCaption"), QString(), QStringLiteral("PDF (*.pdf)"));
    };
    showError = [this](const QString &t) { showMessage(this, QMessageBox::Warning, QStringLiteral("Error"), t); };
    connect(btnPreview, &QPushButton::clicked, this, &TfrmReport::btnPreviewClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmReport::btnPrintClick);
    connect(btnSavePdf, &QPushButton::clicked, this, &TfrmReport::btnSavePdfClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

Report::Request TfrmReport::request() const
{
    Report::Request r;
    r.dir = m_dir;
    r.options = m_options;
    // The chosen dates override the options' from and to, so a request always carries both.
    r.options.from = MonitorText::dayOfDate(edtFrom->date());
    r.options.to = MonitorText::dayOfDate(edtTo->date());
    r.language = cboLanguage->currentIndex() == 0 ? Report::Language::German : Report::Language::English;
    r.title = edtTitle->text().trimmed();
    r.site = edtSite->text().trimmed();
    r.operatorName = edtOperator->text().trimmed();
    return r;
}

bool TfrmReport::prepare()
{
    // Equal dates are allowed and report a single day; only a reversed range is refused before any
    // gathering.
    if (edtFrom->date() > edtTo->date()) {
        showError(text("FromAfterTo"));
        return false;
    }
    QString why;
    // The wait cursor is restored before any error box, so the message is not shown under a busy
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Report::Problem problem = Report::gather(request(), m_data, why);
    QApplication::restoreOverrideCursor();
    if (problem != Report::Problem::None) {
        showError(text("CannotReport").arg(why));
        return false;
    }
    return true;
}

bool TfrmReport::printTo(QPrinter &printer)
{
    // At 72 dpi one printer unit is one point, whatever resolution the printer was created with;
    // this is why the high-resolution printers below still paint in points.
    printer.setFullPage(true);
    printer.setPageLayout(Report::pageLayout());
    printer.setResolution(72);
    QString why;
    if (!Report::render(m_data, printer, why)) {
        showError(text("CannotReport").arg(why));
        return false;
    }
    return true;
}

void TfrmReport::btnPreviewClick()
{
    if (!prepare())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(Report::pageLayout());
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(windowTitle());
    preview.resize(900, 1000);
    // The preview may ask for painting more than once; each call repaints from the same m_data.
    // printTo's result is not needed here because it shows its own error.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { printTo(*p); });
    preview.exec();
}

void TfrmReport::btnPrintClick()
{
    if (!prepare())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(Report::pageLayout());
    QPrintDialog dialog(&printer, this);
    // Nothing is painted when the print dialog is cancelled.
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}

void TfrmReport::btnSavePdfClick()
{
    // The name is asked for before prepare(), so cancelling skips the gathering. The suffix check
    // ignores case: "out.PDF" stays as it is, while "out" becomes "out.pdf".
    QString path = askFileName();
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (!prepare())
        return;
    QString why;
    if (!Report::writePdf(m_data, path, why))
        showError(text("CannotReport").arg(why));
}
