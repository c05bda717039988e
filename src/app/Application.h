#pragma once

#include <QApplication>

#include <functional>

class Dialogs;

// The application object. Errors never reach it: every entry point from Qt into the forms
// (signals, event handlers, timers) catches at its own edge and shows the standard error box.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    // Runs WORK and shows any error it throws in the standard error box; false after an error.
    static bool guarded(Dialogs *dialogs, const std::function<void()> &work);
};
