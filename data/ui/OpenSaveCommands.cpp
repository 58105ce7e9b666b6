/*
 * Carries out the File menu's Open and Save commands. Open1Click runs the choice dialog, then the
 * file dialog set up for that choice, and passes the chosen name to a callback in actions.
 * openFile does the same for a name given directly, such as one from the command line, after
 * checking that the file can be opened. Save1Click sorts the active child window into a kind, runs
 * the save dialog set up for that kind, and sends the chosen name, by its extension, to a
 * callback. Any callback left unset makes its operation do nothing, and m_saveFailed reports
 * whether the last Save failed.
 */
#include "data/ui/OpenSaveCommands.h"

#include "app/WindowTexts.h"
#include "app/ui/K352Application.h"
#include "data/GraphTextFile.h"
#include "data/TextFileWriter.h"
#include "data/ui/ScopeTextUi.h"
#include "data/ui/TfrmOpenSave.h"
#include "chart/ui/PESGraph.h"
#include "graph/ui/TfrmGraph.h"
#include "tables/ui/TfrmDataCapture.h"
#include "tables/ui/TfrmList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMdiSubWindow>
#include <vector>

namespace {
// A child of the workspace is given either as the window or as its frame.
template <typename T> T *windowOf(QWidget *child)
{
    // The window itself is tried first, then the widget inside its MDI frame; the result is null
    // when neither is a T, so callers must allow for null.
    if (auto *w = qobject_cast<T *>(child))
        return w;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(child))
        return qobject_cast<T *>(frame->widget());
    return nullptr;
}

TextExportResult exportChartText(QWidget *parent, TfrmGraph *window, const QString &fileName, char separator)
{
    const PESGraph *chart = window->PESGraph1;
    const ChartData &data = chart->state().data;
    // Only subset 0 is written; without subsets the count is 0 and null arrays are passed, so the
    // chart's arrays are never asked for when they may not exist.
    const int count = data.Subsets() > 0 ? data.Points() : 0;
    // A point without a level (a reading out of the meter's range, a table row without one) has
    // no line in the file.
    ScopeTextUi ui(parent);
    return exportGraphText(ui, fileName, count > 0 ? data.xArray(0) : nullptr, count > 0 ? data.yArray(0) : nullptr,
                           count, separator);
}
} // namespace

// programFolder is fixed once, here; the export callbacks capture this and route every result
// through check, so m_saveFailed reflects the text exports as well.
OpenSaveCommands::OpenSaveCommands(QWidget *parent)
    : programFolder(QCoreApplication::applicationDirPath()), m_parent(parent)
{
    // A write that fails has been reported by the export; a file that cannot even be created
    // has not.
    const auto check = [this](const TextExportResult &r, const QString &name) {
        if (r.status == TextExportResult::OpenFailed) {
            saveFailed(TextFileWriter::failureMessage(name));
        } else if (r.status == TextExportResult::WriteFailed) {
            m_saveFailed = true;
        }
    };
    actions.exportGraphText = [this, check](TfrmGraph *w, const QString &name, char sep) {
        check(exportChartText(m_parent, w, name, sep), name);
    };
    actions.exportTable = [check](TfrmList *w, const QString &name) { check(w->saveAs(name), name); };
    actions.exportCapture = [check](TfrmDataCapture *w, const QString &name) { check(w->saveAs(name), name); };
}

void OpenSaveCommands::saveFailed(const QString &message)
{
    m_saveFailed = true;
    showMessage(m_parent, QMessageBox::Warning, QStringLiteral("Error"), message);
}

QString OpenSaveCommands::folder() const
{
    // Without a userDataFolder callback an empty folder is passed, and initialFolder then falls
    // back to programFolder.
    return initialFolder(userDataFolder ? userDataFolder() : QString(), programFolder);
}

bool OpenSaveCommands::comma() const
{
    // A set commaDecimal callback overrides the locale; otherwise the current QLocale's decimal
    // point decides, and with a comma the filter lists offer no CSV.
    return commaDecimal ? commaDecimal() : QLocale().decimalPoint() == QLatin1String(",");
}

ChildClass OpenSaveCommands::childClassOf(QWidget *child)
{
    if (!child)
        return ChildClass::None;
    // The graph test comes first, and the window's role separates the data-set graph from every
    // other graph window.
    if (const TfrmGraph *graph = windowOf<TfrmGraph>(child))
        return graph->role() == GraphRole::DataSet ? ChildClass::DataSetGraph : ChildClass::Graph;
    if (windowOf<TfrmList>(child))
        return ChildClass::List;
    if (windowOf<TfrmDataCapture>(child))
        return ChildClass::DataCapture;
    return ChildClass::Other;
}

void OpenSaveCommands::Open1Click()
{
    TfrmOpenSave choiceDialog(m_parent);
    choiceDialog.prepareForOpen(comma());
    // When runChoice is set, it runs the dialog in place of the modal exec and supplies the
    // result.
    const int result = runChoice ? runChoice(choiceDialog) : choiceDialog.exec();
    switch (TfrmOpenSave::choiceOf(result)) {
    case OpenChoice::Collection: {
        // A collection is read whatever extension the chosen name has; only the single-file path
        // decides by extension.
        OpenDialog1.setup(openDialogSetup(OpenChoice::Collection, comma(), folder()));
        const QString name = OpenDialog1.execute(m_parent);
        if (!name.isEmpty() && actions.openCollection)
            actions.openCollection(name);
        break;
    }
    case OpenChoice::SingleFile: openSingleFile(); break;
    case OpenChoice::Capture: openCaptureFile(); break;
    case OpenChoice::Cancel: break;
    }
}

void OpenSaveCommands::openSingleFile()
{
    OpenDialog1.setup(openDialogSetup(OpenChoice::SingleFile, comma(), folder()));
    const QString name = OpenDialog1.execute(m_parent);
    // The extension alone, in any case, picks the operation: "Data.CSV" gives ".csv", while a name
    // like "a.rec" gives None, so run reads nothing.
    if (!name.isEmpty())
        run(singleFileOperation(name), name);
}

void OpenSaveCommands::run(OpenOperation operation, const QString &name)
{
    switch (operation) {
    case OpenOperation::Collection:
        if (actions.openCollection)
            actions.openCollection(name);
        break;
    case OpenOperation::GraphFile:
        if (actions.openGraphFile)
            actions.openGraphFile(name);
        break;
    case OpenOperation::TextTableComma:
        if (actions.readTextTable)
            actions.readTextTable(name, ',');
        break;
    case OpenOperation::TextTableTab:
        if (actions.readTextTable)
            actions.readTextTable(name, '\t');
        break;
    case OpenOperation::Capture:
        if (actions.readCaptureFile)
            actions.readCaptureFile(name);
        break;
    case OpenOperation::None: break;
    }
}

bool OpenSaveCommands::openFile(const QString &fileName)
{
    // The checks run in order: an unknown extension is reported before the file is looked at, and
    // isFile rejects folders before open is tried. The error detail is the system's text when the
    // file exists, otherwise the no-such-file text.
    const OpenOperation operation = fileOperation(fileName);
    QFile file(fileName);
    QString problem;
    if (operation == OpenOperation::None)
        problem = messageText("UnknownFileType").arg(fileName);
    else if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        problem = messageText("CannotOpen").arg(fileName, file.exists() ? file.errorString() : messageText("NoSuchFile"));
    if (!problem.isEmpty()) {
        showMessage(m_parent, QMessageBox::Warning, QStringLiteral("Error"), problem);
        return false;
    }
    // The file was opened only to prove it can be read; it is closed before run so that the
    // operation can open it itself.
    file.close();
    run(operation, fileName);
    return true;
}

void OpenSaveCommands::openCaptureFile()
{
    OpenDialog1.setup(openDialogSetup(OpenChoice::Capture, comma(), folder()));
    const QString name = OpenDialog1.execute(m_parent);
    if (!name.isEmpty() && actions.readCaptureFile)
        actions.readCaptureFile(name);
}

// Returns the operation that was dispatched, or None when no save kind applies or no name was
// chosen; whether the write worked is left in m_saveFailed.
SaveOperation OpenSaveCommands::Save1Click(QWidget *activeChild)
{
    // Reset first, so that a failure from an earlier Save does not carry over.
    m_saveFailed = false;
    const ChildClass cls = childClassOf(activeChild);
    // graph is null for tables and single-values windows; only the graph cases use it.
    TfrmGraph *graph = windowOf<TfrmGraph>(activeChild);
    const SaveWindow window = saveWindowFor(cls);
    if (window == SaveWindow::None || window == SaveWindow::Other)
        return SaveOperation::None;

    SaveDialog1.setup(saveDialogSetup(window, comma(), folder()));
    const QString name = SaveDialog1.execute(m_parent);
    if (name.isEmpty())
        return SaveOperation::None;

    // The name's extension chooses the operation within the window's kind; for tables and capture
    // files it also fixes the separator.
    const SaveOperation op = saveOperation(window, name);
    switch (op) {
    case SaveOperation::GraphFile:
        if (actions.saveGraphFile)
            actions.saveGraphFile(graph, name);
        break;
    case SaveOperation::Collection:
        if (actions.saveCollection)
            actions.saveCollection(name);
        break;
    case SaveOperation::GraphTextTab:
        if (actions.exportGraphText)
            actions.exportGraphText(graph, name, '\t');
        break;
    case SaveOperation::GraphTextComma:
        if (actions.exportGraphText)
            actions.exportGraphText(graph, name, ',');
        break;
    case SaveOperation::TableText:
        if (actions.exportTable)
            actions.exportTable(windowOf<TfrmList>(activeChild), name);
        break;
    case SaveOperation::CaptureText:
        if (actions.exportCapture)
            actions.exportCapture(windowOf<TfrmDataCapture>(activeChild), name);
        break;
    case SaveOperation::None: break;
    }
    return op;
}
