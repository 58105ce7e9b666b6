#pragma once
// The main window's data logger service commands, run as the meter's jobs: RECALL1Click,
// EraseMemory1Click, Setup1Click and Cali1Click.
#include "logger/ui/TfrmSetup.h"
#include "tables/ui/TfrmDataCapture.h"

#include <QPointer>

class Meter;
class QMdiArea;

// RECALL1Click: the single-values window kept in window (created in workspace when there is none);
// messages go to boxes over parent.
void runRecall(Meter &meter, QPointer<TfrmDataCapture> &window, QMdiArea *workspace, QWidget *parent);
// EraseMemory1Click: refusal while recording, the question, the erase on the live link.
void runEraseMemory(Meter &meter, QWidget *parent);
// Setup1Click: the set-up window kept in window; brought back to normal size when it exists.
void openSetup(Meter &meter, QPointer<TfrmSetup> &window, QMdiArea *workspace);
