// The assessment tab of the monitoring window on a folder: the area and state chosen there are
// remembered in the folder, the table holds the rows `k352-cli assess` writes, a span dragged on
// the day chart and an alarm double-clicked in the events list become adjustments, shaded on the
// chart, and the table follows them.
#include "assess/AssessmentCsv.h"
#include "monitor/ui/AssessmentTab.h"
#include "monitor/ui/DaySpanMarker.h"
#include "monitor/ui/TfrmMarkSpan.h"
#include "monitor/ui/TfrmMonitor.h"
#include "support/AssessFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>
#include <ctime>

namespace {

QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QList<QByteArray> commandRows(const QString &dir)
{
    Assessment::Options o;
    o.area = TaLaerm::Area::WA;
    o.state = GermanHolidays::State::NW;
    return AssessmentCsv::rows(Assessment::assessFolder(dir, o), false);
}

} // namespace

class GuiAssessment : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void tabAssessesMarksAndRemembers()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        writeFolder(dir, {{"2026-12-01T06:00:00", "2026-12-02T12:00:00", 500},
                          {"2026-12-01T22:30:00", "2026-12-01T22:35:00", 700}});
        QFile events(dir + "/2026-12-01.events.csv");
        QVERIFY(events.open(QIODevice::WriteOnly));
        events.write("time,event,detail\n2026-12-01T06:00:00.000+01:00,start,interval 1.0 s period 900 s\n"
                     "2026-12-01T22:30:00.000+01:00,alarm,70.0\n2026-12-01T22:35:00.000+01:00,alarm-end,max 70.0 dB for 300.0 s\n");
        events.close();

        SystemMonitorTime time;
        TfrmMonitor w(nullptr, time);
        w.openFolder(dir);
        AssessmentTab *tab = w.assessment;
        QCOMPARE(w.tabs->tabText(w.tabs->indexOf(tab)), QString("Beurteilung"));
        QVERIFY(tab->rows().isEmpty());
        QCOMPARE(tab->lblNotes->text(), QString("Bitte das Gebiet für die TA Lärm wählen."));

        tab->cboArea->setCurrentText("WA");
        QCOMPARE(tab->lblNotes->text(), QString("Bitte das Bundesland wählen: seine Feiertage haben in diesem Gebiet Ruhezeiten."));
        tab->cboState->setCurrentText("NW");
        QCOMPARE(fileText(AssessmentSettings::fileName(dir)), QByteArray("standard,area,state,holidays\nta-laerm,WA,NW,\n"));
        QTRY_VERIFY(!tab->busy());
        QCOMPARE(tab->rows(), commandRows(dir));
        QCOMPARE(tab->rows().size(), 2);
        // 50 dB all day on a workday in WA: Lr 51.9; the alarm's five minutes of 70 dB make the
        // night's loudest hour exceed 40 dB.
        QTableWidget *g = tab->grdAssessment;
        QCOMPARE(g->item(0, 7)->text(), QString("51,9"));
        QCOMPARE(g->item(0, 19)->text(), QString("überschritten"));
        QCOMPARE(g->item(0, 19)->background().color(), QColor(240, 120, 110));
        QCOMPARE(g->item(0, 9)->text(), QString("eingehalten"));

        // A span dragged over the chart of 1 December, left out.
        w.showPreviousDay();
        QCOMPARE(w.view()->shownDay(), MonitorText::dayOfDate(QDate(2026, 12, 1)));
        tab->runMarkDialog = [](TfrmMarkSpan &d) {
            d.cboKind->setCurrentIndex(0);
            d.edtText->setText("our own mower");
            d.btnOkClick();
            return d.result() == QDialog::Accepted;
        };
        tab->marker->markSeconds(14 * 3600, 14 * 3600 + 600);
        QCOMPARE(fileText(Adjustments::fileName(dir)),
                 QByteArray("from,to,kind,value,text\n2026-12-01T14:00:00+01:00,2026-12-01T14:10:00+01:00,exclude,,our own mower\n"));
        QCOMPARE(tab->marker->shadedSpans(), 1);
        QTRY_VERIFY(!tab->busy());
        QCOMPARE(tab->rows(), commandRows(dir));
        QCOMPARE(table(AssessmentCsv::header(Assessment::Standard::TaLaerm, false) + '\n' + tab->rows()[0]).value(0).at("excluded_s"),
                 QByteArray("600.0"));

        // The alarm double-clicked in the events list: a note over the spell.
        int alarmRow = -1;
        for (int r = 0; r < w.grdEvents->rowCount(); ++r) {
            if (w.grdEvents->item(r, 1)->text() == "Alarm")
                alarmRow = r;
        }
        QVERIFY(alarmRow >= 0);
        QString offered;
        tab->runMarkDialog = [&](TfrmMarkSpan &d) {
            offered = d.edtFrom->time().toString() + "-" + d.edtTo->time().toString() + " " + d.cboKind->currentText() + " "
                      + d.edtText->text();
            d.edtText->setText("neighbour's dog");
            return true;
        };
        QCOMPARE(w.grdEvents->item(alarmRow, 3)->text(), QString("Notiz…"));
        emit w.grdEvents->cellClicked(alarmRow, 3); // one click on the event's "Notiz…"
        QCOMPARE(offered, QString("22:30:00-22:35:00 Notiz alarm 70.0"));
        QCOMPARE(fileText(Adjustments::fileName(dir)).split('\n').value(2),
                 QByteArray("2026-12-01T22:30:00+01:00,2026-12-01T22:35:00+01:00,note,,neighbour's dog"));
        QCOMPARE(tab->marker->shadedSpans(), 2);
        QCOMPARE(tab->grdAdjustments->rowCount(), 2);
        QTRY_VERIFY(!tab->busy());

        // Another window on the folder remembers the choice and shows the same table.
        TfrmMonitor again(nullptr, time);
        again.openFolder(dir);
        QCOMPARE(again.assessment->cboArea->currentText(), QString("WA"));
        QCOMPARE(again.assessment->cboState->currentText(), QString("NW"));
        QTRY_VERIFY(!again.assessment->busy());
        QCOMPARE(again.assessment->rows(), tab->rows());

        // Removing an adjustment from the list.
        again.assessment->grdAdjustments->selectRow(0);
        again.assessment->btnRemoveClick();
        QCOMPARE(again.assessment->grdAdjustments->rowCount(), 1);
        QTRY_VERIFY(!again.assessment->busy());
        QCOMPARE(table(AssessmentCsv::header(Assessment::Standard::TaLaerm, false) + '\n' + again.assessment->rows()[0])
                     .value(0).at("excluded_s"),
                 QByteArray("0.0"));
    }
};

QTEST_MAIN(GuiAssessment)
#include "gui_assessment.moc"
