#include "app/Application.h"
#include "app/FormSet.h"
#include "app/TForm1.h"
#include "context/AppError.h"
#include "order/Torder.h"
#include "support/Scripted.h"
#include "support/TestDb.h"

#include <QPushButton>
#include <QTest>

class tst_startup : public QObject {
    Q_OBJECT
private slots:
    void formsAreCreatedOnceInTheirOrder();
    void unreachableDatabaseEndsTheStart();
    void uncaughtErrorsShowTheErrorBoxAndTheFormStaysUsable();
};

void tst_startup::formsAreCreatedOnceInTheirOrder()
{
    TestDb db(QStringLiteral("startup"));
    ScriptedDialogs dialogs;
    SystemClock clock;
    Settings s = db.programSettings();
    s.siteLabel = QStringLiteral("Cluj");
    FormSet forms(s, Platform{&dialogs, &clock});
    QVERIFY(forms.create());
    QCOMPARE(forms.creationOrder(), (QStringList{QStringLiteral("Form1"), QStringLiteral("order"),
                                                 QStringLiteral("rapoarte"), QStringLiteral("zicard"),
                                                 QStringLiteral("cant"), QStringLiteral("zi_email"),
                                                 QStringLiteral("inrolare"), QStringLiteral("hr")}));
    QVERIFY(forms.Form1()->Myc().isOpen()); // connected while the login form was created
    QCOMPARE(forms.context().siteLabel, QStringLiteral("Cluj"));
    QCOMPARE(forms.context().holderId, 0);
    QVERIFY(forms.context().holderName.isEmpty());
    // The order form addresses the database the login form's creation put into the context.
    forms.order()->MyConnection1().open();
    QCOMPARE(forms.order()->MyConnection1().select(QStringLiteral("SELECT DATABASE()")).first().value(0).toString(),
             s.orderDb.database);
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_startup::unreachableDatabaseEndsTheStart()
{
    ScriptedDialogs dialogs;
    SystemClock clock;
    Settings s = Settings::defaults();
    s.orderDb = TestDb::server();
    s.orderDb.port = 1;
    s.orderDb.database = QStringLiteral("corvisan_order_vesta1");
    FormSet forms(s, Platform{&dialogs, &clock});
    QVERIFY(!forms.create());
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
    QVERIFY2(dialogs.texts(QStringLiteral("error")).first().contains(QLatin1String("connect"), Qt::CaseInsensitive),
             qPrintable(dialogs.texts(QStringLiteral("error")).first()));
    QVERIFY(forms.creationOrder().isEmpty());
}

void tst_startup::uncaughtErrorsShowTheErrorBoxAndTheFormStaysUsable()
{
    ScriptedDialogs dialogs;
    static_cast<Application *>(QCoreApplication::instance())->setDialogs(&dialogs);
    QPushButton button(QStringLiteral("go"));
    int clicks = 0;
    connect(&button, &QPushButton::clicked, this, [&] {
        ++clicks;
        if (clicks == 1)
            throw AppError(QStringLiteral("Table 'cards' doesn't exist"));
        throw std::runtime_error("'x' is not a valid integer value");
    });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QCOMPARE(dialogs.texts(QStringLiteral("error")),
             (QStringList{QStringLiteral("Table 'cards' doesn't exist"), QStringLiteral("'x' is not a valid integer value")}));
    static_cast<Application *>(QCoreApplication::instance())->setDialogs(nullptr);
}

int main(int argc, char **argv)
{
    Application app(argc, argv);
    tst_startup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
