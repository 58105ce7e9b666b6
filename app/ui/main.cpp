// Program entry: the about box as splash, the main window, the event loop.
#include "app/ui/K352Application.h"
#include "app/ui/TfrmAbout.h"
#include "app/ui/TfrmMain.h"
#include "link/WireLog.h"
#include "sim/PtyMeter.h"
#include "sim/SimCommands.h"

#include <QCommandLineParser>
#include <QScreen>
#include <QSocketNotifier>
#include <unistd.h>
#include <QTextStream>
#include <exception>
#include <memory>
#include <optional>

namespace {
// The value of --lang (or --lang=VALUE) before the application exists: the language decides which
// of Qt's translations it loads. The parser checks the option again below.
QString langArgument(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--"))
            break;
        if (arg == QLatin1String("--lang") && i + 1 < argc)
            return QString::fromLocal8Bit(argv[i + 1]);
        if (arg.startsWith(QLatin1String("--lang=")))
            return arg.mid(7);
    }
    return QString();
}

// Whether the arguments ask for the usage or the version: those are answered without a display,
// before any window system is needed.
bool asksForUsageOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" || arg == "--version")
            return true;
    }
    return false;
}

struct Options {
    QCommandLineOption port{QStringLiteral("port"),
                            QStringLiteral("Serial device to try first (may be given more than once)."),
                            QStringLiteral("PATH")};
    QCommandLineOption demo{QStringLiteral("demo"),
                            QStringLiteral("Start a simulated meter on a pseudo-terminal and use it.")};
    QCommandLineOption service{QStringLiteral("service"),
                               QStringLiteral("Show the service items of the data logger menu.")};
    QCommandLineOption logWire{QStringLiteral("log-wire"),
                               QStringLiteral("Append every byte read from and written to the serial port to FILE, as "
                                              "hexadecimal with the date and time of each read and write."),
                               QStringLiteral("FILE")};
    QCommandLineOption lang{QStringLiteral("lang"),
                            QStringLiteral("Language of the program: de or en (default: the system's)."),
                            QStringLiteral("LANG")};

    void addTo(QCommandLineParser &parser) const
    {
        parser.setApplicationDescription(QStringLiteral("Companion program of the kavor 352-4 sound level meter"));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({port, demo, service, logWire, lang});
        parser.addPositionalArgument(QStringLiteral("files"),
                                     QStringLiteral("Files to open (.rec, .ghf, .txt, .csv, .cap)."),
                                     QStringLiteral("[FILE...]"));
    }
};

// Exit codes as k352-cli's: 1 for a usage error.
int usageError(const QString &why)
{
    QTextStream(stderr) << "k352: " << why << "\nTry 'k352 --help' for more information.\n";
    return 1;
}

// The arguments parsed; the usage or the version printed on standard output when they were asked
// for (they were asked for, so they are no error). An exit code when the program ends here.
std::optional<int> parseArguments(QCommandLineParser &parser, const QStringList &arguments)
{
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        QTextStream(stdout) << "k352 " << TfrmAbout::versionString() << '\n';
        return 0;
    }
    return std::nullopt;
}
} // namespace

int main(int argc, char *argv[])
{
    const Options o;
    // The usage and the version need no display: they are answered before the window system starts.
    if (asksForUsageOrVersion(argc, argv)) {
        QCoreApplication core(argc, argv);
        QCommandLineParser parser;
        o.addTo(parser);
        return parseArguments(parser, core.arguments()).value_or(0);
    }
    // A usage error is answered without a display as well: the arguments are checked before the
    // window system starts (parse() needs no application object).
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        QCommandLineParser early;
        o.addTo(early);
        if (!early.parse(arguments))
            return usageError(early.errorText());
    }
    const std::optional<Language> language = chooseLanguage(langArgument(argc, argv), QLocale::system());
    if (!language)
        return usageError(QStringLiteral("unknown language \"%1\" (de or en)").arg(langArgument(argc, argv)));
    K352Application app(argc, argv, *language);
    QCoreApplication::setApplicationName(QStringLiteral("k352_4"));
    QCoreApplication::setApplicationVersion(TfrmAbout::versionString());
    // A system without regional settings (the C locale) would show English month names and a
    // point in a German program: it gets the German conventions then. Any other system's settings
    // are used as they are.
    if (QLocale::system().language() == QLocale::C && activeLanguage() == Language::German)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    QCommandLineParser parser;
    o.addTo(parser);
    if (const std::optional<int> end = parseArguments(parser, app.arguments()))
        return *end;
    if (parser.isSet(o.logWire) && !startWireLogFile(parser.value(o.logWire))) {
        QTextStream(stderr) << "k352: " << parser.value(o.logWire) << ": cannot be written\n";
        return 4;
    }

    // Declared before the main window so that it outlives the port that talks to it.
    std::unique_ptr<PtyMeter> demoMeter;
    std::unique_ptr<TfrmMain> mainWindow;
    try {
        TfrmMainOptions options;
        options.extraPorts = parser.values(o.port);
        options.serviceItems = parser.isSet(o.service);
        options.files = parser.positionalArguments();
        if (parser.isSet(o.demo)) {
            demoMeter = std::make_unique<PtyMeter>();
            if (demoMeter->start()) {
                options.extraPorts.prepend(demoMeter->slavePath());
            } else {
                QTextStream(stderr) << "k352: simulated meter not started: " << demoMeter->errorString() << '\n';
                demoMeter.reset();
            }
        }

        auto *splash = new TfrmAbout;
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->showAsSplash();

        mainWindow = std::make_unique<TfrmMain>(options);
        mainWindow->setSplash(splash);
        // Fill the screen also where no window manager maximises the window.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            mainWindow->setGeometry(screen->availableGeometry());
        mainWindow->showMaximized();
    } catch (const std::exception &e) {
        showMessage(nullptr, QMessageBox::Critical, QStringLiteral("Error"), QString::fromStdString(e.what()));
        return 1;
    }

    // The demo meter takes k352-sim's commands on standard input ("off", "on", "spell 85 10", ...),
    // so that a demonstration can show a lost meter or a loud spell. Nothing when stdin is empty.
    QByteArray stdinPending;
    std::unique_ptr<QSocketNotifier> stdinNotifier;
    if (demoMeter) {
        stdinNotifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(stdinNotifier.get(), &QSocketNotifier::activated, [&] {
            char buf[512];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) {
                stdinNotifier->setEnabled(false);
                return;
            }
            stdinPending.append(buf, n);
            for (qsizetype nl; (nl = stdinPending.indexOf('\n')) >= 0; stdinPending.remove(0, nl + 1))
                applySimCommand(*demoMeter, std::string_view(stdinPending.constData(), size_t(nl)));
        });
    }

    const int rc = app.exec();
    stdinNotifier.reset();
    mainWindow.reset();
    if (demoMeter)
        demoMeter->stop();
    return rc;
}
