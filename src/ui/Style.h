#pragma once

#include <QColor>

#include <initializer_list>

class QLineEdit;
class QPushButton;
class QWidget;

// Colours of single widgets, as the forms set them by hand.
namespace style {

// Text colour of a label, button or check box.
void setInk(QWidget *widget, const QColor &colour);
// Background of an edit field, and its text colour.
void setBase(QLineEdit *edit, const QColor &colour, const QColor &text = Qt::black);
// Background of a label or panel.
void setFill(QWidget *widget, const QColor &colour);
// Buttons pressed only by a tap: never the focus, never the default, so the Enter of the touch
// keyboard or of a card reader stays with the field that has the focus.
void tapOnly(std::initializer_list<QPushButton *> buttons);
// A field's length limit never keeps half of a character (an emoji is two UTF-16 units): the half
// would be stored as "?".
void keepWholeCharacters(std::initializer_list<QLineEdit *> edits);

} // namespace style
