#include "app/Application.h"
#include "app/FormSet.h"
#include "app/TForm1.h"
#include "context/Platform.h"
#include "context/Settings.h"

#include <QCommandLineParser>
#include <QFileInfo>

int main(int argc, char **argv)
{
    Application app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(PRANDIX_VERSION));
    QtDialogs dialogs;
    SystemClock clock;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Meal pre-order terminal for the company canteen."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QStringLiteral("Settings file (default: %1).").arg(Settings::defaultFile()),
                                          QStringLiteral("FILE"));
    parser.addOption(configOption);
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
