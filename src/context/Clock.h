#pragma once

#include <QDateTime>

// The wall clock, behind an interface so that tests can set the date.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Waits MS milliseconds while the windows keep repainting; keys and clicks wait until after.
    virtual void wait(int ms);
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
