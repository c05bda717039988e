#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;

// On-screen keyboard for the touch screen. Its keys never take the focus: each tap is delivered
// as a key press to whichever field has the focus, exactly as a hardware keyboard would.
// It types the Romanian letters and the punctuation of passwords and e-mail addresses; Shift
// changes the next key only, Caps until it is tapped again, and every key shows what it types now.
class TouchKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit TouchKeyboard(QWidget *parent = nullptr);

    // The key that now types TEXT (a character), or the key named TEXT ("Enter", "Shift", "Caps",
    // "Space", "<-"), for tests.
    QPushButton *key(const QString &text) const;
    // The grey-to-silver background of the dialogs' keyboards.
    void setGreyGradient();

private:
    struct Key {
        QPushButton *button = nullptr;
        QString normal;  // what it types without Shift
        QString shifted; // with Shift or Caps
    };

    void press(const Key &key);
    void send(int key, const QString &text);
    void setShift(bool on);
    void showCaptions();
    bool shifted() const { return m_shift || m_caps; }

    QList<Key> m_keys;
    QPushButton *m_shiftKey = nullptr;
    QPushButton *m_capsKey = nullptr;
    bool m_shift = false;
    bool m_caps = false;
};
