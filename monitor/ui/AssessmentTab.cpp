/*
 * Shows a folder's assessment and adjustments in a tab, and lets the user add and remove
 * adjustments. `viewChanged` follows the window's folder and shown day. A new folder loads its
 * saved choices and adjustments and recomputes; a new day only rereads the adjustments and scrolls
 * the table. `recompute` checks the choices, stops any earlier worker and runs
 * `Assessment::assessFolder` on a `std::thread`. The worker posts its result back as a queued
 * call, and `showResult` fills the grid only if no newer computation has started since. Spans
 * dragged on the chart and clicks on event rows open the marking dialog. What it gives is saved to
 * the folder, reread and assessed again.
 */
#include "monitor/ui/AssessmentTab.h"

#include "app/WindowTexts.h"
#include "app/ui/K352Application.h"
#include "assess/AssessmentCsv.h"
#include "monitor/FolderView.h"
#include "monitor/ui/DayChart.h"
#include "monitor/ui/DaySpanMarker.h"
#include "monitor/ui/TfrmMarkSpan.h"
#include "monitor/ui/TfrmReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Serves both as this tab's object name and as the key under which its window texts are looked up.
const QString kClass = QStringLiteral("AssessmentTab");
// Seconds; `noteForEvent` sets the default end to the start plus 60 000 ms.
constexpr int kSpellEnd = 60; // a diary note on an event without an end covers a minute

QString text(const char *name) { return windowText(kClass, name); }

// The words of the machine rows as the window shows them.
QString shownWord(const QByteArray &field)
{
    // A field's index in this list picks the same-numbered entry of the comma-separated "Words"
    // text. For example, "night" (index 7) shows the eighth entry. A field not in the list, or one
    // with no entry at its index, is shown as it is.
    static const QList<QByteArray> words{"ok", "exceeded", "incomplete", "workday", "sunday", "holiday",
                                         "day", "night", "all", "exclude", "kt", "note"};
    const qsizetype k = words.indexOf(field);
    if (k < 0)
        return QString::fromUtf8(field);
    return text("Words").split(QLatin1Char(',')).value(k, QString::fromUtf8(field));
}

// A machine number in the user's notation, a date or a time as the user writes them, a word
// translated.
QString shownCell(const QByteArray &field)
{
    bool ok = false;
    const double v = field.toDouble(&ok); // QByteArray::toDouble ignores the locale
    if (ok) {
        const qsizetype dot = field.indexOf('.');
        // The decimals of the field itself are kept: "12.50" has its dot at 2 of 5 bytes, giving 2
        // decimals, and "63" gives none.
        return QLocale().toString(v, 'f', dot < 0 ? 0 : int(field.size() - dot - 1));
    }
    // Only fields that do not parse as a double reach the date and time tests.
    const QLocale locale;
    if (field.size() == 10 && field[4] == '-') // "2026-12-11"
        return locale.toString(QDate::fromString(QString::fromLatin1(field), Qt::ISODate), QLocale::ShortFormat);
    if (const auto t = Adjustments::parseTime(std::string_view(field.constData(), size_t(field.size())))) {
        // Seconds are shown only when non-zero: 14:15:00 becomes "14:15", while 14:15:30 stays
        // "14:15:30".
        const QTime clock = QTime::fromMSecsSinceStartOfDay(int(t->localMsOfDay()));
        return locale.toString(MonitorText::dayDate(t->localDay()), QLocale::ShortFormat) + ' '
               + locale.toString(clock, clock.second() ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    }
    return shownWord(field);
}

// Any field other than the three verdicts gives an invalid colour, so `fill` leaves that cell's
// background as it is.
QColor verdictColour(const QByteArray &field)
{
    if (field == "exceeded")
        return QColor(240, 120, 110);
    if (field == "ok")
        return QColor(150, 215, 150);
    if (field == "incomplete")
        return QColor(225, 225, 225);
    return {};
}

// A read-only grid that selects whole rows and shows no row numbers.
QTableWidget *grid(QWidget *parent, const char *name)
{
    auto *t = new QTableWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setVisible(false);
    return t;
}

// textColumn: a column of free text, shown as it is.
void fill(QTableWidget *t, const QStringList &headings, const QList<QList<QByteArray>> &rows, bool colourVerdicts,
          int textColumn = -1)
{
    // Painting is held off while every item is replaced, so the table redraws once at the end.
    t->setUpdatesEnabled(false);
    t->clear();
    t->setColumnCount(int(headings.size()));
    t->setHorizontalHeaderLabels(headings);
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QByteArray &f = rows[r][c];
            auto *item = new QTableWidgetItem(c == textColumn ? QString::fromUtf8(f) : shownCell(f));
            // Alignment follows whether the raw field parses as a number, not the shown text,
            // which may use a locale's decimal comma.
            bool number = false;
            f.toDouble(&number);
            item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            // Only tables asked to colour verdicts get the background.
            if (const QColor colour = verdictColour(f); colourVerdicts && colour.isValid())
                item->setBackground(colour);
            t->setItem(r, c, item);
        }
    }
    t->resizeColumnsToContents();
    t->setUpdatesEnabled(true);
}

// The local time of seconds into a day's local clock (86400: the next midnight), in the folder's
// offsets.
Stamp localStamp(const QString &dir, qint64 day, double seconds)
{
    // 86400 moves to the next date and wraps to 00:00 through `fmod`. 50400.5 stays on the same
    // date at 14:00:00.500.
    const QDate date = MonitorText::dayDate(day).addDays(seconds >= 86400 ? 1 : 0);
    return Adjustments::folderTime(dir, date, QTime::fromMSecsSinceStartOfDay(int(std::fmod(seconds, 86400.0) * 1000)));
}

} // namespace

AssessmentTab::AssessmentTab(DayChart *chart, QWidget *parent) : QWidget(parent)
{
    setObjectName(kClass);
    build();
    // Spans dragged on the day chart arrive in `markSpan` through this hook.
    marker = new DaySpanMarker(chart);
    marker->spanMarked = [this](double fromS, double toS) { markSpan(fromS, toS); };
    applyWindowTexts(this, kClass);
    // Default message box; tests replace `showError` to capture the text instead.
    showError = [this](const QString &t) { showMessage(this, QMessageBox::Warning, QStringLiteral("Error"), t); };
}

// Cancels and joins the worker so that its thread no longer runs once the tab is destroyed.
AssessmentTab::~AssessmentTab() { stopWorker(); }

AssessmentTab *AssessmentTab::attach(QTabWidget *tabs, DayChart *chart, QTableWidget *events)
{
    auto *tab = new AssessmentTab(chart, tabs);
    tabs->addTab(tab, text("tabAssessment"));
    events->setToolTip(text("EventHint"));
    // The events table shows the newest first.
    connect(events, &QTableWidget::cellDoubleClicked, tab,
            [tab](int row, int) { tab->noteForEvent(int(tab->m_events.size()) - 1 - row); });
    // A single click opens the note only in the last column; a double click works in any column.
    connect(events, &QTableWidget::cellClicked, tab, [tab, events](int row, int column) {
        if (column == events->columnCount() - 1)
            tab->noteForEvent(int(tab->m_events.size()) - 1 - row);
    });
    return tab;
}

void AssessmentTab::build()
{
    cboStandard = new QComboBox(this);
    cboStandard->setObjectName(QStringLiteral("cboStandard"));
    // Index 0 is TA Lärm and index 1 is Lden, the mapping `options` and `loadSettings` rely on.
    cboStandard->addItems({QStringLiteral("TA Lärm"), QStringLiteral("Lden")});
    cboArea = new QComboBox(this);
    cboArea->setObjectName(QStringLiteral("cboArea"));
    // Index 0 ("--") means no choice, so combo index i stands for enum value i - 1; the state
    // combo works the same way.
    cboArea->addItem(QStringLiteral("--"));
    for (const char *a : {"GI", "GE", "MU", "MI", "WA", "WR", "KUR"})
        cboArea->addItem(QString::fromLatin1(a));
    cboState = new QComboBox(this);
    cboState->setObjectName(QStringLiteral("cboState"));
    cboState->addItem(QStringLiteral("--"));
    for (int i = 0; i < GermanHolidays::StateCount; ++i)
        cboState->addItem(QString::fromLatin1(GermanHolidays::stateCode(GermanHolidays::State(i))));
    chkHours = new QCheckBox(this);
    chkHours->setObjectName(QStringLiteral("chkHours"));
    btnRecompute = new QPushButton(this);
    btnRecompute->setObjectName(QStringLiteral("btnRecompute"));
    btnReport = new QPushButton(this);
    btnReport->setObjectName(QStringLiteral("btnReport"));
    auto *lblStandard = new QLabel(this);
    lblStandard->setObjectName(QStringLiteral("lblStandard"));
    auto *lblArea = new QLabel(this);
    lblArea->setObjectName(QStringLiteral("lblArea"));
    auto *lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    auto *choice = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{lblStandard, cboStandard, lblArea, cboArea, lblState, cboState, chkHours})
        choice->addWidget(w);
    choice->addStretch(1);
    choice->addWidget(btnRecompute);
    choice->addWidget(btnReport);

    lblNotes = new QLabel(this);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    lblNotes->setWordWrap(true);
    grdAssessment = grid(this, "grdAssessment");
    grdAdjustments = grid(this, "grdAdjustments");
    grdAdjustments->horizontalHeader()->setStretchLastSection(true); // the text, as wide as there is room
    grdAdjustments->setWordWrap(false);
    btnRemove = new QPushButton(this);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    auto *adjustments = new QWidget(this);
    auto *adjustmentsColumn = new QVBoxLayout(adjustments);
    adjustmentsColumn->setContentsMargins(0, 0, 0, 0);
    adjustmentsColumn->addWidget(grdAdjustments, 1);
    adjustmentsColumn->addWidget(btnRemove, 0, Qt::AlignLeft);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(grdAssessment);
    split->addWidget(adjustments);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto *column = new QVBoxLayout(this);
    column->addLayout(choice);
    column->addWidget(lblNotes);
    column->addWidget(split, 1);

    // Changes to the three combos save the settings and recompute; the hours box and the button
    // only recompute.
    for (QComboBox *c : {cboStandard, cboArea, cboState})
        connect(c, &QComboBox::currentIndexChanged, this, &AssessmentTab::settingsChanged);
    connect(chkHours, &QCheckBox::toggled, this, &AssessmentTab::recompute);
    connect(btnRecompute, &QPushButton::clicked, this, &AssessmentTab::recompute);
    connect(btnRemove, &QPushButton::clicked, this, &AssessmentTab::btnRemoveClick);
    connect(btnReport, &QPushButton::clicked, this, &AssessmentTab::btnReportClick);
}

void AssessmentTab::btnReportClick()
{
    // The same checks as `recompute` makes, so the report never opens without a folder, an area
    // for TA Lärm, or a state where the area needs one.
    if (m_dir.isEmpty()) {
        showError(text("NoFolder"));
        return;
    }
    const Assessment::Options o = options();
    if (o.standard == Assessment::Standard::TaLaerm && !o.area) {
        showError(text("NoArea"));
        return;
    }
    if (o.standard == Assessment::Standard::TaLaerm && TaLaerm::hasRestPeriods(*o.area) && !o.state) {
        showError(text("NoState"));
        return;
    }
    TfrmReport dialog(m_dir, o, this);
    dialog.exec();
}

Assessment::Options AssessmentTab::options() const
{
    Assessment::Options o;
    o.standard = cboStandard->currentIndex() == 1 ? Assessment::Standard::Lden : Assessment::Standard::TaLaerm;
    if (cboArea->currentIndex() > 0)
        o.area = TaLaerm::Area(cboArea->currentIndex() - 1);
    if (cboState->currentIndex() > 0)
        o.state = GermanHolidays::State(cboState->currentIndex() - 1);
    // The extra holidays are not edited here; they come from the loaded settings and are passed
    // through unchanged.
    o.extraHolidays = m_extraHolidays;
    return o;
}

void AssessmentTab::viewChanged(const FolderView *view, int mask)
{
    // No view means no folder: `m_dir` becomes empty, `m_day` becomes 0, and `m_events` keeps its
    // old list.
    const QString dir = view ? view->dir() : QString();
    if (view)
        m_events = view->events();
    const bool newFolder = dir != m_dir;
    const bool newDay = view && view->shownDay() != m_day;
    m_dir = dir;
    m_day = view ? view->shownDay() : 0;
    if (newFolder) {
        loadSettings();
        readAdjustments();
        recompute();
    } else if (newDay) {
        readAdjustments();
        showShownDay();
    }
    // A changed day list recomputes only for the same folder, because a new folder has already
    // recomputed above.
    if (!newFolder && (mask & FolderView::DayList))
        recompute();
}

void AssessmentTab::loadSettings()
{
    Assessment::Options o;
    QString error;
    // If loading fails, `o` keeps its defaults and the error is shown in the notes.
    if (!m_dir.isEmpty() && !AssessmentSettings::load(m_dir, o, error))
        lblNotes->setText(error);
    // `m_loading` makes `settingsChanged` skip saving and recomputing while the combos are set
    // from the file; it still enables or disables the TA Lärm controls.
    m_loading = true;
    cboStandard->setCurrentIndex(o.standard == Assessment::Standard::Lden ? 1 : 0);
    cboArea->setCurrentIndex(o.area ? int(*o.area) + 1 : 0);
    cboState->setCurrentIndex(o.state ? int(*o.state) + 1 : 0);
    m_extraHolidays = o.extraHolidays;
    m_loading = false;
}

void AssessmentTab::settingsChanged()
{
    const bool ta = cboStandard->currentIndex() == 0;
    cboArea->setEnabled(ta);
    cboState->setEnabled(ta);
    chkHours->setEnabled(ta);
    if (m_loading || m_dir.isEmpty())
        return;
    QString error;
    if (!AssessmentSettings::save(m_dir, options(), error))
        showError(error);
    recompute();
}

void AssessmentTab::readAdjustments()
{
    QString error;
    // Without a folder, or after a failed read, the list is emptied; the error is shown once the
    // table has been refilled.
    if (m_dir.isEmpty() || !Adjustments::read(m_dir, m_adjustments, error))
        m_adjustments.clear();
    marker->show(m_day, m_adjustments);
    QList<QList<QByteArray>> rows;
    for (const Adjustment &a : std::as_const(m_adjustments)) {
        QByteArray from, to;
        MonitorText::appendStamp(from, a.from, false);
        MonitorText::appendStamp(to, a.to, false);
        // Columns: from, to, kind, the KT decibels (only for a KT), and the free text, which
        // `fill` shows raw as column 4.
        rows << QList<QByteArray>{from, to, Adjustments::kindText(a.kind),
                                  a.kind == Adjustment::Kind::Kt ? QByteArray::number(a.ktDb) : QByteArray(), a.text.toUtf8()};
    }
    fill(grdAdjustments, text("grdAdjustments").split(QLatin1Char(',')), rows, false, 4);
    btnRemove->setEnabled(!m_adjustments.isEmpty());
    if (!error.isEmpty())
        lblNotes->setText(error);
}

void AssessmentTab::stopWorker()
{
    // The flag is set before joining so that `assessFolder`, which is given `&m_cancel`, can
    // return early. It is cleared afterwards so the next worker starts uncancelled.
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
    m_cancel = false;
}

void AssessmentTab::recompute()
{
    stopWorker();
    // Raised before each worker starts; a result posted by an older worker no longer matches and
    // is dropped.
    const int generation = ++m_generation;
    const Assessment::Options o = options();
    QString why;
    if (m_dir.isEmpty())
        why = text("NoFolder");
    else if (o.standard == Assessment::Standard::TaLaerm && !o.area)
        why = text("NoArea");
    else if (o.standard == Assessment::Standard::TaLaerm && TaLaerm::hasRestPeriods(*o.area) && !o.state)
        why = text("NoState");
    // Missing choices empty the table and show why, and `computed` is still emitted so waiting
    // callers go on.
    if (!why.isEmpty()) {
        m_rows.clear();
        m_header.clear();
        fill(grdAssessment, {}, {}, false);
        lblNotes->setText(why);
        m_busy = false;
        emit computed();
        return;
    }
    m_busy = true;
    lblNotes->setText(text("Computing"));
    // The folder and options are copied in, so the worker never reads the widgets. `this` is
    // captured only for `m_cancel` and for posting back.
    m_worker = std::thread([this, dir = m_dir, o, generation] {
        auto result = std::make_shared<Assessment::Result>(Assessment::assessFolder(dir, o, &m_cancel));
        // Queued with `this` as context, so the lambda runs later on the tab's thread rather than
        // on the worker.
        QMetaObject::invokeMethod(
            this, [this, result, generation] {
                if (generation == m_generation)
                    showResult(*result);
            },
            Qt::QueuedConnection);
    });
}

void AssessmentTab::showResult(const Assessment::Result &r)
{
    // The worker that posted this result has already handed it over, so this join ends its thread
    // before a new one can be assigned.
    if (m_worker.joinable())
        m_worker.join();
    m_busy = false;
    const bool hours = chkHours->isChecked() && r.standard == Assessment::Standard::TaLaerm;
    m_header = AssessmentCsv::header(r.standard, hours);
    // After an error or a cancellation the header is still set, but no rows are.
    m_rows = r.error.isEmpty() && !r.cancelled ? AssessmentCsv::rows(r, hours) : QList<QByteArray>();
    QList<QList<QByteArray>> cells;
    for (const QByteArray &row : std::as_const(m_rows))
        cells << row.split(',');
    // The headings follow the standard, and for TA Lärm whether hour rows were asked for.
    const char *headings = r.standard == Assessment::Standard::Lden ? "grdLden" : hours ? "grdHours" : "grdTaLaerm";
    fill(grdAssessment, text(headings).split(QLatin1Char(',')), cells, true);
    // Once the table has laid out its new rows: before, its scroll range is still the old one.
    QTimer::singleShot(0, this, &AssessmentTab::showShownDay);
    QStringList notes;
    for (const Assessment::Note &note : r.notes)
        notes << Assessment::noteText(note, activeLanguage() == Language::German);
    lblNotes->setText(r.error.isEmpty() ? notes.join(QLatin1Char('\n')) : r.error);
    emit computed();
}

void AssessmentTab::showShownDay()
{
    // Day rows begin with their date, hour rows with their start: the first of the shown date.
    const QByteArray date = MonitorText::dayText(m_day);
    // `m_rows` index r is grid row r, because `fill` used the same order.
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].startsWith(date)) {
            grdAssessment->scrollToItem(grdAssessment->item(r, 0), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void AssessmentTab::openDialog(const Adjustment &offer)
{
    if (m_dir.isEmpty())
        return;
    TfrmMarkSpan dialog(this);
    dialog.setSpan(m_dir, offer);
    // A test hook may run the dialog in place of `exec`; it returns false for Cancel.
    const bool ok = runMarkDialog ? runMarkDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return;
    QString error;
    // Only a saved adjustment is reread and assessed again; on failure the list stays as it was.
    if (!Adjustments::add(m_dir, dialog.adjustment(), error)) {
        showError(error);
        return;
    }
    readAdjustments();
    recompute();
}

void AssessmentTab::markSpan(double fromS, double toS)
{
    Adjustment offer;
    // Both ends are seconds of the shown day's local clock, turned into stamps with the folder's
    // offsets.
    offer.from = localStamp(m_dir, m_day, fromS);
    offer.to = localStamp(m_dir, m_day, toS);
    offer.kind = Adjustment::Kind::Note;
    openDialog(offer);
}

void AssessmentTab::noteForEvent(int index)
{
    if (index < 0 || index >= m_events.size())
        return;
    const QList<QByteArray> &e = m_events[index];
    const auto time = MonitorText::parseStamp(std::string_view(e[0].constData(), size_t(e[0].size())));
    if (!time)
        return;
    Adjustment offer;
    offer.from = *time;
    // Without a matching end event, the note covers one minute: 60 000 ms after the event.
    offer.to = {time->utcMs + kSpellEnd * 1000, time->offsetS};
    // A warning or an alarm: the note covers the spell up to its end.
    for (int i = index + 1; i < m_events.size(); ++i) {
        if (m_events[i][1] == e[1] + "-end") {
            if (const auto end = MonitorText::parseStamp(std::string_view(m_events[i][0].constData(), size_t(m_events[i][0].size())));
                end && end->utcMs > time->utcMs)
                offer.to = *end;
            break;
        }
    }
    offer.kind = Adjustment::Kind::Note;
    // The type and the event text are joined with a space; trimming drops that space when the text
    // is empty.
    offer.text = QString::fromUtf8(e[1] + ' ' + e[2]).trimmed();
    openDialog(offer);
}

void AssessmentTab::btnRemoveClick()
{
    // The row index is the adjustment's position, because `readAdjustments` fills the list in the
    // order it read them.
    const int row = grdAdjustments->currentRow();
    if (row < 0 || m_dir.isEmpty())
        return;
    QString error;
    if (!Adjustments::remove(m_dir, row, error)) {
        showError(error);
        return;
    }
    readAdjustments();
    recompute();
}
