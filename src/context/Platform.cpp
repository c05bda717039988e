#include "context/Platform.h"

#include "context/AppError.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <exception>

namespace {

Answer ask(QMessageBox::Icon icon, QWidget *parent, const QString &text)
{
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

} // namespace

void Clock::wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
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
    QMessageBox::critical(parent, QApplication::applicationName(), text);
}

std::optional<QString> QtDialogs::input(QWidget *parent, const QString &caption, const QString &prompt, bool masked)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt,
                                               masked ? QLineEdit::Password : QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

bool runGuarded(Dialogs *dialogs, QWidget *parent, const std::function<void()> &work)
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
    if (dialogs) {
        if (!parent)
            parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        dialogs->error(parent, text);
    }
    return false;
}
