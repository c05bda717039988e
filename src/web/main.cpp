// prandix-web: the holders' ordering pages, served to browsers (behind a TLS reverse proxy).
#include "context/AppError.h"
#include "reports/CommandLine.h"
#include "web/WebServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("prandix-web"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Ordering from a browser: the card holders' pages of a prandix site."));
    parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption config = commandline::configOption();
    parser.addOption(config);
    // A value from parse ends the program with that status before any settings are read.
    if (const std::optional<int> done = commandline::parse(parser, QCoreApplication::arguments(), out, err))
        return *done;
    // Answered before commandline::settings runs, so the version shows even when no settings could
    // be loaded.
    if (parser.isSet(version)) {
        out << "prandix-web " PRANDIX_VERSION "\n";
        return 0;
    }
    try {
        const Settings settings = commandline::settings(parser, config);
        web::WebServer server(settings);
        // A failing listen throws AppError, which ends the program with status 1; the port printed
        // is the one bound, also when the settings ask for port 0.
        const quint16 port = server.listen();
        err << "prandix-web: listening on " << settings.web.listen << ':' << port << '\n';
        err.flush();
        // The server lives in this scope for the whole event loop, which runs every request
        // handler.
        return app.exec();
    } catch (const AppError &e) {
        err << "prandix-web: " << e.text() << '\n';
        return 1;
    }
}
