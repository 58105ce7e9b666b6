// The main window's file, print and window commands: Open and Save with the operations their
// file names choose, table windows and the graphs made from them, printing, tiling, the manual.
#include "app/ui/TfrmMain.h"

#include "app/UserDataFolder.h"
#include "app/ui/K352Application.h"
#include "app/Catalogue.h"
#include "app/ui/ManualViewer.h"
#include "app/ui/Workspace.h"
#include "chart/ui/PESGraph.h"
#include "data/CollectionFile.h"
#include "data/TextFileWriter.h"
#include "data/WorkingCopy.h"
#include "graph/GraphFile.h"
#include "graph/ui/PrepareChart.h"
#include "logger/DataSetDisplay.h"
#include "data/MemoryImageParser.h"
#include "panel/ui/TfrmPanel.h"
#include "tables/ui/TablePrinter.h"
#include "tables/ui/TfrmDataCapture.h"
#include "tables/ui/TfrmList.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QToolButton>

// Builds the printer and the open/save commands once and binds each menu item and tool button to
// its handler, so it must run before any file command is used.
void TfrmMain::connectFileCommands()
{
    // The printer lives as long as the window, so a page set-up chosen in PrinterSetup1Click
    // carries over to every later print of a graph or table.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_openSave = std::make_unique<OpenSaveCommands>(this);
    // A lambda rather than a copied value, so the file dialogs start in whatever folder m_state
    // holds at the moment of the call.
    m_openSave->userDataFolder = [this] { return m_state.UserDataFolder; };
    OpenSaveActions &a = m_openSave->actions;
    a.openCollection = [this](const QString &name) { openCollection(name); };
    a.openGraphFile = [this](const QString &name) { openGraphFile(name); };
    a.readTextTable = [this](const QString &name, char sep) { readTextTable(name, sep); };
    a.readCaptureFile = [this](const QString &name) { readCaptureFile(name); };
    a.saveGraphFile = [this](TfrmGraph *window, const QString &name) {
        // A failed write is reported through OpenSaveCommands; only a successful save of the
        // real-time graph clears RealTimeUnsaved, and other graph windows touch no flag.
        const GraphFileResult r = saveGraphFile(window->PESGraph1->SaveState(), name);
        if (r.outcome != GraphFileResult::Ok)
            m_openSave->saveFailed(r.message);
        else if (window == m_realTimeGraph)
            m_state.RealTimeUnsaved = false;
    };
    // The memory of the collection on screen, as the store keeps it since its parse.
    a.saveCollection = [this](const QString &name) {
        // On success DownloadUnsaved is cleared and the data-set graph is pointed at the new file
        // name; on failure the flag stays set.
        if (saveCollection(m_session.store(), name)) {
            m_state.DownloadUnsaved = false;
            if (m_dataSetGraph)
                m_dataSetGraph->setCollectionFile(name);
        }
        else
            m_openSave->saveFailed(TextFileWriter::failureMessage(name));
    };

    // Each command has a menu item and a tool button, both bound to the same handler.
    offer(m_ui.Open1, &TfrmMain::Open1Click);
    offer(m_ui.SpeedButton1, &TfrmMain::Open1Click);
    offer(m_ui.Save1, &TfrmMain::Save1Click);
    offer(m_ui.SpeedButton2, &TfrmMain::Save1Click);
    offer(m_ui.Print1, &TfrmMain::btnPrintClick);
    offer(m_ui.btnPrint, &TfrmMain::btnPrintClick);
    offer(m_ui.PrinterSetup1, &TfrmMain::PrinterSetup1Click);
    // The false leaves Output to graph disabled at first; the activation handler below or
    // readTextTable switches it on.
    offer(m_ui.btnOutputToGraph, &TfrmMain::btnOutputToGraphClick, false);
    // "Output Tabular to graph" is offered while a table window is the active child; the panel or
    // a graph window switch it off, other windows leave it.
    connect(m_workspace, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // The sub-window is null when no child is active; then neither branch runs and the button
        // keeps its last state.
        QWidget *child = sub ? sub->widget() : nullptr;
        if (qobject_cast<TfrmList *>(child))
            setOutputToGraphEnabled(true);
        else if (qobject_cast<TfrmGraph *>(child) || qobject_cast<TfrmPanel *>(child))
            setOutputToGraphEnabled(false);
    });
    offer(m_ui.Tile1, &TfrmMain::Tile1Click);
    offer(m_ui.Cascade1, &TfrmMain::Cascade1Click);
    offer(m_ui.Contents1, &TfrmMain::Contents1Click);
    offer(m_ui.SpeedButton8, &TfrmMain::Contents1Click);
}

QWidget *TfrmMain::activeChild() const
{
    // Null when no child is active; Save1Click and btnPrintClick pass that null on.
    QMdiSubWindow *sub = m_workspace->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

void TfrmMain::setOutputToGraphEnabled(bool enabled)
{
    m_ui.btnOutputToGraph->setEnabled(enabled);
}

TfrmGraph *TfrmMain::newGraphWindow(GraphRole role, const QString &title)
{
    // Every graph window shares the session's link state and the one graph-windows state with the
    // others.
    auto *graph = new TfrmGraph(role, m_state, m_graphState);
    if (!title.isEmpty())
        graph->setWindowTitle(title);
    graph->onActivated = [this] { setOutputToGraphEnabled(false); };
    // The window's close question saves through saveWindow, so it learns whether a file was really
    // written.
    graph->save = [this, graph] { return saveWindow(graph); };
    m_workspace->addSubWindow(graph);
    return graph;
}

void TfrmMain::prepareChart(TfrmGraph *graph, TDateTime maxX, TDateTime minX, int n)
{
    QString error;
    PrepareChart(graph->PESGraph1, 1, 130, 30, maxX, minX, n, templatePath(appDataFolder()), &error);
    // The error text is filled only when the user's chart template could not be read.
    if (!error.isEmpty())
        showMessage(this, QMessageBox::Warning, QStringLiteral("Error"), error);
}

void TfrmMain::Open1Click()
{
    m_openSave->Open1Click();
}

void TfrmMain::openFiles(const QStringList &files)
{
    // Each name goes through the same extension-based choice as a file picked in the Open dialog.
    for (const QString &file : files)
        m_openSave->openFile(file);
}

bool TfrmMain::saveWindow(QWidget *window)
{
    // A cancelled file dialog saves nothing, just as a file that cannot be written does.
    const SaveOperation op = m_openSave->Save1Click(window);
    // For example, a cancelled dialog gives None and so false; a chosen file whose write fails
    // gives an operation but lastSaveFailed, and also false.
    return op != SaveOperation::None && !m_openSave->lastSaveFailed();
}

void TfrmMain::Save1Click()
{
    m_openSave->Save1Click(activeChild());
}

void TfrmMain::openCollection(const QString &fileName)
{
    // Opens or restores the data-set graph before parsing, so every outcome below that uses
    // m_dataSetGraph finds a window.
    openDataSetGraph();
    const QString folder = workingCopyFolder(m_state.UserDataFolder, QCoreApplication::applicationDirPath());
    const CollectionOpenResult r = openCollectionFile(fileName, m_session.store(), m_session.image(), folder, m_clock.now());
    switch (r.outcome) {
    // The store now matches a file: the list is refilled, data set 0 is shown and DownloadUnsaved
    // is cleared.
    case CollectionOpenResult::Loaded:
        m_dataSetGraph->fillDataSetList(dataSetListRows(m_session.store()));
        m_dataSetGraph->setCollectionFile(fileName);
        showDataSet(0);
        m_state.DownloadUnsaved = false;
        break;
    // The list is refilled from the store, but no data set is shown and the unsaved flag is left
    // as it was.
    case CollectionOpenResult::FolderError:
        m_dataSetGraph->fillDataSetList(dataSetListRows(m_session.store()));
        showMessage(this, QMessageBox::Warning, QStringLiteral("Error"), r.errorText);
        break;
    case CollectionOpenResult::TooLarge:
        showMessage(this, QMessageBox::Warning, QStringLiteral("Error"), r.errorText);
        break;
    case CollectionOpenResult::ParseFailed:
        // The collection on screen stays; the user learns why nothing changed.
        showMessage(this, QMessageBox::Warning, QStringLiteral("Error"),
                    QStringLiteral("\"%1\" holds no readable data sets.").arg(fileName));
        break;
    // These two outcomes show no message here.
    case CollectionOpenResult::CannotOpen:
    case CollectionOpenResult::EmptyFile:
        break;
    }
}

void TfrmMain::openGraphFile(const QString &fileName)
{
    ChartState state;
    // The file is read into a local state first, so a file that fails opens no empty window.
    const GraphFileResult r = loadGraphFile(fileName, state);
    if (r.outcome != GraphFileResult::Ok) {
        showMessage(this, QMessageBox::Warning, QStringLiteral("Error"), r.message);
        return;
    }
    TfrmGraph *graph = newGraphWindow(GraphRole::File, fileName);
    graph->PESGraph1->state() = std::move(state);
    // The moved-in state takes effect only after this re-initialisation.
    graph->PESGraph1->PEactions(sgReinitAndReset);
    graph->ShowChartStatistics();
    // The parent is the workspace frame added by addSubWindow; the window appears only once it is
    // shown.
    graph->parentWidget()->show();
}

void TfrmMain::readTextTable(const QString &fileName, char separator)
{
    TfrmList *list = TfrmList::readTextFile(fileName, separator, this);
    // A null list means the file was not read; nothing is added and the button keeps its state.
    if (!list)
        return;
    // The table hands its rows back through this hook when the user asks for a graph.
    list->outputToGraph = [this](const TableGraph &table, const QString &title) { outputToGraph(table, title); };
    list->addToWorkspace(m_workspace);
    setOutputToGraphEnabled(true);
}

void TfrmMain::readCaptureFile(const QString &fileName)
{
    if (TfrmDataCapture *capture = TfrmDataCapture::readCaptureFile(fileName, this))
        capture->addToWorkspace(m_workspace);
}

void TfrmMain::btnOutputToGraphClick()
{
    // Only a table window can produce a graph; with any other active child the click does nothing.
    if (auto *list = qobject_cast<TfrmList *>(activeChild()))
        list->btnOutputToGraphClick();
}

// A file graph window for the rows of a table; empty when the table's first or last time does not
// convert.
void TfrmMain::outputToGraph(const TableGraph &table, const QString &title)
{
    TfrmGraph *graph = newGraphWindow(GraphRole::File, title);
    const int n = int(table.xs.size());
    // With BadEnds the window is still shown, but with no chart set-up; with n zero the chart is
    // prepared over first to last with no data arrays given.
    if (table.status != TableGraph::BadEnds) {
        prepareChart(graph, table.last, table.first, n);
        graph->PESGraph1->setYAxisLabel(QStringLiteral("dB"));
        if (n > 0) {
            graph->PESGraph1->setXDataII(0, table.xs.data(), n);
            graph->PESGraph1->setYData(0, table.ys.data(), n);
        }
        graph->PESGraph1->PEactions(sgResetImage);
        graph->PESGraph1->PEactions(sgInvalidateImage);
        graph->ShowChartStatistics();
    }
    graph->parentWidget()->show();
}

void TfrmMain::btnPrintClick()
{
    QWidget *child = activeChild();
    // Graph windows print themselves; any other active child, null included, goes to
    // printTableWindow.
    if (auto *graph = qobject_cast<TfrmGraph *>(child)) {
        graph->print(*m_printer);
        return;
    }
    printTableWindow(child, *m_printer, this);
}

void TfrmMain::PrinterSetup1Click()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.exec();
}

void TfrmMain::Tile1Click()
{
    // Places the windows one below the other rather than using QMdiArea's own tiling.
    tileOneBelowTheOther(m_workspace);
}

void TfrmMain::Cascade1Click()
{
    m_workspace->cascadeSubWindows();
}

void TfrmMain::Contents1Click()
{
    // An empty file name means no manual was found; the message lists the places searched, in
    // German when that language is active.
    const ManualLookup found = openManual(m_state.UserDataFolder);
    if (found.file.isEmpty())
        showMessage(this, QMessageBox::Information, windowTitle(),
                    manualMissingText(found.searched, activeLanguage() == Language::German));
}
