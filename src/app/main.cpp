#include "app/Application.h"
#include "app/FormSet.h"
#include "app/TForm1.h"
#include "context/Platform.h"
#include "context/Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>

namespace {

QCommandLineOption describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Meal pre-order terminal for the company canteen."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption config(QStringLiteral("config"),
                              QStringLiteral("Settings file (default: %1).").arg(Settings::defaultFile()),
                              QStringLiteral("FILE"));
    parser.addOption(config);
    return config;
}

bool asksHelpOrVersion(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "-?", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Help and version are answered without the widgets' application object, which needs a display
    // (an SSH session or a service account has none).
    if (asksHelpOrVersion(argc, argv)) {
        QCoreApplication console(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("prandix"));
        QCoreApplication::setApplicationVersion(QStringLiteral(PRANDIX_VERSION));
        QCommandLineParser parser;
        describe(parser);
        parser.process(console); // prints and ends the program
        return 0;
    }

    Application app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(PRANDIX_VERSION));
    QtDialogs dialogs;
    SystemClock clock;

    QCommandLineParser parser;
    const QCommandLineOption configOption = describe(parser);
    parser.process(app);

    // Without a settings file the built-in values apply; a file named on the command line must exist.
    Settings settings = Settings::defaults();
    const QString file = parser.isSet(configOption) ? parser.value(configOption) : Settings::defaultFile();
    if ((parser.isSet(configOption) || QFileInfo::exists(file))
        && !Application::guarded(&dialogs, [&] { settings = Settings::load(file); }))
        return 1;

    int rc = 1;
    {
        FormSet forms(settings, Platform{&dialogs, &clock});
        if (forms.create()) {
            forms.Form1()->show();
            rc = app.exec();
        }
    }
    return rc;
}
