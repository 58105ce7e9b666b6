/*
 * Builds the panel of whole-chart figures and hands each field to the shared GraphStatisticFields,
 * so the window reads and sets them by name; the read-only fields are created on fieldOwner, the
 * rate box on the panel. The show methods fill the fields either from computed ChartStatistics or
 * from the ready texts of a DataSetDisplay, and leave fields empty where there is no figure. The
 * rate box is filled by fillRateList and picked by selectRate, while showRateText replaces its
 * entries with a single one whenever it is not editable.
 */
#include "graph/ui/GraphStatisticPanel.h"

#include "app/SystemFormats.h"
#include "graph/ChartStatistics.h"
#include "graph/ui/FieldFit.h"
#include "graph/ui/PanelFields.h"
#include "logger/DataSetDisplay.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

GraphStatisticPanel::GraphStatisticPanel(GraphStatisticFields &fields, QWidget *fieldOwner, QWidget *parent)
    : QWidget(parent), f(fields)
{
    setObjectName(QStringLiteral("pnlGraphStatistic"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    f.txtStartTime = readOnlyField(fieldOwner, "txtStartTime");
    f.txtSamplingRate = new QComboBox(this);
    f.txtSamplingRate->setObjectName(QStringLiteral("txtSamplingRate"));
    // Starts disabled; setRateListPickOnly enables it together with its row.
    f.txtSamplingRate->setEnabled(false);
    f.txtDataNo = readOnlyField(fieldOwner, "txtDataNo", QStringLiteral("0"));
    // The print heading skips values containing '*', so this starting text never reaches a printed
    // page.
    f.txtAvgAll = readOnlyField(fieldOwner, "txtAvgAll", QStringLiteral("***.* dB "));
    f.txtMax = readOnlyField(fieldOwner, "txtMax");
    f.txtMaxTime = readOnlyField(fieldOwner, "txtMaxTime");
    f.txtMin = readOnlyField(fieldOwner, "txtMin");
    f.txtMinTime = readOnlyField(fieldOwner, "txtMinTime");
    f.txtLeq = readOnlyField(fieldOwner, "txtLeq");
    f.txtL10 = readOnlyField(fieldOwner, "txtL10");
    f.txtL50 = readOnlyField(fieldOwner, "txtL50");
    f.txtL90 = readOnlyField(fieldOwner, "txtL90");
    f.txtLeftOut = readOnlyField(fieldOwner, "txtLeftOut");

    grid->addWidget(panelCaption(this, QStringLiteral("Start Zeit"), QColor(), "lblStartTime"), 0, 0);
    grid->addWidget(f.txtStartTime, 0, 1);
    // Caption, box and unit share one grid cell through this row widget, which also becomes the
    // box's parent once the layout takes it in; setRateListPickOnly relies on that.
    auto *pnlSamplingRate = new QWidget(this);
    pnlSamplingRate->setObjectName(QStringLiteral("pnlSamplingRate"));
    auto *rateRow = new QHBoxLayout(pnlSamplingRate);
    rateRow->setContentsMargins(0, 0, 0, 0);
    rateRow->addWidget(panelCaption(pnlSamplingRate, QStringLiteral("Messrate"), QColor(), "lblSamplingRate"));
    rateRow->addWidget(f.txtSamplingRate);
    rateRow->addWidget(panelCaption(pnlSamplingRate, QStringLiteral("Sek"), QColor(), "lblSeconds"));
    grid->addWidget(pnlSamplingRate, 0, 2);
    grid->addWidget(panelCaption(this, QStringLiteral("Datensatz"), QColor(), "lblDataNo"), 0, 3);
    grid->addWidget(f.txtDataNo, 0, 4);
    grid->addWidget(panelCaption(this, QStringLiteral("Mittel"), QColor(), "lblAvgAll"), 0, 5);
    grid->addWidget(f.txtAvgAll, 0, 6);
    grid->addWidget(panelCaption(this, QStringLiteral("Maximum"), QColor(), "lblMax"), 1, 0);
    grid->addWidget(f.txtMax, 1, 1);
    grid->addWidget(panelCaption(this, QStringLiteral("@")), 1, 2, Qt::AlignCenter);
    // The time spans columns 3 and 4, under the count's caption and field.
    grid->addWidget(f.txtMaxTime, 1, 3, 1, 2);
    grid->addWidget(panelCaption(this, QStringLiteral("Minimum"), QColor(), "lblMin"), 2, 0);
    grid->addWidget(f.txtMin, 2, 1);
    grid->addWidget(panelCaption(this, QStringLiteral("@")), 2, 2, Qt::AlignCenter);
    grid->addWidget(f.txtMinTime, 2, 3, 1, 2);
    // The acoustic figures beside the arithmetic ones: Leq from the sound energy, and the levels
    // exceeded by 10, 50 and 90 % of the readings.
    grid->addWidget(panelCaption(this, QStringLiteral("Leq"), QColor(), "lblLeq"), 0, 7);
    grid->addWidget(f.txtLeq, 0, 8);
    grid->addWidget(panelCaption(this, QStringLiteral("L10"), QColor(), "lblL10"), 1, 5);
    grid->addWidget(f.txtL10, 1, 6);
    grid->addWidget(panelCaption(this, QStringLiteral("L50"), QColor(), "lblL50"), 1, 7);
    grid->addWidget(f.txtL50, 1, 8);
    grid->addWidget(panelCaption(this, QStringLiteral("L90"), QColor(), "lblL90"), 2, 5);
    grid->addWidget(f.txtL90, 2, 6);
    grid->addWidget(panelCaption(this, QStringLiteral("ausgelassen"), QColor(), "lblLeftOut"), 2, 7);
    grid->addWidget(f.txtLeftOut, 2, 8);
    // Every field as wide as its widest text, so no digit is cut off; the panel scrolls instead.
    for (QLineEdit *e : {f.txtStartTime, f.txtMaxTime, f.txtMinTime})
        fitFieldTo(e, widestDateTimeTexts());
    for (QLineEdit *e : {f.txtMax, f.txtMin, f.txtLeq, f.txtL10, f.txtL50, f.txtL90})
        fitFieldTo(e, {widestLevelText()});
    // The mean field fits its starting text as well as a level.
    fitFieldTo(f.txtAvgAll, {widestLevelText(), f.txtAvgAll->text()});
    fitFieldTo(f.txtDataNo, {QStringLiteral("999999")});
    fitFieldTo(f.txtLeftOut, {QStringLiteral("999999")});
    // Only the start and max/min time columns take spare width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void GraphStatisticPanel::fillRateList()
{
    // Clearing and refilling change the current index; the blocker keeps these changes from
    // reaching any listener.
    const QSignalBlocker block(f.txtSamplingRate);
    f.txtSamplingRate->clear();
    f.txtSamplingRate->addItems(samplingRateTexts());
}

void GraphStatisticPanel::selectRate(double rate)
{
    // A negative entry (a rate with no list entry) keeps the current selection.
    const int entry = RateToEntry(rate);
    if (entry >= 0)
        f.txtSamplingRate->setCurrentIndex(entry);
}

void GraphStatisticPanel::setRateListPickOnly()
{
    f.txtSamplingRate->setEditable(false);
    f.txtSamplingRate->setEnabled(true);
    // The parent is the rate row widget, which the row layout made the box's parent.
    f.txtSamplingRate->parentWidget()->setEnabled(true);
}

void GraphStatisticPanel::showRateText(const QString &text)
{
    // The edit text only shows in an editable box; a pick-only box gets the text as its single
    // entry, so currentText() returns it for the clipboard copy and the printout.
    f.txtSamplingRate->setEditText(text);
    if (!f.txtSamplingRate->isEditable()) {
        f.txtSamplingRate->clear();
        f.txtSamplingRate->addItem(text);
    }
}

void GraphStatisticPanel::showFigures(const ChartStatistics &s)
{
    f.txtStartTime->setText(dateTimeText(s.startTime));
    showRateText(levelText(s.rate));
    f.txtAvgAll->setText(levelText(s.average));
    f.txtMax->setText(levelText(s.maximum));
    f.txtMaxTime->setText(dateTimeText(s.maxTime));
    f.txtMin->setText(levelText(s.minimum));
    f.txtMinTime->setText(dateTimeText(s.minTime));
    // The count left out is shown even when nothing else is: for example, 5 points all out of the
    // meter's range give readings 0, "5" here, and the fields below emptied.
    f.txtLeftOut->setText(QString::number(s.leftOut));
    // Without a reading there is no figure, only the count of the points left out.
    if (s.readings == 0) {
        for (QLineEdit *e : {f.txtAvgAll, f.txtMax, f.txtMaxTime, f.txtMin, f.txtMinTime})
            e->clear();
    }
}

void GraphStatisticPanel::showDataSetFigures(const DataSetDisplay &d)
{
    // Unlike showFigures, this also sets the count; Leq and the L values come separately through
    // showAcousticFigures.
    f.txtStartTime->setText(d.txtStartTime);
    showRateText(d.txtSamplingRate);
    f.txtDataNo->setText(d.txtDataNo);
    f.txtMax->setText(d.txtMax);
    f.txtMaxTime->setText(d.txtMaxTime);
    f.txtMin->setText(d.txtMin);
    f.txtMinTime->setText(d.txtMinTime);
    f.txtAvgAll->setText(d.txtAvgAll);
    f.txtLeftOut->setText(d.txtLeftOut);
}

void GraphStatisticPanel::showAcousticFigures(const std::optional<AcousticFigures> &a)
{
    // Without figures all four fields are emptied, so no value from an earlier chart stays.
    f.txtLeq->setText(a ? levelText(a->leq) : QString());
    f.txtL10->setText(a ? levelText(a->l10) : QString());
    f.txtL50->setText(a ? levelText(a->l50) : QString());
    f.txtL90->setText(a ? levelText(a->l90) : QString());
}

void GraphStatisticPanel::clearFigures()
{
    // txtStartTime, the rate box and txtDataNo are left as they are.
    for (QLineEdit *e : {f.txtAvgAll, f.txtMax, f.txtMin, f.txtMaxTime, f.txtMinTime, f.txtLeq, f.txtL10, f.txtL50,
                         f.txtL90, f.txtLeftOut})
        e->clear();
}
