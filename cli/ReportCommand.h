#pragma once
// `k352-cli report DIR --out FILE.pdf ...`: the measurement report of a monitoring folder as a
// PDF file, German or English, with the figures `assess` prints for the same options. Painting
// needs a QApplication (the charts are QCustomPlot's); the tool makes one, off screen, for this
// command.
#include <QStringList>

int commandReport(const QStringList &args);
// Whether the command needs a QApplication rather than a QCoreApplication.
bool commandNeedsGui(const QString &command);

extern const char *const kReportHelp;
