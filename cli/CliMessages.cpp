/*
 * Builds each message as one line with the program prefix, writes it in a single fwrite and
 * flushes. cliFail reports the message and hands back the exit code.
 */
#include "cli/CliMessages.h"

#include <cstdio>

void cliMessage(const QString &text)
{
    const QByteArray line = "k352-cli: " + text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void cliMessage(const char *command, const QString &text)
{
    cliMessage(QLatin1String(command) + QLatin1String(": ") + text);
}

int cliFail(int code, const QString &text)
{
    cliMessage(text);
    return code;
}

int cliFail(int code, const char *command, const QString &text)
{
    cliMessage(command, text);
    return code;
}
