#pragma once

#include <QApplication>

#include <functional>

class Dialogs;

// The application object. It is the one place where an error that no handler caught ends up:
// the standard error box shows the error's text and the form that raised it stays usable.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }
    bool notify(QObject *receiver, QEvent *event) override;

    // Runs WORK and shows any error it throws in the standard error box; false after an error.
    static bool guarded(Dialogs *dialogs, const std::function<void()> &work);

private:
    Dialogs *m_dialogs = nullptr;
};
