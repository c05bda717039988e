/*
 * Helpers that set colours and tap behaviour on single widgets. Each one changes a copy of the
 * widget's palette and writes it back, so roles it does not touch keep their values.
 */
#include "ui/Style.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace style {

void setInk(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    // Three roles, so one call colours a label's text, a button's caption and an edit's text
    // alike.
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

void setBase(QLineEdit *edit, const QColor &colour, const QColor &text)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Text, text);
    edit->setPalette(p);
}

void setFill(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    // Without auto-fill, a label or plain widget leaves its Window colour unpainted.
    widget->setAutoFillBackground(true);
}

void tapOnly(std::initializer_list<QPushButton *> buttons)
{
    for (QPushButton *b : buttons) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
}

void keepWholeCharacters(std::initializer_list<QLineEdit *> edits)
{
    for (QLineEdit *edit : edits) {
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
            // A text ending in a high surrogate holds only the first half of a pair; dropping that
            // half fires textChanged again, this time with the shortened text.
            if (!text.isEmpty() && text.back().isHighSurrogate())
                edit->setText(text.left(text.size() - 1));
        });
    }
}

} // namespace style
