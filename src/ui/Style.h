#pragma once

#include <QColor>

class QLineEdit;
class QWidget;

// Colours of single widgets, as the forms set them by hand.
namespace style {

// Text colour of a label, button or check box.
void setInk(QWidget *widget, const QColor &colour);
// Background of an edit field, and its text colour.
void setBase(QLineEdit *edit, const QColor &colour, const QColor &text = Qt::black);
// Background of a label or panel.
void setFill(QWidget *widget, const QColor &colour);

} // namespace style
