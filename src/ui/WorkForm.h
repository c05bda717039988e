#pragma once

#include <QDialog>

// Places a top-level window in the middle of the primary screen.
void centreOnScreen(QWidget *window);

// Base of the modal work forms: fixed single border, no system menu (the title bar carries no
// buttons, so a form is left only through its own controls), centred on the screen.
class WorkForm : public QDialog {
    Q_OBJECT
public:
    WorkForm(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    // Colour of the form's background.
    void setBackground(const QColor &colour);
    // The form's own way out (its buttons, its timer): the only one that closes it.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    // Escape would close a dialog behind the form's back; the forms decide when they close.
    void keyPressEvent(QKeyEvent *event) override;
    // A close request from the window system (Alt+F4 and the like) is refused: on a shared
    // terminal a form is left only through its own controls.
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closing = false;
};
