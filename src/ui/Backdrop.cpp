/*
 * Opens a frameless, unfocusable window filled with one colour over the whole primary screen as
 * soon as a Backdrop is built. The window lives in the Backdrop's unique_ptr, so it disappears
 * when the Backdrop is destroyed.
 */
#include "ui/Backdrop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

Backdrop::Backdrop(const QColor &colour)
    : m_window(std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus))
{
    m_window->setObjectName(QStringLiteral("backdrop"));
    // Shown without activation, so the form laid over it keeps the focus; the window is raised at
    // once, so whatever must sit above it has to be raised after it.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette p = m_window->palette();
    p.setColor(QPalette::Window, colour);
    m_window->setPalette(p);
    m_window->setAutoFillBackground(true);
    // Uses the full screen geometry rather than the available area, so panels are covered too;
    // with no primary screen the window keeps its default size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_window->setGeometry(screen->geometry());
    m_window->show();
    m_window->raise();
}

Backdrop::~Backdrop() = default;
