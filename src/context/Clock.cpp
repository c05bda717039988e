/*
 * Runs a local event loop that a precise single-shot timer quits after MS milliseconds, holding
 * back user input.
 */
#include "context/Clock.h"

#include <QEventLoop>
#include <QTimer>

void Clock::wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
