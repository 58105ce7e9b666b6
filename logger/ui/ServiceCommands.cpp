/*
 * Connects the service commands to their jobs. Each command builds the windows, dialogs and
 * callbacks its job needs from the shared ServicePieces and then runs the job. Recall and set-up
 * keep their window in the caller's QPointer.
 */
#include "logger/ui/ServiceCommands.h"

#include "app/ui/K352Application.h"
#include "logger/LoggerSetup.h"
#include "logger/ui/TfrmCali.h"

#include <QCoreApplication>
#include <QMdiArea>

SingleValuesRecall::Outcome runRecall(ServicePieces &p, QPointer<TfrmDataCapture> &window)
{
    RecallWindowUi ui(window, p.workspace, p.parent);
    // The callback runs Qt's pending events while the recall waits, and the live link's receive
    // handler is the one that goes back on the port afterwards.
    SingleValuesRecall recall(p.state, p.link.port(), p.clock, p.mainTimer, ui,
                              [] { QCoreApplication::processEvents(); });
    recall.setReceiveHandler(p.link.receiveHandler());
    return recall.RECALL1Click();
}

void runEraseMemory(ServicePieces &p)
{
    QWidget *parent = p.parent;
    eraseMemoryFromMenu(
        p.state, p.link,
        [parent](const QString &text) { showMessage(parent, QMessageBox::Information, QStringLiteral("Information"), text); },
        [parent](const QString &text) {
            // Only Yes confirms; No is the default button.
            return showMessage(parent, QMessageBox::Question, QStringLiteral("Confirm"), text,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                   == QMessageBox::Yes;
        });
}

void openSetup(ServicePieces &p, QPointer<TfrmSetup> &window)
{
    // An open window is restored and raised through its MDI subwindow when it has one, else
    // directly.
    if (window) {
        QWidget *frame = window->parentWidget() ? window->parentWidget() : window.data();
        frame->showNormal();
        frame->raise();
        return;
    }
    window = new TfrmSetup(p.state, p.link.port(), p.clock, p.mainTimer);
    if (p.workspace)
        window->addToWorkspace(p.workspace);
    else
        window->show();
}

void openCalibration(ServicePieces &p)
{
    openCalibrationDialog(p.state, p.link.port(), p.mainTimer, p.parent);
}
