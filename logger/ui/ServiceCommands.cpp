#include "logger/ui/ServiceCommands.h"

#include "app/ui/K352Application.h"
#include "logger/ui/RecallWindowUi.h"
#include "meter/Meter.h"

#include <QMdiArea>

void runRecall(Meter &meter, QPointer<TfrmDataCapture> &window, QMdiArea *workspace, QWidget *parent)
{
    RecallWindowUi ui(window, workspace, parent);
    meter.readStoredValues(ui);
}

void runEraseMemory(Meter &meter, QWidget *parent)
{
    const MeterResult<> erased = meter.eraseMemory([parent](const QString &text) {
        return showMessage(parent, QMessageBox::Question, QStringLiteral("Confirm"), text,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    });
    if (erased.status == JobStatus::Recording)
        showMessage(parent, QMessageBox::Information, QStringLiteral("Information"), erased.message);
}

void openSetup(Meter &meter, QPointer<TfrmSetup> &window, QMdiArea *workspace)
{
    if (window) {
        QWidget *frame = window->parentWidget() ? window->parentWidget() : window.data();
        frame->showNormal();
        frame->raise();
        return;
    }
    window = new TfrmSetup(meter);
    if (workspace)
        window->addToWorkspace(workspace);
    else
        window->show();
}
