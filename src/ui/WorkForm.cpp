/*
 * Base behaviour of the modal forms. Close requests from the window system and Escape are refused,
 * so only done() closes a form, and each form is centred and brought to the front every time it is
 * shown.
 */
#include "ui/WorkForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

WorkForm::WorkForm(const QString &objectName, const QString &caption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
}

void WorkForm::setBackground(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    // Needed for the Window colour to be painted behind the controls.
    setAutoFillBackground(true);
}

void centreOnScreen(QWidget *window)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = window->frameGeometry();
        // Centres the frame, title bar included, in the area left free by panels; with no primary
        // screen the window stays where it is.
        r.moveCenter(screen->availableGeometry().center());
        window->move(r.topLeft());
    }
}

void WorkForm::showEvent(QShowEvent *event)
{
    centreOnScreen(this);
    QDialog::showEvent(event);
    // Without a window manager nothing else puts the form in front of the one that opened it.
    raise();
    activateWindow();
    // Raised once more on the next turn of the event loop, unless the form was closed by then.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) {
            raise();
            activateWindow();
        }
    });
}

void WorkForm::done(int result)
{
    // The flag is up only while QDialog::done runs, so a close event arriving during it passes
    // closeEvent and any other close event is ignored.
    m_closing = true;
    QDialog::done(result);
    m_closing = false;
}

void WorkForm::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void WorkForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepted and dropped, because QDialog's own handling of Escape would reject the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
