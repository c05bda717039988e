#include "ui/Style.h"

#include <QLabel>
#include <QLineEdit>

namespace style {

void setInk(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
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
    widget->setAutoFillBackground(true);
}

} // namespace style
