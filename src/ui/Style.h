#pragma once

#include <QColor>

class QLabel;
class QLineEdit;
class QWidget;

// Colours of single widgets, as the forms set them by hand.
namespace style {

// Text colour of a label, button or check box.
void setInk(QWidget *widget, const QColor &colour);
// Background of an edit field (text stays black).
void setBase(QLineEdit *edit, const QColor &colour);
// Background of a label.
void setFill(QLabel *label, const QColor &colour);

} // namespace style
