/*
 * Shows the program's boxes and in-window notices for touch screens, and runs work so that a
 * thrown error ends in an error box. Every modal box goes through runBox, which lists it
 * process-wide while it runs, so closeOpen can reject a form's boxes innermost first. Dialogs
 * supplies the default notice and tell; QtDialogs builds message and input boxes with finger-sized
 * buttons.
 */
#include "context/Platform.h"

#include "context/AppError.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

// The boxes now open, innermost last: each runs its own modal loop.
QList<QPointer<QDialog>> &openBoxes()
{
    // QPointer entries turn null when a listed box is destroyed, and closeOpen skips those.
    static QList<QPointer<QDialog>> boxes;
    return boxes;
}

// Runs BOX modally, known to closeOpen while it is up.
int runBox(QDialog &box)
{
    // The box is added before exec and removed after it returns, so a box opened from inside
    // another comes after it in the list.
    openBoxes().append(&box);
    const int result = box.exec();
    openBoxes().removeAll(&box);
    return result;
}

// Buttons a finger hits: the boxes open over the touch screens.
// (A style sheet, since an input box makes its buttons only when it is shown.)
void fingerSized(QDialog &box)
{
    box.setStyleSheet(QStringLiteral("QPushButton { min-height: %1px; min-width: 120px; font-size: 16pt; }")
                          .arg(kFingerButtonHeight));
}

int runMessageBox(QMessageBox::Icon icon, QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QApplication::applicationName(), text, buttons, parent);
    fingerSized(box);
    return runBox(box);
}

Answer ask(QMessageBox::Icon icon, QWidget *parent, const QString &text)
{
    // Only the Ok button counts as Ok; Cancel or any other way out gives Cancel.
    return runMessageBox(icon, parent, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok ? Answer::Ok
                                                                                                     : Answer::Cancel;
}

} // namespace

void Dialogs::notice(QWidget *parent, const QString &text, int ms)
{
    // Inside the window rather than a window of its own: a kiosk runs without a window manager.
    QWidget *window = parent ? parent->window() : QApplication::activeWindow();
    if (!window)
        return;
    // A second refusal replaces the first notice rather than piling up over it.
    delete window->findChild<QLabel *>(QStringLiteral("notice"), Qt::FindDirectChildrenOnly);
    auto *label = new QLabel(text, window);
    label->setObjectName(QStringLiteral("notice"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(16);
    label->setStyleSheet(QStringLiteral("QLabel { background: #fff3b0; color: black; border: 2px solid #c00000; "
                                        "font-size: 16pt; font-weight: bold; }"));
    // Taps pass through the label to the widgets beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The width is the window width less 20, at most 520 and at least 200: a 300-pixel window
    // gives 280, and a 150-pixel one gives 200.
    const int width = std::min(window->width() - 20, 520);
    label->setFixedWidth(std::max(width, 200));
    label->adjustSize();
    label->move((window->width() - label->width()) / 2, (window->height() - label->height()) / 3);
    label->show();
    label->raise();
    // The timer is tied to the label, so it does not fire for a notice that was already replaced.
    QTimer::singleShot(ms, label, &QObject::deleteLater);
}

void Dialogs::tell(QWidget *parent, BoxKind kind, const QString &text)
{
    // This default relies on warning and information, which may ask Ok or Cancel; QtDialogs
    // overrides it to show only Ok.
    if (kind == BoxKind::Warning)
        warning(parent, text);
    else
        information(parent, text);
}

Answer QtDialogs::warning(QWidget *parent, const QString &text)
{
    return ask(QMessageBox::Warning, parent, text);
}

Answer QtDialogs::information(QWidget *parent, const QString &text)
{
    return ask(QMessageBox::Information, parent, text);
}

void QtDialogs::error(QWidget *parent, const QString &text)
{
    runMessageBox(QMessageBox::Critical, parent, text, QMessageBox::Ok);
}

void QtDialogs::tell(QWidget *parent, BoxKind kind, const QString &text)
{
    runMessageBox(kind == BoxKind::Warning ? QMessageBox::Warning : QMessageBox::Information, parent, text,
                  QMessageBox::Ok);
}

std::optional<QString> QtDialogs::input(QWidget *parent, const QString &caption, const QString &prompt, bool masked)
{
    QInputDialog box(parent);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    fingerSized(box);
    if (runBox(box) != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

void QtDialogs::closeOpen(QWidget *form)
{
    // A copy is walked from innermost to outermost; a null FORM closes nothing.
    const QList<QPointer<QDialog>> boxes = openBoxes();
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        QDialog *box = *it;
        // A box belongs to the form when its parent is FORM or lies inside it.
        if (box && form && (box->parentWidget() == form || form->isAncestorOf(box->parentWidget())))
            box->reject();
    }
}

bool runGuarded(Dialogs *dialogs, QWidget *parent, const std::function<void()> &work)
{
    QString text;
    // Only AppError and standard exceptions are caught here; anything else thrown leaves the
    // function.
    try {
        work();
        return true;
    } catch (const AppError &e) {
        text = e.text();
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    }
    if (dialogs) {
        // With no PARENT, the error box opens over the active modal box, or else over the active
        // window.
        if (!parent)
            parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        // Without DIALOGS the error shows nowhere, and only the false result reports it.
        dialogs->error(parent, text);
    }
    return false;
}
