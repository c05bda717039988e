#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

// On-screen keyboard for the touch screen. Its keys never take the focus: each tap is delivered
// as a key press to whichever field has the focus, exactly as a hardware keyboard would.
class TouchKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit TouchKeyboard(QWidget *parent = nullptr);

    // The key whose caption is TEXT ("Enter", "Shift", "Space", "<-" or a character), for tests.
    QPushButton *key(const QString &text) const;

private:
    void press(QPushButton *key);
    void send(int key, const QString &text);
    void setShift(bool on);

    QList<QPushButton *> m_letters;
    bool m_shift = false;
};
