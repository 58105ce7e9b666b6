#pragma once
// JSON text of the monitoring files' rows, with the times and figures exactly as the files hold
// them: a figure is copied as written, an empty one is null. For the messages and pages that
// hand the files' contents on.
#include <QByteArray>
#include <QList>
#include <initializer_list>

namespace JsonText {
// The text as a JSON string, quotes included.
QByteArray string(const QByteArray &utf8);
// A figure as a JSON number, as written; null when empty; a string when it is not a plain number.
QByteArray number(const QByteArray &text);
// An object of a row by its column names: the columns named in texts are strings, the others
// figures (see number). A field the row lacks is null.
QByteArray row(const QList<QByteArray> &names, const QList<QByteArray> &fields,
               std::initializer_list<const char *> texts);
} // namespace JsonText
