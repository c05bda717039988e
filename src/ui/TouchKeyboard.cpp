/*
 * Builds an on-screen keyboard in a grid of half-key columns and turns taps into key events for
 * the focused widget. Every key is kept in m_keys with what it types plain and shifted. press
 * tells by the key's plain text whether it is a named key or a character, send delivers it, and
 * showCaptions relabels every button after Shift or Caps change. The one-shot Shift and the
 * lasting Caps are the only state, read together through shifted().
 */
#include "ui/TouchKeyboard.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// Each row: pairs of what a key types without and with Shift ("" with Shift: the capital letter).
struct Row {
    int indent; // in half keys
    QList<QPair<QString, QString>> keys;
};

QList<Row> keyRows()
{
    const auto letters = [](const QString &chars) {
        QList<QPair<QString, QString>> keys;
        for (const QChar c : chars)
            keys.append({QString(c), QString(c.toUpper())});
        return keys;
    };
    QList<QPair<QString, QString>> digits;
    const QString plain = QStringLiteral("1234567890-=");
    const QString shift = QStringLiteral("!@#$%^&*()_+");
    for (int i = 0; i < plain.size(); ++i)
        digits.append({QString(plain.at(i)), QString(shift.at(i))});
    QList<QPair<QString, QString>> bottom = letters(QStringLiteral("zxcvbnm"));
    bottom.append({QStringLiteral(","), QStringLiteral(";")});
    bottom.append({QStringLiteral("."), QStringLiteral(":")});
    bottom.append({QStringLiteral("/"), QStringLiteral("?")});
    return {
        {0, digits},
        {1, letters(QStringLiteral("qwertyuiopăî"))},
        {2, letters(QStringLiteral("asdfghjklșțâ"))},
        {3, bottom},
    };
}

const QString kBackspace = QStringLiteral("<-");
const QString kEnter = QStringLiteral("Enter");
const QString kShift = QStringLiteral("Shift");
const QString kCaps = QStringLiteral("Caps");
const QString kSpace = QStringLiteral("Space");

// A button shows '&' only when it is doubled (a single one marks a shortcut).
QString caption(const QString &text)
{
    QString c = text;
    // Example: the shifted 7 key types "&" and gets the caption "&&", which the button shows as
    // "&".
    return c.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TouchKeyboard::TouchKeyboard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TouchKeyboard"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(3);
    grid->setContentsMargins(2, 2, 2, 2);

    const auto makeButton = [this](const QString &text) {
        auto *b = new QPushButton(caption(text), this);
        // A tap would otherwise move the focus to the button, and send would then deliver the key
        // to the button instead of the field.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(40, 40);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QFont f = b->font();
        f.setPixelSize(20);
        b->setFont(f);
        return b;
    };
    const auto makeKey = [&](const QString &normal, const QString &shifted) {
        Key k{makeButton(normal), normal, shifted};
        // Only Backspace repeats while held.
        k.button->setAutoRepeat(normal == kBackspace);
        m_keys.append(k);
        // The lambda captures the index, not a reference, because appending later keys may
        // reallocate m_keys.
        connect(k.button, &QPushButton::clicked, this, [this, index = m_keys.size() - 1] { press(m_keys.at(index)); });
        return k.button;
    };

    // Each key spans two half-columns so that rows can be staggered like a real keyboard.
    int r = 0;
    for (const Row &row : keyRows()) {
        int column = row.indent;
        if (r == 3) {
            // Shift fills half-columns 0 to 2, so the bottom letters start at 3.
            m_shiftKey = makeKey(kShift, kShift);
            m_shiftKey->setCheckable(true);
            grid->addWidget(m_shiftKey, r, 0, 1, 3);
            column = 3;
        }
        for (const auto &[normal, shifted] : row.keys) {
            grid->addWidget(makeKey(normal, shifted), r, column, 1, 2);
            column += 2;
        }
        // Row ends: Backspace after the digits, Enter after the middle letters, Caps after the
        // bottom letters.
        if (r == 0)
            grid->addWidget(makeKey(kBackspace, kBackspace), r, column, 1, 3);
        else if (r == 2)
            grid->addWidget(makeKey(kEnter, kEnter), r, column, 1, 4);
        else if (r == 3) {
            m_capsKey = makeKey(kCaps, kCaps);
            m_capsKey->setCheckable(true);
            grid->addWidget(m_capsKey, r, column, 1, 3);
        }
        ++r;
    }
    // The last row: @, a Space bar 16 half-columns wide, and _, whose shifted characters are ' and
    // ".
    grid->addWidget(makeKey(QStringLiteral("@"), QStringLiteral("'")), r, 2, 1, 2);
    grid->addWidget(makeKey(kSpace, kSpace), r, 4, 1, 16);
    grid->addWidget(makeKey(QStringLiteral("_"), QStringLiteral("\"")), r, 20, 1, 2);
    // Half-columns of one width: left to itself the layout starves the columns that only the wide
    // keys at the row ends span, and Enter no longer shows its caption on a narrow form.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, 1);
}

QPushButton *TouchKeyboard::key(const QString &text) const
{
    for (const Key &k : m_keys) {
        // A character key is found by what it types in the current mode; named keys match in
        // either mode, since their two texts are equal.
        if ((shifted() ? k.shifted : k.normal) == text)
            return k.button;
    }
    return nullptr;
}

void TouchKeyboard::setGreyGradient()
{
    // The selector is this widget's object name, so the gradient does not spread to the key
    // buttons; WA_StyledBackground makes a plain QWidget paint it.
    setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #808080, "
                                 "stop:1 #c0c0c0); }")
                      .arg(objectName()));
    setAttribute(Qt::WA_StyledBackground);
}

void TouchKeyboard::press(const Key &key)
{
    if (key.normal == kShift) {
        setShift(!m_shift);
    } else if (key.normal == kCaps) {
        // Caps cancels a pending Shift, so Shift then Caps gives capitals until Caps is tapped
        // again.
        m_caps = !m_caps;
        m_shift = false;
        showCaptions();
    } else if (key.normal == kBackspace) {
        send(Qt::Key_Backspace, QString());
    } else if (key.normal == kEnter) {
        send(Qt::Key_Return, QStringLiteral("\r"));
    } else if (key.normal == kSpace) {
        send(Qt::Key_Space, QStringLiteral(" "));
    } else {
        const QString text = shifted() ? key.shifted : key.normal;
        // The key code comes from the upper-case character, so a and A both send Key_A and only
        // the text tells them apart. Shift then drops after this one character, while Caps stays
        // on.
        send(text.at(0).toUpper().unicode(), text);
        if (m_shift)
            setShift(false);
    }
}

void TouchKeyboard::send(int key, const QString &text)
{
    // Nothing is sent when no widget has the focus.
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    // Press and release are delivered at once with no modifier, since the shift state is already
    // in the text.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

void TouchKeyboard::setShift(bool on)
{
    m_shift = on;
    showCaptions();
}

void TouchKeyboard::showCaptions()
{
    // Named keys type the same text plain and shifted, so only character keys change their
    // captions.
    for (const Key &k : std::as_const(m_keys))
        k.button->setText(caption(shifted() ? k.shifted : k.normal));
    // Clicking a checkable button toggles it by itself; these lines set it back to match the state
    // that press decided.
    m_shiftKey->setChecked(m_shift);
    m_capsKey->setChecked(m_caps);
}
