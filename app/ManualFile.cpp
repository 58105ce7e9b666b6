/*
 * Lists, in search order, the paths where Help may find a manual, and returns the first of them
 * that exists. A language maps to two file names, a PDF and an HTML page. manualCandidates joins
 * the PDF name to up to three folders, and helpCandidates adds the HTML name in those same
 * folders. findManual walks the list with an existence test that is passed in, or in its short
 * form uses the file system.
 */
#include "app/ManualFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString withSlash(const QString &folder)
{
    // Adds '/' only when it is missing, so "docs" and "docs/" both give "docs/".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
} // namespace

QString manualFileName(QLocale::Language language)
{
    // Any language without a case below keeps English.
    const char *code = "en";
    switch (language) {
    case QLocale::Chinese: code = "cn"; break;
    case QLocale::German: code = "de"; break;
    case QLocale::Spanish: code = "es"; break;
    case QLocale::French: code = "fr"; break;
    case QLocale::Italian: code = "it"; break;
    case QLocale::Dutch: code = "nl"; break;
    default: break;
    }
    // German, for instance, gives "0415 3524 de 03.pdf".
    return QStringLiteral("0415 3524 %1 03.pdf").arg(QLatin1String(code));
}

QStringList manualCandidates(QLocale::Language language, const QString &programFolder, const QString &userDataFolder)
{
    const QString tail = QStringLiteral("Instruction Manual/") + manualFileName(language);
    QStringList out;
    if (!programFolder.isEmpty()) {
        out << withSlash(programFolder) + tail;
        // <prefix>/bin/k352 -> the package's documentation, <prefix>/share/doc/k352/manual/
        const QString doc = QDir::cleanPath(withSlash(programFolder) + QStringLiteral("../share/doc/k352/manual"));
        // cleanPath drops the trailing slash, so withSlash adds it again before the name. This
        // candidate has no "Instruction Manual" folder.
        out << withSlash(doc) + manualFileName(language);
    }
    if (!userDataFolder.isEmpty())
        out << withSlash(userDataFolder) + tail;
    return out;
}

QString programManualFileName(QLocale::Language language)
{
    return language == QLocale::German ? QStringLiteral("k352_4-manual-de.html")
                                       : QStringLiteral("k352_4-manual-en.html");
}

QStringList helpCandidates(QLocale::Language language, const QString &programFolder, const QString &userDataFolder)
{
    QStringList out = manualCandidates(language, programFolder, userDataFolder);
    const QString instrument = manualFileName(language);
    const QString own = programManualFileName(language);
    // The size is taken before the loop, so only the original candidates are walked and none of
    // the ones appended here.
    const int n = out.size();
    for (int i = 0; i < n; ++i)
        out << out[i].left(out[i].size() - instrument.size()) + own;
    return out;
}

QString findManual(const QStringList &candidates, const std::function<bool(const QString &)> &exists)
{
    // The first match wins. An empty list, or no match, gives an empty string.
    for (const QString &c : candidates) {
        if (exists(c))
            return c;
    }
    return {};
}

QString findManual(QLocale::Language language, const QString &programFolder, const QString &userDataFolder)
{
    return findManual(helpCandidates(language, programFolder, userDataFolder),
                      [](const QString &path) { return QFileInfo(path).isFile(); });
}
