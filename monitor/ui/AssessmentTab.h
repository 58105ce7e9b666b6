#pragma once
// The "Beurteilung" tab of the monitoring window: the assessment of the shown folder as
// `k352-cli assess` computes and writes it (the same rows, numbers in the user's notation, the
// verdicts coloured), the standard, area and state chosen here and remembered in the folder, and
// the folder's adjustments. A span dragged on the day chart or an event double-clicked in the
// events list becomes an exclusion, a KT or a diary note; the table is computed again, in a
// thread of its own, whenever they or the choice change.
#include "assess/Assessment.h"

#include <QWidget>
#include <atomic>
#include <functional>
#include <thread>

class DayChart;
class DaySpanMarker;
class FolderView;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TfrmMarkSpan;

class AssessmentTab : public QWidget {
    Q_OBJECT
public:
    explicit AssessmentTab(DayChart *chart, QWidget *parent = nullptr);
    ~AssessmentTab() override;

    // A tab of tabs, with the marking on chart and one-click notes on the events grid (whose rows
    // show the events latest first).
    static AssessmentTab *attach(QTabWidget *tabs, DayChart *chart, QTableWidget *events);

    // The window's folder view changed (a FolderView::Change mask); none for no folder.
    void viewChanged(const FolderView *view, int mask);
    void recompute();
    bool busy() const { return m_busy; }

    // The rows as the command writes them (without line ends), and their header.
    const QList<QByteArray> &rows() const { return m_rows; }
    const QByteArray &header() const { return m_header; }
    Assessment::Options options() const;

    // Opens the dialog for a span of the shown day (seconds of its local clock) or for the
    // event at index (in the events file's order), and adds what it gives.
    void markSpan(double fromS, double toS);
    void noteForEvent(int index);
    // Removes the adjustment selected in the list.
    void btnRemoveClick();
    // The report dialog for the shown folder and the choice made here.
    void btnReportClick();

    // Test hooks: the dialog run instead of shown (false for Cancel), the message shown.
    std::function<bool(TfrmMarkSpan &)> runMarkDialog;
    std::function<void(const QString &)> showError;

    QComboBox *cboStandard;
    QComboBox *cboArea;  // none, GI .. KUR
    QComboBox *cboState; // none, BW .. TH
    QCheckBox *chkHours;
    QPushButton *btnRecompute;
    QPushButton *btnReport;
    QLabel *lblNotes;
    QTableWidget *grdAssessment;
    QTableWidget *grdAdjustments;
    QPushButton *btnRemove;
    DaySpanMarker *marker;

signals:
    void computed();

private:
    void build();
    void loadSettings();
    void settingsChanged();
    void readAdjustments();
    void openDialog(const Adjustment &offer);
    void showResult(const Assessment::Result &r);
    // Scrolls the table to the first row of the day the chart shows.
    void showShownDay();
    void stopWorker();

    QString m_dir;
    qint64 m_day = 0;
    QList<QList<QByteArray>> m_events;
    QList<Adjustment> m_adjustments;
    std::vector<qint64> m_extraHolidays;
    QList<QByteArray> m_rows;
    QByteArray m_header;
    bool m_loading = false;
    bool m_busy = false;
    int m_generation = 0;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
};
