/*
 * Writes chart points to a text file, one line per point, with a progress window and an
 * all-or-nothing replacement of the target. exportGraphText asks for a range, then passes
 * writeRangedExport a per-line callback that formats each point through one GraphLineFormatter.
 * writeRangedExport owns the TextFileWriter: it calls the callback for each index, flushes after
 * every line, reports progress, and only at the end either commits the file or cancels it.
 */
#include "data/GraphTextFile.h"

#include "app/Catalogue.h"
#include "data/DateTimeText.h"
#include "data/TextFileWriter.h"
#include "data/TextRange.h"

#include <cmath>

char separatorForFileName(const QString &fileName)
{
    // Only the last three characters count, in any case: "a.CSV" and even "datacsv" give ',',
    // while "a.txt" gives a tab.
    return fileName.right(3).compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0 ? ',' : '\t';
}

TextExportResult writeRangedExport(TextUi &ui, const QString &fileName, ProgressSetup setup, qint64 first,
                                   qint64 last, const std::function<bool(QByteArray &out, qint64 i)> &appendLine)
{
    TextExportResult result;
    // Both ends are included, so first 1 and last 10 give 10 progress steps.
    setup.total = last - first + 1;
    ui.progressOpen(setup);

    TextFileWriter file(fileName);
    // The progress window is already open here, so every return path has to close it first.
    if (!file.open()) {
        ui.progressClose();
        result.status = TextExportResult::OpenFailed;
        return result;
    }

    bool cancelled = false, failed = false;
    for (qint64 i = first; i <= last; ++i) {
        const qsizetype before = file.buffer().size();
        if (!appendLine(file.buffer(), i))
            break;
        // A line is counted only if the buffer grew, so a callback that appends nothing but
        // returns true still takes a progress step without adding to lines.
        if (file.buffer().size() != before)
            ++result.lines;
        if (!file.flush()) {
            failed = true;
            break;
        }
        if (!ui.progressStep(i - first + 1)) {
            cancelled = true;
            break;
        }
    }
    ui.progressClose();

    // Cancel is checked before commit, so the target is never replaced by a partial export.
    if (cancelled) {
        file.cancel();
        result.status = TextExportResult::Cancelled;
        return result;
    }
    // A commit failure is handled like a failed flush. Only this path shows a message; OpenFailed
    // returns silently.
    if (failed || !file.commit()) {
        file.cancel();
        result.status = TextExportResult::WriteFailed;
        ui.message(TextFileWriter::failureMessage(fileName));
        return result;
    }
    result.status = TextExportResult::Written;
    return result;
}

TextExportResult exportGraphText(TextUi &ui, const QString &fileName, const TDateTime *x, const float *y,
                                 qint64 count, char separator)
{
    // Any status other than Ok returns a default result: NotChosen with 0 lines.
    const RangeChoice range = askRange(ui, LoadStr(40), count);
    if (range.status != RangeChoice::Ok)
        return {};
    ProgressSetup setup;
    setup.caption = LoadStr(42);
    setup.text = LoadStr(43);
    GraphLineFormatter formatter(separator);
    // Points are 0-based; a point whose time is exactly 0 ends the export. A point without a level
    // (a reading out of the meter's range) has no line: no program reading the file would know
    // what a written stand-in meant.
    return writeRangedExport(ui, fileName, setup, range.start, range.end, [&](QByteArray &out, qint64 line) {
        const qint64 i = line - 1;
        if (x[i] == 0.0)
            return false;
        if (!std::isnan(y[i]))
            formatter.append(out, x[i], y[i]);
        return true;
    });
}
