// prandix-lists: the daily lists mail without the desktop, for a scheduled run.
#include "context/Clock.h"
#include "cli/ListsCommand.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    // PDF files need fonts but no screen: a scheduled run has none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("prandix-lists"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    SystemClock clock;
    const int rc = runListsCommand(QGuiApplication::arguments(), out, err, clock);
    out.flush();
    err.flush();
    return rc;
}
