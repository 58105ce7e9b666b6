/*
 * Finds the manual for the active program language and gives the file to a supplied opener, or
 * otherwise to the desktop viewer. It returns both the file and every place searched, so that on a
 * miss the caller can build its message with manualMissingText.
 */
#include "app/ui/ManualViewer.h"

#include "app/Catalogue.h"
#include "app/ManualFile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLocale>
#include <QUrl>

ManualLookup openManual(const QString &userDataFolder, const std::function<void(const QString &)> &open)
{
    // The manual in the language the program speaks (--lang), whatever the system's is.
    const QLocale::Language language = activeLanguage() == Language::German ? QLocale::German : QLocale::English;
    ManualLookup out;
    // The search list is filled even when a manual is found. Both lookups use the same language
    // and folders.
    out.searched = helpCandidates(language, QCoreApplication::applicationDirPath(), userDataFolder);
    out.file = findManual(language, QCoreApplication::applicationDirPath(), userDataFolder);
    if (out.file.isEmpty())
        return out;
    if (open)
        open(out.file);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(out.file));  // the result is not checked
    return out;
}

QString manualMissingText(const QStringList &searched, bool german)
{
    const QString head = german ? QStringLiteral("Die Bedienungsanleitung wurde nicht gefunden. Gesucht in:")
                                : QStringLiteral("The user manual was not found. Looked for:");
    return head + QLatin1Char('\n') + searched.join(QLatin1Char('\n'));
}
