#include "app/Application.h"

#include "context/AppError.h"
#include "context/Platform.h"

#include <exception>

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("prandix"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool result = false;
    guarded(m_dialogs, [&] { result = QApplication::notify(receiver, event); });
    return result;
}

bool Application::guarded(Dialogs *dialogs, const std::function<void()> &work)
{
    QString text;
    try {
        work();
        return true;
    } catch (const AppError &e) {
        text = e.text();
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    }
    if (dialogs)
        dialogs->error(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                         : QApplication::activeWindow(),
                       text);
    return false;
}
