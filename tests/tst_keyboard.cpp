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
    void everyKeyShowsItsCaption();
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
    for (const char *k : {"Shift", "A", "n", "a", "Space", "7", "<-", "3"})
        QTest::mouseClick(kb->key(QString::fromLatin1(k)), Qt::LeftButton);
    QCOMPARE(b->text(), QStringLiteral("Ana 3"));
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
    connect(a, &QLineEdit::returnPressed, this, [&] { ++entered; });
    QTest::mouseClick(kb->key(QStringLiteral("Enter")), Qt::LeftButton);
    QCOMPARE(entered, 1);
}

void tst_keyboard::everyKeyShowsItsCaption()
{
    // Without a font that has the glyphs every key would show an empty box and nothing else would fail.
    TouchKeyboard kb;
    const QList<QPushButton *> keys = kb.findChildren<QPushButton *>();
    QVERIFY(keys.size() > 40);
    for (const QPushButton *key : keys) {
        const QRawFont raw = QRawFont::fromFont(key->font());
        QVERIFY2(raw.isValid(), qPrintable(key->text()));
        for (const QChar c : key->text())
            QVERIFY2(raw.supportsCharacter(c), qPrintable(QFontInfo(key->font()).family() + QLatin1Char(' ') + c));
    }
}

QTEST_MAIN(tst_keyboard)
#include "tst_keyboard.moc"
