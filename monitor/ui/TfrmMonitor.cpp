/*
 * Window for a live monitoring run or a followed folder. start builds a MonitorRun on the live
 * feed plus a FolderView on its folder, and the run's signals feed the view. openFolder builds
 * only a FolderView and polls the files on a timer. Both paths pass a change mask to showChanges,
 * which redraws the chart, refills the tables, updates the day buttons, current figures and
 * journal notes, and hands the mask to the assessment tab. applyEvent keeps the warning, alarm and
 * lost flags, which showAlarm turns into the coloured banner.
 */
#include "monitor/ui/TfrmMonitor.h"

#include "app/WindowTexts.h"
#include "app/ui/K352Application.h"
#include "monitor/ui/DayChart.h"
#include "monitor/ui/DesktopNotifier.h"
#include "monitor/ui/AssessmentTab.h"
#include "mqtt/MonitorMqtt.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <mutex>

namespace {

const QString kClass = QStringLiteral("TfrmMonitor");
// Timer periods: five refreshes a second during a run, one a second while following a folder.
constexpr int kRunTickMs = 200;
constexpr int kFollowTickMs = 1000;
// Number of MQTT report lines kept for the status label's tooltip.
constexpr int kMqttLogLines = 20;

QString text(const char *name) { return windowText(kClass, name); }

// A machine number ("54.4") in the user's notation; other text as it is.
QString localNumber(const QByteArray &field)
{
    // Example: "54.4" keeps one decimal and becomes "54,4" under a German locale; "81" gets none;
    // a word such as "dB" does not parse and is returned as it is.
    bool ok = false;
    const double v = field.toDouble(&ok); // QByteArray::toDouble ignores the locale
    if (!ok)
        return QString::fromUtf8(field);
    // The number of decimals is counted from the field itself, so "4.00" keeps both zeros.
    const qsizetype dot = field.indexOf('.');
    return QLocale().toString(v, 'f', dot < 0 ? 0 : int(field.size() - dot - 1));
}

// "max 81.0 dB for 4.0 s" with the user's decimal separator.
QString localDetail(const QByteArray &detail)
{
    // Splits on single spaces and converts each word on its own; words that are not numbers pass
    // through unchanged.
    QStringList words;
    for (const QByteArray &w : detail.split(' '))
        words << localNumber(w);
    return words.join(QLatin1Char(' '));
}

// "2026-12-11T14:15:00+01:00" -> "14:15:00"
QString clockText(const QByteArray &iso) { return QString::fromLatin1(iso.mid(11, 8)); }

// One column per comma-separated heading in the window texts. The table is read-only and has no
// row numbers.
QTableWidget *grid(QWidget *parent, const char *name)
{
    auto *t = new QTableWidget(parent);
    t->setObjectName(QLatin1String(name));
    const QStringList headings = text(name).split(QLatin1Char(','));
    t->setColumnCount(int(headings.size()));
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    return t;
}

// Fills the rows at once and fits the columns afterwards, not per cell.
void fillTable(QTableWidget *t, const QList<QStringList> &rows)
{
    // Updates stay off while the items are set, so the table repaints once. clearContents drops
    // the old items and keeps the headings.
    t->setUpdatesEnabled(false);
    t->clearContents();
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // Cells beyond the column count are dropped; a short row leaves its last cells empty.
        for (int c = 0; c < rows[r].size() && c < t->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c]);
            bool number = false;
            // Numbers are tested in the user's locale, which is how localNumber wrote them, so
            // figures align right and text aligns left.
            QLocale().toDouble(rows[r][c], &number);
            item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            t->setItem(r, c, item);
        }
    }
    t->resizeColumnsToContents();
    t->setUpdatesEnabled(true);
}

// The definition of a figure, by its column name in the folder's files; empty for a column that
// needs none (times, dates).
QString figureToolTip(const QByteArray &column)
{
    // coverage, Leq and Lmax use the same text entries as the figure labels of those names.
    if (column == "samples")
        return text("FigureSamples");
    if (column == "coverage")
        return windowText(kClass, "lblCoverage");
    if (column == "Leq")
        return windowText(kClass, "lblLeq");
    if (column == "Lmax")
        return windowText(kClass, "lblLmax");
    if (column == "Lmin")
        return text("FigureLmin");
    // Example: "L90" gives FigureLn with "L90" and "90"; "Lday" fails the digit test and is
    // matched by the loop below.
    if (column.size() >= 2 && column[0] == 'L' && std::isdigit(static_cast<unsigned char>(column[1])))
        return text("FigureLn").arg(QString::fromLatin1(column), QString::fromLatin1(column.mid(1)));
    // The text key is "Figure" followed by the column name, e.g. "FigureLden".
    for (const char *name : {"Lday", "Levening", "Lnight", "Lden"}) {
        if (column == name)
            return text((QByteArray("Figure") + name).constData());
    }
    return {};
}

// Each column's heading explains its figure.
void explainColumns(QTableWidget *t, const QByteArray &header)
{
    // Header fields are matched to columns by position; fields beyond the table's columns are
    // ignored.
    const QList<QByteArray> columns = header.split(',');
    for (int c = 0; c < t->columnCount() && c < columns.size(); ++c) {
        if (QTableWidgetItem *h = t->horizontalHeaderItem(c))
            h->setToolTip(figureToolTip(columns[c]));
    }
}

QLabel *namedLabel(QWidget *parent, const char *name, const QString &initial = {})
{
    auto *l = new QLabel(initial, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// The publisher reports from its own thread, and may outlive a stop by a hanging connection
// attempt: the window is reached only while it is set, and always on its own thread.
struct TfrmMonitor::MqttReports {
    // Guards window, which detachMqtt clears while the publisher's thread may still call report.
    std::mutex mutex;
    TfrmMonitor *window = nullptr;
    // Runs on the publisher's thread. The call is queued with the window as its context, so
    // showMqttReport runs on the window's thread, and Qt drops it if the window is deleted before
    // it runs.
    void report(const QString &text)
    {
        // The lock is held while posting, so once detachMqtt has cleared window under the same
        // lock, no later report is posted.
        std::lock_guard lock(mutex);
        if (window)
            QMetaObject::invokeMethod(window, [w = window, text] { w->showMqttReport(text); }, Qt::QueuedConnection);
    }
};

TfrmMonitor::TfrmMonitor(LiveFeed *feed, MonitorTime &time, QWidget *parent)
    : QWidget(parent), m_feed(feed), m_time(time)
{
    setObjectName(kClass);
    // Closing deletes the window, and the destructor stops any run.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    applyWindowTexts(this, kClass);
    // The captions explain their figures as the figures do.
    for (const char *name : {"lblLevel", "lblLeq", "lblLmax", "lblL90", "lblCoverage"}) {
        const auto *value = findChild<QLabel *>(QLatin1String(name));
        if (auto *caption = findChild<QLabel *>(QLatin1String(name) + QLatin1String("Caption")))
            caption->setToolTip(value->toolTip());
    }
    // Column tooltips come from the header lines the folder's files are written with.
    explainColumns(grdPeriods, MonitorFiles::PeriodsHeader);
    explainColumns(grdDays, MonitorFiles::DaysHeader);
    // notify and showError are replaceable functions; these are their defaults.
    notify = [](const QString &summary, const QString &body) { DesktopNotifier::notify(summary, body); };
    showError = [this](const QString &t) { showMessage(this, QMessageBox::Warning, QStringLiteral("Error"), t); };
    connect(&m_timer, &QTimer::timeout, this, &TfrmMonitor::refresh);
    // A window opened for a folder alone has no feed and cannot start a run.
    btnStart->setEnabled(feed != nullptr);
    btnStop->setEnabled(false);
    lblState->setText(text("StateIdle"));
    // Sets up the empty state: no day, both day buttons off, no banner.
    showDayControls();
    showAlarm();
}

TfrmMonitor::~TfrmMonitor()
{
    // Ends a run still going when the window is deleted.
    stop();
}

void TfrmMonitor::build()
{
    auto *top = new QHBoxLayout;
    btnStart = new QPushButton(this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStop = new QPushButton(this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnPrevDay = new QPushButton(QStringLiteral("<"), this);
    btnPrevDay->setObjectName(QStringLiteral("btnPrevDay"));
    btnNextDay = new QPushButton(QStringLiteral(">"), this);
    btnNextDay->setObjectName(QStringLiteral("btnNextDay"));
    for (QPushButton *b : {btnPrevDay, btnNextDay})
        b->setFixedWidth(32);
    lblDay = namedLabel(this, "lblDay");
    lblDay->setMinimumWidth(170);
    lblDay->setAlignment(Qt::AlignCenter);
    lblAlarm = namedLabel(this, "lblAlarm");
    lblAlarm->setAlignment(Qt::AlignCenter);
    lblAlarm->setAutoFillBackground(true);
    lblState = namedLabel(this, "lblState");
    lblMqtt = namedLabel(this, "lblMqtt");
    lblMqtt->setVisible(false);
    lblJournal = namedLabel(this, "lblJournal");
    lblJournal->setWordWrap(true);
    lblJournal->setVisible(false);
    top->addWidget(btnStart);
    top->addWidget(btnStop);
    top->addSpacing(16);
    top->addWidget(btnPrevDay);
    top->addWidget(lblDay);
    top->addWidget(btnNextDay);
    top->addSpacing(16);
    top->addWidget(lblAlarm, 1);
    top->addWidget(lblState);

    auto *figures = new QWidget(this);
    auto *fg = new QGridLayout(figures);
    fg->addWidget(namedLabel(figures, "lblLevelCaption"), 0, 0, 1, 2);
    lblLevel = namedLabel(figures, "lblLevel", QStringLiteral("--"));
    QFont big = lblLevel->font();
    // The current level is shown at three times the normal size.
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    lblLevel->setFont(big);
    fg->addWidget(lblLevel, 1, 0, 1, 2);
    lblLevelTime = namedLabel(figures, "lblLevelTime");
    lblLevelTime->setWordWrap(true); // "Letzter Messwert ..." does not widen the column
    fg->addWidget(lblLevelTime, 2, 0, 1, 2);
    fg->addWidget(namedLabel(figures, "lblPeriodCaption"), 3, 0, 1, 2);
    int row = 4;
    struct Figure {
        const char *caption, *name;
        QLabel **value;
    };
    // Each entry names a caption, a value label and the member that receives the value label, so
    // the four rows are built by one loop.
    for (const Figure &f : {Figure{"lblLeqCaption", "lblLeq", &lblLeq}, Figure{"lblLmaxCaption", "lblLmax", &lblLmax},
                            Figure{"lblL90Caption", "lblL90", &lblL90},
                            Figure{"lblCoverageCaption", "lblCoverage", &lblCoverage}}) {
        fg->addWidget(namedLabel(figures, f.caption), row, 0);
        *f.value = namedLabel(figures, f.name, QStringLiteral("--"));
        (*f.value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fg->addWidget(*f.value, row++, 1);
    }
    // The stretch row below the figures keeps them at the top of the column.
    fg->setRowStretch(row, 1);
    figures->setMinimumWidth(190);

    chart = new DayChart(this);
    auto *upper = new QWidget(this);
    auto *upperRow = new QHBoxLayout(upper);
    upperRow->setContentsMargins(0, 0, 0, 0);
    upperRow->addWidget(figures);
    upperRow->addWidget(chart, 1);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    grdPeriods = grid(tabs, "grdPeriods");
    grdEvents = grid(tabs, "grdEvents");
    grdDays = grid(tabs, "grdDays");
    tabs->addTab(grdPeriods, text("tabPeriods"));
    tabs->addTab(grdEvents, text("tabEvents"));
    tabs->addTab(grdDays, text("tabDays"));
    assessment = AssessmentTab::attach(tabs, chart, grdEvents);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(upper);
    split->addWidget(tabs);
    // The chart area takes three parts of the height and the tables two.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(lblMqtt);
    column->addWidget(lblJournal);
    column->addWidget(split, 1);
    resize(900, 620);

    connect(btnStart, &QPushButton::clicked, this, &TfrmMonitor::btnStartClick);
    connect(btnStop, &QPushButton::clicked, this, &TfrmMonitor::stop);
    connect(btnPrevDay, &QPushButton::clicked, this, &TfrmMonitor::showPreviousDay);
    connect(btnNextDay, &QPushButton::clicked, this, &TfrmMonitor::showNextDay);
}

void TfrmMonitor::btnStartClick()
{
    // Does nothing during a run or without a feed.
    if (running() || !m_feed)
        return;
    TfrmMonitorStart dialog(this);
    dialog.setSettings(m_settings);
    // runStartDialog, when set, takes the place of the modal exec.
    const bool ok = runStartDialog ? runStartDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (ok)
        start(dialog.settings());
}

// Checks the config, then the MQTT settings, then starts the run. The window's state changes only
// after all three succeed, so a refused start leaves it as it was.
bool TfrmMonitor::start(const MonitorSettings &settings)
{
    if (running() || !m_feed)
        return false;
    if (const MonitorConfigProblem p = validate(settings.config); p != MonitorConfigProblem::None) {
        showError(TfrmMonitorStart::problemText(p));
        return false;
    }
    QString mqttProblem;
    const MqttSettings mqtt = settings.mqtt(mqttProblem);
    if (!mqttProblem.isEmpty()) {
        showError(mqttProblem);
        return false;
    }
    const MonitorConfig &c = settings.config;
    auto run = std::make_unique<MonitorRun>(c, m_time);
    // A run that failed to start is dropped with its unique_ptr and never becomes m_run.
    if (const MonitorError e = run->start(m_feed)) {
        showError(e.message());
        return false;
    }
    m_settings = settings;
    m_run = std::move(run);
    // Not following: the run's signals feed the view, refresh does not poll the files, and
    // showChanges draws the warning and alarm lines from these settings.
    m_following = false;
    m_warning = m_alarm = m_lost = false;
    // Journal reports from the run's start, shown together with the shown day's by
    // showJournalReport.
    m_startReports = m_run->core().journalReports();
    m_view = std::make_unique<FolderView>(c.dir, c.periodS, c.intervalMs);
    m_view->setFollowing(false);
    m_view->showDay();
    subscribe();
    // After the window, so the publisher passes everything on after it.
    if (mqtt.enabled())
        attachMqtt(mqtt);
    // The start event went out before the window subscribed: the view reads it from the files.
    m_eventsDay = -1;
    showChanges(FolderView::Samples | FolderView::Periods | FolderView::Events | FolderView::Days);
    btnStart->setEnabled(false);
    btnStop->setEnabled(true);
    lblState->setText(text("StateRunning").arg(c.dir));
    // The timer runs refresh for the view and the current figures; the samples arrive through
    // subscribe.
    m_timer.start(kRunTickMs);
    return true;
}

void TfrmMonitor::subscribe()
{
    // Each sample goes into the view. The chart's envelope is replaced only when the sample
    // belongs to the shown day, so browsing an earlier day is not disturbed.
    MonitorRun *run = m_run.get();
    connect(run, &MonitorRun::sampleTaken, this, [this](const Sample &s) {
        m_view->addSample(s);
        if (s.time.localDay() == m_view->shownDay())
            chart->setEnvelope(m_view->envelope());
        showLevel();
    });
    // Each finished period, finished day or event clears what the view has seen and refreshes it
    // from the files; the returned mask goes to showChanges.
    auto filesChanged = [this] {
        m_view->forgetSeen();
        showChanges(m_view->refresh(false));
    };
    connect(run, &MonitorRun::periodFinished, this, filesChanged);
    connect(run, &MonitorRun::dayFinished, this, filesChanged);
    // The event is applied and announced before the files are reread, so an alarm brings the
    // window forward at once.
    connect(run, &MonitorRun::eventOccurred, this, [this, filesChanged](const MonitorEvent &e) {
        applyEvent(e.name, e.detail, true);
        filesChanged();
    });
    // A failing run is handed to fail, which defers the stop.
    connect(run, &MonitorRun::failed, this, &TfrmMonitor::fail);
}

void TfrmMonitor::stop()
{
    // Repeated calls do nothing once the run is gone.
    if (!m_run)
        return;
    m_timer.stop();
    const bool shown = bool(m_run->error()); // a failure is told as it happens
    // The run stops first; the publisher is then finished and detached while the run it was given
    // still exists; only then is the run dropped.
    const MonitorError e = m_run->stop();
    detachMqtt();
    m_run.reset();
    // The lost flag is kept, so a gap in the feed is still shown after the stop.
    m_warning = m_alarm = false;
    // The view stays, so the window keeps showing the folder; one last refresh takes the lines the
    // stop wrote.
    if (m_view) {
        m_view->forgetSeen();
        showChanges(m_view->refresh(false));
    }
    btnStart->setEnabled(m_feed != nullptr);
    btnStop->setEnabled(false);
    lblState->setText(text("StateIdle"));
    showAlarm();
    // A write error that only the stop reports is shown here; one already shown by fail is not
    // shown twice.
    if (e && !shown)
        showError(text("WriteFailed").arg(e.message()));
}

void TfrmMonitor::attachMqtt(const MqttSettings &mqtt)
{
    m_mqttLog.clear();
    // Each run gets a new reports object; a publisher from an earlier run keeps its own, already
    // detached one.
    m_mqttReports = std::make_shared<MqttReports>();
    m_mqttReports->window = this;
    lblMqtt->clear();
    lblMqtt->setToolTip({});
    lblMqtt->setVisible(true);
    // The callback holds the shared reports object, not the window, so a publisher that outlives
    // the window reaches nothing.
    m_mqtt = std::make_unique<MonitorMqtt>(mqtt, m_settings.config.dir, *m_run,
                                           [reports = m_mqttReports](const QString &text) { reports->report(text); });
}

void TfrmMonitor::detachMqtt()
{
    if (!m_mqtt)
        return;
    // Waits a little for the last acknowledgements; says what is kept for later.
    m_mqtt->finish();
    m_mqtt.reset();
    // From here on no report reaches this window, even if the publisher's thread is still running.
    std::lock_guard lock(m_mqttReports->mutex);
    m_mqttReports->window = nullptr;
}

void TfrmMonitor::showMqttReport(const QString &report)
{
    QString detail = report;
    // Drops the "mqtt: " prefix, 6 characters.
    if (detail.startsWith(QLatin1String("mqtt: ")))
        detail.remove(0, 6);
    const QString line = text("MqttState").arg(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat), detail);
    lblMqtt->setText(line);
    m_mqttLog.append(line);
    // The label shows the newest line; the tooltip keeps the last 20, oldest first.
    if (m_mqttLog.size() > kMqttLogLines)
        m_mqttLog.removeFirst();
    lblMqtt->setToolTip(m_mqttLog.join(QLatin1Char('\n')));
}

void TfrmMonitor::fail(const MonitorError &e)
{
    // Writing failed: the run ends here, with every line written before intact.
    QTimer::singleShot(0, this, [this] { stop(); });
    showError(text("WriteFailed").arg(e.message()));
}

void TfrmMonitor::openFolder(const QString &dir)
{
    // A running window does not switch folders.
    if (running())
        return;
    // A followed folder has no start reports of its own.
    m_startReports.clear();
    m_view = std::make_unique<FolderView>(dir);
    // Following: refresh reads the files on each tick, alarms come from the events file, and no
    // warning or alarm lines are drawn.
    m_view->setFollowing(true);
    m_view->showDay();
    m_following = true;
    lblMqtt->setVisible(false);
    m_warning = m_alarm = m_lost = false;
    // -1 marks the first read, so the events already in the file set the state without an
    // announcement.
    m_eventsDay = -1;
    showChanges(FolderView::Samples | FolderView::Periods | FolderView::Events | FolderView::Days);
    lblState->setText(text("StateFollowing").arg(dir));
    m_timer.start(kFollowTickMs);
}

void TfrmMonitor::tick()
{
    // The run is ticked before the view is refreshed.
    if (m_run)
        m_run->tick();
    refresh();
}

void TfrmMonitor::refresh()
{
    if (!m_view)
        return;
    // The view gets the current time on every tick; only a followed folder is reread from its
    // files here.
    m_view->tick(m_time.now());
    if (m_following)
        showChanges(m_view->refresh(true));
    showLevel();
}

void TfrmMonitor::showPreviousDay()
{
    if (!m_view)
        return;
    const auto &days = m_view->days();
    // Example: with days {10, 12, 15}, a shown day of 12 goes to 10; a shown day of 13, not in the
    // list, goes to 12.
    const auto it = std::lower_bound(days.begin(), days.end(), m_view->shownDay());
    if (it == days.begin())
        return;
    m_view->showDay(*std::prev(it));
    // A new day changes everything shown, so the full mask is passed.
    showChanges(FolderView::Samples | FolderView::Periods | FolderView::Events | FolderView::Days);
}

void TfrmMonitor::showNextDay()
{
    if (!m_view)
        return;
    const auto &days = m_view->days();
    // With days {10, 12, 15}, a shown day of 12 goes to 15; at 15 nothing happens.
    const auto it = std::upper_bound(days.begin(), days.end(), m_view->shownDay());
    if (it == days.end())
        return;
    m_view->showDay(*it);
    showChanges(FolderView::Samples | FolderView::Periods | FolderView::Events | FolderView::Days);
}

void TfrmMonitor::showChanges(int mask)
{
    if (!m_view)
        return;
    // The chart is redrawn only when samples or periods changed.
    if (mask & (FolderView::Samples | FolderView::Periods)) {
        chart->setEnvelope(m_view->envelope());
        chart->setPeriods(m_view->periods());
        const MonitorConfig &c = m_settings.config;
        std::optional<double> warn, alarm;
        // Thresholds are in tenths of a dB: 855 draws a line at 85.5 dB. A followed folder has no
        // run settings, so it gets no lines.
        if (!m_following && c.warnTenths)
            warn = *c.warnTenths / 10.0;
        if (!m_following && c.alarmTenths)
            alarm = *c.alarmTenths / 10.0;
        chart->setLevels(warn, alarm);
        chart->redraw();
    }
    if (mask & FolderView::Periods)
        fillPeriods();
    if (mask & FolderView::Events) {
        fillEvents();
        // A followed folder's alarms come from its events file.
        if (m_following && m_view->showingLatest()) {
            // What was there when the folder was opened sets the state without announcing it.
            const bool first = m_eventsDay < 0;
            // Switching day starts the count again. Otherwise only rows added since the last pass
            // are applied: with 5 rows seen and 7 in the file, rows 5 and 6 are applied.
            if (m_eventsDay != m_view->shownDay()) {
                m_eventsDay = m_view->shownDay();
                m_eventsSeen = 0;
            }
            eventsFromRows(m_eventsSeen, !first);
            m_eventsSeen = m_view->events().size();
        }
    }
    if (mask & FolderView::Days)
        fillDays();
    if (mask & FolderView::DayList)
        showDayControls();
    showDayControls();
    showLevel();
    showJournalReport();
    // The assessment tab gets the view and the mask last, after the tables it works with are
    // filled.
    assessment->viewChanged(m_view.get(), mask);
}

void TfrmMonitor::showJournalReport()
{
    // Lines of a journal that are not samples, or a journal that cannot be read, are said, not
    // passed over in silence: those the run's start read, and the shown day's.
    QList<JournalReport> reports = m_startReports;
    if (m_view)
        reports << m_view->journalReport();
    QStringList lines;
    for (const JournalReport &r : std::as_const(reports)) {
        const QString name = QFileInfo(r.path).fileName();
        // A report that is readable and skipped nothing adds no line.
        QString line;
        if (r.unreadable())
            line = text("JournalUnreadable").arg(name, r.error);
        else if (r.skipped > 0)
            line = text("JournalSkipped").arg(name).arg(r.skipped).arg(r.firstSkipped);
        // The same line from the start reports and from the shown day is shown once.
        if (!line.isEmpty() && !lines.contains(line))
            lines << line;
    }
    lblJournal->setText(lines.join(QLatin1Char('\n')));
    lblJournal->setVisible(!lines.isEmpty());
}

void TfrmMonitor::eventsFromRows(qsizetype from, bool announce)
{
    const CsvRows &rows = m_view->events();
    // Rows hold the time, the event name and the detail in columns 0, 1 and 2.
    for (qsizetype i = from; i < rows.size(); ++i)
        applyEvent(rows[i][1], rows[i][2], announce);
}

void TfrmMonitor::applyEvent(const QByteArray &name, const QByteArray &detail, bool announce)
{
    // start and resumed clear the lost flag; stop clears warning and alarm, and alarm-end clears
    // only the alarm.
    if (name == "lost")
        m_lost = true;
    else if (name == "resumed" || name == "start")
        m_lost = false;
    else if (name == "warning")
        m_warning = true;
    else if (name == "warning-end")
        m_warning = false;
    else if (name == "stop")
        m_warning = m_alarm = false;
    else if (name == "alarm-end")
        m_alarm = false;
    // The banner shows the detail of the latest warning or alarm.
    if (name == "warning" || name == "alarm")
        m_spellDetail = detail;
    // An alarm sets its flag even when it is not announced, as for events already in a followed
    // folder's file.
    if (name == "alarm") {
        m_alarm = true;
        if (announce) {
            // The window comes to the front, and the desktop is told.
            if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
                if (sub->isMinimized())
                    sub->showNormal();
                if (sub->mdiArea())
                    sub->mdiArea()->setActiveSubWindow(sub);
            }
            raise();
            if (notify)
                notify(text("NotifyAlarm"), text("AlarmState").arg(localNumber(detail)));
        }
    }
    showAlarm();
}

void TfrmMonitor::showAlarm()
{
    // With no alarm or warning the label gets the window's own palette back and shows either the
    // lost state or nothing.
    const AlarmState state = alarmState();
    QPalette p = palette();
    if (state == AlarmState::None) {
        lblAlarm->setText(m_lost ? text("LostState") : QString());
        lblAlarm->setPalette(p);
        return;
    }
    const bool alarm = state == AlarmState::Alarm;
    // Red for an alarm, orange for a warning, with white text on both.
    p.setColor(QPalette::Window, alarm ? QColor(210, 0, 0) : QColor(240, 160, 0));
    p.setColor(QPalette::WindowText, Qt::white);
    lblAlarm->setPalette(p);
    lblAlarm->setText(text(alarm ? "AlarmState" : "WarningState").arg(localNumber(m_spellDetail)));
}

TfrmMonitor::AlarmState TfrmMonitor::alarmState() const
{
    // An alarm wins over a warning that is still set.
    return m_alarm ? AlarmState::Alarm : m_warning ? AlarmState::Warning : AlarmState::None;
}

void TfrmMonitor::showLevel()
{
    const QLocale locale;
    const auto last = m_view ? m_view->lastSample() : std::nullopt;
    // Current is what a run takes now, or what the followed folder got within a few intervals;
    // after a stop, or in a folder whose writer has ended, the last sample is only named.
    bool current = false;
    if (last && running()) {
        // During a run the last sample is current unless the feed is lost.
        current = !m_lost;
    } else if (last && m_following) {
        const auto started = MonitorFolder::startSettings(m_view->events());
        // The sample interval comes from the start event in the folder's events, or 1000 ms
        // without one. With a 5000 ms interval, a sample is current for max(CurrentForMs, 15000)
        // ms.
        const qint64 interval = started ? started->second : 1000;
        current = m_time.now().utcMs - last->time.utcMs <= std::max<qint64>(CurrentForMs, 3 * interval);
    }
    // Tenths of a dB: 544 gives "54.4 dB", with the user's decimal separator.
    const QString level = last ? QStringLiteral("%1 dB").arg(locale.toString(last->tenths / 10.0, 'f', 1)) : QString();
    QByteArray t;
    // clockText takes the HH:mm:ss part of this stamp.
    if (last)
        MonitorText::appendStamp(t, last->time);
    if (current) {
        lblLevel->setText(level);
        lblLevelTime->setText(clockText(t));
    } else {
        lblLevel->setText(QStringLiteral("--"));
        const QDate day = MonitorText::dayDate(last ? last->time.localDay() : 0);
        lblLevelTime->setText(
            last ? text("LastSample").arg(level, locale.toString(day, QLocale::ShortFormat) + QLatin1Char(' ') + clockText(t))
                 : QString());
    }
    // The open period's figures are shown only while the level is current. A row with fewer than
    // 12 fields shows "--" everywhere, which also keeps the column indices in range.
    const QList<QByteArray> f = current ? m_view->openPeriodRow().split(',') : QList<QByteArray>();
    auto figure = [&](int column, const char *unit) {
        const QByteArray v = f.size() >= 12 ? f[column] : QByteArray();
        return v.isEmpty() ? QStringLiteral("--") : localNumber(v) + QLatin1String(unit);
    };
    // By position in the row: 3 coverage, 4 Leq, 5 Lmax, 10 L90.
    lblLeq->setText(figure(4, " dB"));
    lblLmax->setText(figure(5, " dB"));
    lblL90->setText(figure(10, " dB"));
    lblCoverage->setText(figure(3, " %"));
}

void TfrmMonitor::showDayControls()
{
    if (!m_view) {
        lblDay->clear();
        btnPrevDay->setEnabled(false);
        btnNextDay->setEnabled(false);
        return;
    }
    const qint64 d = m_view->shownDay();
    lblDay->setText(QLocale().toString(MonitorText::dayDate(d), QLocale::LongFormat));
    const auto &days = m_view->days();
    // A button is on while some listed day lies before or after the shown one, as showPreviousDay
    // and showNextDay find it.
    btnPrevDay->setEnabled(!days.empty() && days.front() < d);
    btnNextDay->setEnabled(!days.empty() && days.back() > d);
}

void TfrmMonitor::fillPeriods()
{
    const CsvRows &rows = m_view->periods();
    QList<QStringList> shown;
    // Newest first. Start and end are cut to HH:mm; column 2 is shown as it is, the rest as local
    // numbers.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        QStringList cells{clockText(it->at(0)).left(5), clockText(it->at(1)).left(5), it->at(2)};
        for (int i = 3; i < it->size(); ++i)
            cells << localNumber(it->at(i));
        shown << cells;
    }
    fillTable(grdPeriods, shown);
}

void TfrmMonitor::fillEvents()
{
    const CsvRows &rows = m_view->events();
    // The file's event names are translated by position in the localized list; an unknown name is
    // shown as it is.
    const QStringList english = QString::fromLatin1("start,stop,lost,resumed,warning,warning-end,alarm,alarm-end,weighting").split(',');
    const QStringList shown = text("EventNames").split(QLatin1Char(','));
    // The last column gives an event its diary note with one click (the assessment tab listens).
    const QString noteCell = text("EventNoteCell");
    QList<QStringList> cells;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const qsizetype k = english.indexOf(QString::fromLatin1(it->at(1)));
        cells << QStringList{clockText(it->at(0)), k >= 0 ? shown.value(k) : QString::fromLatin1(it->at(1)),
                             localDetail(it->at(2)), noteCell};
    }
    fillTable(grdEvents, cells);
    // The note column is coloured like a link, to show that it can be clicked.
    const int noteColumn = grdEvents->columnCount() - 1;
    for (int r = 0; r < grdEvents->rowCount(); ++r) {
        if (QTableWidgetItem *item = grdEvents->item(r, noteColumn))
            item->setForeground(palette().link());
    }
}

void TfrmMonitor::fillDays()
{
    const Bands &b = m_view->bands();
    // The tooltip names the hours of the day, evening and night bands.
    grdDays->setToolTip(text("DaysHours").arg(b.day).arg(b.evening).arg(b.night));
    const CsvRows &rows = m_view->dayRows();
    QList<QStringList> shown;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        // Column 0 is an ISO date shown in the short local format; column 1 is shown as it is.
        const QDate d = QDate::fromString(QString::fromLatin1(it->at(0)), Qt::ISODate);
        QStringList cells{QLocale().toString(d, QLocale::ShortFormat), it->at(1)};
        for (int i = 2; i < it->size(); ++i)
            cells << localNumber(it->at(i));
        shown << cells;
    }
    fillTable(grdDays, shown);
}

void TfrmMonitor::closeEvent(QCloseEvent *e)
{
    // stop returns early without a run, so the timer of a followed folder is stopped here as well.
    stop();
    m_timer.stop();
    // onClosed, when set, is called before the close is accepted.
    if (onClosed)
        onClosed();
    e->accept();
}
