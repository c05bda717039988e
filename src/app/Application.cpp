/*
 * Names the application and runs guarded work through runGuarded, with no parent widget for the
 * error box.
 */
#include "app/Application.h"

#include "context/Platform.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("prandix"));
}

bool Application::guarded(Dialogs *dialogs, const std::function<void()> &work)
{
    return runGuarded(dialogs, nullptr, work);
}
