#pragma once
// `k352-cli assess DIR ...`: the rating levels of a monitoring folder as CSV on standard output.
// `k352-cli note DIR ...` adds an adjustment (exclusion, KT, diary note) or removes one;
// `k352-cli notes DIR` lists them. Each returns an exit code of CliExit; messages go to standard
// error.
#include <QStringList>

int commandAssess(const QStringList &args);
int commandNote(const QStringList &args);
int commandNotes(const QStringList &args);

extern const char *const kAssessHelp;
