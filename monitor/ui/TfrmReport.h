#pragma once
// The "Bericht" dialog of the monitoring window: the measurement report of the shown folder with
// the assessment's choice of the Beurteilung tab, in German or English, with title, site and who
// measured, for the assessment dates chosen (at first the folder's days); shown in a print preview, printed, or saved as a PDF file. The pages are those of
// `k352-cli report`, painted by the same code.
#include "report/ReportData.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPrinter;
class QPushButton;

class TfrmReport : public QDialog {
    Q_OBJECT
public:
    TfrmReport(const QString &dir, const Assessment::Options &options, QWidget *parent = nullptr);

    // The report as the dialog asks for it.
    Report::Request request() const;
    // Gathers the report's data; false (and a message) when the folder cannot be reported.
    bool prepare();
    void btnPreviewClick();
    void btnPrintClick();
    void btnSavePdfClick();
    // Paints the prepared report on a printer (set to the report's page layout and 72 dpi first).
    bool printTo(QPrinter &printer);

    // Test hooks: the file name asked for (empty: cancelled), the message shown.
    std::function<QString()> askFileName;
    std::function<void(const QString &)> showError;

    QLineEdit *edtTitle;
    QLineEdit *edtSite;
    QLineEdit *edtOperator;
    QComboBox *cboLanguage; // Deutsch, English
    QDateEdit *edtFrom;     // the first and last assessment date
    QDateEdit *edtTo;
    QPushButton *btnPreview;
    QPushButton *btnPrint;
    QPushButton *btnSavePdf;
    QPushButton *btnClose;

private:
    QString m_dir;
    Assessment::Options m_options;
    Report::Data m_data;
};
