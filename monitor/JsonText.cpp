/*
 * Builds JSON text byte by byte from the files' raw fields. string escapes a field into a quoted
 * string. number keeps a field's text as a JSON number when JSON accepts it as written, and
 * otherwise quotes it. row joins both into one object by column name.
 */
#include "monitor/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace JsonText {

QByteArray string(const QByteArray &utf8)
{
    QByteArray out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xf];
                out += hex[c & 0xf];
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

QByteArray number(const QByteArray &text)
{
    if (text.isEmpty())
        return "null";
    double v = 0;
    const char *end = text.constData() + text.size();
    const auto [p, ec] = std::from_chars(text.constData(), end, v);
    // from_chars also accepts forms JSON forbids, and these checks send them to string. For
    // example, "-.5", "5.", "1e3" and "inf" come out quoted, while "-63.4" stays a number.
    const bool plain = ec == std::errc() && p == end && text[0] != '+' && !text.startsWith('.')
        && !text.startsWith("-.") && !text.endsWith('.') && !text.contains("e") && !text.contains("E")
        && !text.contains("inf") && !text.contains("nan");
    return plain ? text : string(text);
}

QByteArray row(const QList<QByteArray> &names, const QList<QByteArray> &fields,
               std::initializer_list<const char *> texts)
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool text = std::any_of(texts.begin(), texts.end(), [&](const char *t) { return names[i] == t; });
        if (i)
            out += ", ";
        out += string(names[i]) + ": ";
        // A row shorter than names gets null for the missing columns; fields beyond names are left
        // out.
        if (i >= fields.size())
            out += "null";
        else
            out += text ? string(fields[i]) : number(fields[i]);
    }
    return out + '}';
}

} // namespace JsonText
