#pragma once
// k352-cli run to its end: its exit code and what it wrote.
#include "support/CliProcess.h"

struct CliRun {
    int code = -1; // -1: it did not end within a minute
    QByteArray out, err;
};

inline CliRun runCli(const QStringList &args)
{
    CliProcess c;
    c.start(args);
    CliRun r;
    if (!c.p.waitForFinished(60000))
        return r;
    c.read();
    r.code = c.p.exitCode();
    r.out = c.out;
    r.err = c.err;
    return r;
}
