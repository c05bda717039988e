#include "ui/WorkForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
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
    setAutoFillBackground(true);
}

void centreOnScreen(QWidget *window)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = window->frameGeometry();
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
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) {
            raise();
            activateWindow();
        }
    });
}

void WorkForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void fillPendingForm(WorkForm *form, const QString &notice, const QString &closeCaption)
{
    auto *layout = new QVBoxLayout(form);
    auto *label = new QLabel(notice, form);
    label->setObjectName(QStringLiteral("pendingNotice"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    auto *close = new QPushButton(closeCaption, form);
    close->setObjectName(QStringLiteral("pendingClose"));
    close->setMinimumHeight(48);
    layout->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, form, &QDialog::accept);
    form->resize(480, 240);
}
