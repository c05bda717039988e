#include "ui/TouchKeyboard.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace {

const char *const kRows[] = {"1234567890-", "qwertyuiop", "asdfghjkl", "zxcvbnm.@_"};

const QString kBackspace = QStringLiteral("<-");
const QString kEnter = QStringLiteral("Enter");
const QString kShift = QStringLiteral("Shift");
const QString kSpace = QStringLiteral("Space");

} // namespace

TouchKeyboard::TouchKeyboard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TouchKeyboard"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(3);
    grid->setContentsMargins(2, 2, 2, 2);

    auto makeKey = [this](const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(44, 40);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setAutoRepeat(caption == kBackspace);
        QFont f = b->font();
        f.setPixelSize(20);
        b->setFont(f);
        connect(b, &QPushButton::clicked, this, [this, b] { press(b); });
        return b;
    };

    // Each key spans two half-columns so that rows can be staggered like a real keyboard.
    int row = 0;
    for (const char *keys : kRows) {
        const QString line = QString::fromLatin1(keys);
        const int indent = row;
        for (int i = 0; i < line.size(); ++i) {
            QPushButton *b = makeKey(line.mid(i, 1));
            if (line.at(i).isLetter())
                m_letters.append(b);
            grid->addWidget(b, row, indent + 2 * i, 1, 2);
        }
        const int end = indent + 2 * int(line.size());
        if (row == 0)
            grid->addWidget(makeKey(kBackspace), row, end, 1, 3);
        else if (row == 2)
            grid->addWidget(makeKey(kEnter), row, end, 1, 4);
        else if (row == 3)
            grid->addWidget(makeKey(kShift), row, end, 1, 3);
        ++row;
    }
    grid->addWidget(makeKey(kSpace), row, 4, 1, 14);
}

QPushButton *TouchKeyboard::key(const QString &text) const
{
    const QList<QPushButton *> keys = findChildren<QPushButton *>();
    for (QPushButton *b : keys) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void TouchKeyboard::press(QPushButton *key)
{
    const QString caption = key->text();
    if (caption == kShift) {
        setShift(!m_shift);
    } else if (caption == kBackspace) {
        send(Qt::Key_Backspace, QString());
    } else if (caption == kEnter) {
        send(Qt::Key_Return, QStringLiteral("\r"));
    } else if (caption == kSpace) {
        send(Qt::Key_Space, QStringLiteral(" "));
    } else {
        const QChar c = caption.at(0);
        send(c.toUpper().unicode(), caption);
        if (m_shift)
            setShift(false);
    }
}

void TouchKeyboard::send(int key, const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

void TouchKeyboard::setShift(bool on)
{
    m_shift = on;
    for (QPushButton *b : std::as_const(m_letters))
        b->setText(on ? b->text().toUpper() : b->text().toLower());
}
