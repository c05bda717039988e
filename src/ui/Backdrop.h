#pragma once

#include <QColor>

#include <memory>

class QWidget;

// A plain window over the whole screen while it lives, laid under a form smaller than the screen:
// the texts of the window that opened the form do not show around it.
class Backdrop {
public:
    explicit Backdrop(const QColor &colour);
    ~Backdrop();
    Backdrop(const Backdrop &) = delete;
    Backdrop &operator=(const Backdrop &) = delete;

    QWidget *window() const { return m_window.get(); }

private:
    std::unique_ptr<QWidget> m_window;
};
