/*
 * Tests that clicking the TouchKeyboard's buttons types into whichever QLineEdit has focus,
 * without taking that focus away. Each interactive test builds a window holding fields and the
 * keyboard, waits until the window is active, focuses a field and clicks the buttons that
 * `kb->key()` finds by the text they type at that moment. Shift applies to one key only, and Caps
 * stays on until it is tapped again. The last two tests check that every caption has glyphs in its
 * font and fits inside its key at three sizes.
 */
#include "ui/TouchKeyboard.h"

#include <QApplication>
#include <QFontInfo>
#include <QRawFont>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

class tst_keyboard : public QObject {
    Q_OBJECT
private slots:
    void typesIntoTheFocusedFieldWithoutTakingFocus();
    void enterReachesTheField();
    void typesRomanianLettersAndSymbols();
    void everyKeyShowsItsCaption();
    void captionsFitTheirKeys_data();
    void captionsFitTheirKeys();
};

void tst_keyboard::typesIntoTheFocusedFieldWithoutTakingFocus()
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *a = new QLineEdit(&w);
    auto *b = new QLineEdit(&w);
    auto *kb = new TouchKeyboard(&w);
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(kb);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));

    b->setFocus();
    // Traced: Shift makes "A" upper case, so "n", "a" and Space give "Ana ". "7" is then removed
    // by "<-", and "3" follows, which gives "Ana 3".
    for (const char *k : {"Shift", "A", "n", "a", "Space", "7", "<-", "3"})
        QTest::mouseClick(kb->key(QString::fromLatin1(k)), Qt::LeftButton);
    QCOMPARE(b->text(), QStringLiteral("Ana 3"));
    // The keyboard's buttons must not take focus; otherwise the keys after the first would lose
    // the field.
    QVERIFY(b->hasFocus());
    QVERIFY(a->text().isEmpty());
}

void tst_keyboard::enterReachesTheField()
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *a = new QLineEdit(&w);
    auto *kb = new TouchKeyboard(&w);
    layout->addWidget(a);
    layout->addWidget(kb);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    a->setFocus();
    int entered = 0;
    // Counts emissions, so exactly one shows that the Enter key sends a single Return to the
    // focused field.
    connect(a, &QLineEdit::returnPressed, this, [&] { ++entered; });
    QTest::mouseClick(kb->key(QStringLiteral("Enter")), Qt::LeftButton);
    QCOMPARE(entered, 1);
}

void tst_keyboard::typesRomanianLettersAndSymbols()
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *field = new QLineEdit(&w);
    auto *kb = new TouchKeyboard(&w);
    layout->addWidget(field);
    layout->addWidget(kb);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    field->setFocus();
    const auto tap = [&](const QString &k) {
        QPushButton *b = kb->key(k);
        QVERIFY2(b, qPrintable(QStringLiteral("no key types ") + k));
        QTest::mouseClick(b, Qt::LeftButton);
    };

    // Shift changes the next key only, and the keys show what they type meanwhile.
    tap(QStringLiteral("Shift"));
    // With Shift down, `key()` finds the upper-case key and the key shows the upper-case letter.
    QCOMPARE(kb->key(QStringLiteral("Ș"))->text(), QStringLiteral("Ș"));
    // A QPushButton shows a single "&" as a mnemonic marker, so the text "&&" is what shows a
    // literal ampersand.
    QCOMPARE(kb->key(QStringLiteral("&"))->text(), QStringLiteral("&&")); // shown as "&"
    // `key()` matches what a key types now, so the lower-case letter is not found while Shift is
    // down.
    QVERIFY(!kb->key(QStringLiteral("ș")));
    // Only "Ș" is shifted. The second Shift applies only to "!", and "2" and "4" are typed
    // unshifted again.
    for (const char *k : {"Ș", "t", "e", "f", "a", "n", "Shift", "!", "2", "4"})
        tap(QString::fromUtf8(k));
    QCOMPARE(field->text(), QStringLiteral("Ștefan!24"));
    // After the shifted key, the digit key shows its plain caption again, which proves Shift was
    // released.
    QCOMPARE(kb->key(QStringLiteral("1"))->text(), QStringLiteral("1"));

    // Caps stays until tapped again; e-mail punctuation without Shift.
    field->clear();
    // Caps makes "Ă" and "Î" upper case; the second Caps returns to "â" and "ț". The punctuation
    // is reached without Shift, except ";", which needs it.
    for (const char *k : {"Caps", "Ă", "Î", "Caps", "â", "ț", ".", "b", "-", "c", "@", "x", "_", "/", "Shift", ";"})
        tap(QString::fromUtf8(k));
    QCOMPARE(field->text(), QStringLiteral("ĂÎâț.b-c@x_/;"));
}

void tst_keyboard::everyKeyShowsItsCaption()
{
    // Without a font that has the glyphs every key would show an empty box and nothing else would fail.
    TouchKeyboard kb;
    const QList<QPushButton *> keys = kb.findChildren<QPushButton *>();
    // Guards against a keyboard with no buttons, which would pass the loop below without checking
    // anything.
    QVERIFY(keys.size() > 40);
    for (const QPushButton *key : keys) {
        const QRawFont raw = QRawFont::fromFont(key->font());
        QVERIFY2(raw.isValid(), qPrintable(key->text()));
        // Undoes the mnemonic escape so that the glyph of "&" itself is checked.
        const QString shown = key->text() == QLatin1String("&&") ? QStringLiteral("&") : key->text();
        for (const QChar c : shown)
            QVERIFY2(raw.supportsCharacter(c), qPrintable(QFontInfo(key->font()).family() + QLatin1Char(' ') + c));
    }
}

void tst_keyboard::captionsFitTheirKeys_data()
{
    QTest::addColumn<QSize>("size");
    // The sizes at which the keyboard is shown on those forms.
    QTest::newRow("statement form") << QSize(784, 296);
    QTest::newRow("quantity dialog") << QSize(865, 257);
    QTest::newRow("login form") << QSize(1000, 288);
}

void tst_keyboard::captionsFitTheirKeys()
{
    QFETCH(QSize, size);
    TouchKeyboard kb;
    kb.resize(size);
    kb.show();
    QVERIFY(QTest::qWaitForWindowExposed(&kb));
    for (const QPushButton *key : kb.findChildren<QPushButton *>()) {
        const QString shown = key->text() == QLatin1String("&&") ? QStringLiteral("&") : key->text();
        const int text = key->fontMetrics().horizontalAdvance(shown);
        // 8 px is left for the button's own padding around the caption.
        QVERIFY2(text + 8 <= key->width(), qPrintable(QStringLiteral("%1: %2 px of text on a key %3 px wide")
                                                          .arg(shown).arg(text).arg(key->width())));
        // A key that fits its caption could still lie partly outside the keyboard at a small size.
        QVERIFY2(kb.rect().contains(key->geometry()), qPrintable(shown));
    }
}

QTEST_MAIN(tst_keyboard)
#include "tst_keyboard.moc"
