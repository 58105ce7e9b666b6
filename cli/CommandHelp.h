#pragma once
// The help of k352-cli: the whole text (k352-cli --help) and each command's part of it (k352-cli
// COMMAND --help), both on standard output since they were asked for; and the short pointer to
// them that follows a usage error on standard error.
#include <QString>
#include <cstdio>

void printFullHelp(std::FILE *out);
// False when there is no such command.
bool printCommandHelp(const QString &command, std::FILE *out);
// "Try 'k352-cli [COMMAND] --help'." on standard error.
void printHelpPointer(const QString &command);
