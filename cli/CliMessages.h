#pragma once
// What k352-cli says on standard error: English, one line each, led by the program's name (and
// the command's, where it helps), each line written in one piece so that lines from the
// publishing thread never land inside one another. A closed standard error costs nothing.
#include <QString>

void cliMessage(const QString &text);
// "k352-cli: command: text"
void cliMessage(const char *command, const QString &text);
// Says text and returns code, for the failures that end a command.
int cliFail(int code, const QString &text);
int cliFail(int code, const char *command, const QString &text);
