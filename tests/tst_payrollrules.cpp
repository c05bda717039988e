/*
 * Checks the payroll rules: how one day's meal total splits into subsidy, amount to pay and room
 * left below the site's budget, the mail subject, the quoting of a semicolon-separated line, and
 * an encoder that turns lines into bytes of a named encoding. Each data slot fills the rows that
 * its test slot fetches. The encoder test calls one encoder several times, because it keeps its
 * substitutes and the texts it could not write between calls. An unknown encoding name fails at
 * construction with an AppError.
 */
#include "context/AppError.h"
#include "jobs/payroll/CsvFile.h"
#include "jobs/payroll/PayrollRules.h"
#include "engine/ValueText.h"

#include <QTest>

class tst_payrollrules : public QObject {
    Q_OBJECT
private slots:
    void dayComputation_data();
    void dayComputation();
    void mailSubject();
    void fields_data();
    void fields();
    void encoding_data();
    void encoding();
    void unknownEncodingIsRefused();
};

void tst_payrollrules::dayComputation_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("subsidy");
    QTest::addColumn<QString>("toPay"); // as written: P is not rounded, the general format shows 15 digits
    // belowBudget is M, what the total leaves under the site's budget, never below zero.
    QTest::addColumn<double>("belowBudget");

    const QString v1 = QStringLiteral("vesta1");
    const QString v2 = QStringLiteral("vesta2");
    // For the first site the rows give a budget of 17.50, a share of 3 always paid and a cap of
    // 14.50: 12.30 gives S = 12.30 - 3 = 9.30 and M = 17.50 - 12.30 = 5.20.
    QTest::newRow("12.30") << v1 << 12.30 << 9.30 << "3" << 5.20;
    // Over the budget the subsidy stops at the cap, and the rest, 20.00 - 14.50, is paid.
    QTest::newRow("20.00 over the cap") << v1 << 20.00 << 14.50 << "5.5" << 0.0;
    // Under the share there is no subsidy, and the whole total is paid.
    QTest::newRow("2.00 under the share") << v1 << 2.00 << 0.0 << "2" << 15.50;
    // The second site's rows give a budget of 19.00 and a cap of 16.00, with the same share of 3.
    QTest::newRow("other site 20.00") << v2 << 20.00 << 16.00 << "4" << 0.0;
    QTest::newRow("exactly the budget") << v1 << 17.50 << 14.50 << "3" << 0.0;
    QTest::newRow("other site exactly the budget") << v2 << 19.00 << 16.00 << "3" << 0.0;
    QTest::newRow("exactly the share") << v1 << 3.00 << 0.0 << "3" << 14.50;
    QTest::newRow("nothing") << v1 << 0.0 << 0.0 << "0" << 17.50;
    QTest::newRow("a cent under the budget") << v1 << 17.49 << 14.49 << "3" << 0.01;
    // Fractional web quantities (0.5 x a price) give totals with half cents. In binary, S x 100 and
    // M x 100 land exactly on a half (to the even cent), just under it or just over it; the double
    // decides, not its decimal reading: 3.145 - 3 is 0.14500000000000002 and goes up to 0.15.
    QTest::newRow("8.125: halves to even") << v1 << 8.125 << 5.12 << "3.005" << 9.38;
    QTest::newRow("6.495: S x 100 = 349.5, M x 100 = 1100.5") << v1 << 6.495 << 3.50 << "2.995" << 11.00;
    QTest::newRow("10.825: S x 100 just under 782.5") << v1 << 10.825 << 7.82 << "3.005" << 6.68;
    QTest::newRow("3.145: S x 100 just over 14.5") << v1 << 3.145 << 0.15 << "2.995" << 14.36;
    // S would be 14.505; held to the 14.50 cap first, it needs no rounding, and M falls below
    // zero, so it is 0.
    QTest::newRow("17.505: capped before rounding") << v1 << 17.505 << 14.50 << "3.005" << 0.0;
    QTest::newRow("other site 18.995") << v2 << 18.995 << 16.00 << "2.995" << 0.0;
}

void tst_payrollrules::dayComputation()
{
    QFETCH(QString, site);
    QFETCH(double, total);
    QFETCH(double, subsidy);
    QFETCH(QString, toPay);
    QFETCH(double, belowBudget);
    // day() gets the total and the constants that constantsFor picks for the site; the checks
    // below compare doubles exactly.
    const payroll::DayAmounts a = payroll::day(total, payroll::constantsFor(site));
    QCOMPARE(a.total, total);
    // In cents exactly: the same double as the decimal literal.
    QVERIFY2(a.subsidy == subsidy, qPrintable(QString::number(a.subsidy, 'g', 17)));
    QVERIFY2(a.belowBudget == belowBudget, qPrintable(QString::number(a.belowBudget, 'g', 17)));
    // P is the total less the subsidy in cents, itself not rounded.
    QVERIFY2(a.toPay == total - subsidy, qPrintable(QString::number(a.toPay, 'g', 17)));
    QCOMPARE(valuetext::number(a.toPay), toPay);
}

void tst_payrollrules::mailSubject()
{
    const QDate from(2026, 11, 2);
    const QDate to(2026, 11, 30);
    // Each site has its own fixed prefix, kept with its spacing as written; both dates follow as
    // day.month.year, joined by " - ".
    QCOMPARE(payroll::mailSubject(QStringLiteral("vesta1"), from, to),
             QStringLiteral("Situatie cantina VESTA 1= Brenivo 02.11.2026 - 30.11.2026"));
    QCOMPARE(payroll::mailSubject(QStringLiteral("vesta2"), from, to),
             QStringLiteral("Situatie cantina  VESTA 2= Talmo 02.11.2026 - 30.11.2026"));
}

void tst_payrollrules::fields_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("line");
    // Every field, the last included, ends with a semicolon, and the line ends with CR LF; an
    // empty field leaves two semicolons side by side.
    QTest::newRow("plain, empty last") << QStringList{"101", "Albu Ana", ""} << "101;Albu Ana;;\r\n";
    QTest::newRow("separator") << QStringList{"Pui; cartofi", "x"} << "\"Pui; cartofi\";x;\r\n";
    // A quote inside a field is doubled and the field is quoted.
    QTest::newRow("quote") << QStringList{"Ion \"Nelu\" Pop"} << "\"Ion \"\"Nelu\"\" Pop\";\r\n";
    // A line break stays inside the quoted field, so one record spans two text lines.
    QTest::newRow("line break") << QStringList{"Supa\r\nzilei"} << "\"Supa\r\nzilei\";\r\n";
    QTest::newRow("a lone quote inside") << QStringList{"5\" pizza"} << "\"5\"\" pizza\";\r\n";
}

void tst_payrollrules::fields()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, line);
    QCOMPARE(csv::line(fields), line);
}

void tst_payrollrules::encoding_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("lost");
    const QString cp = QStringLiteral("windows-1250");
    QTest::newRow("Romanian with cedilla") << cp << QStringLiteral("Ciorbă de burtă") << QByteArray("Ciorb\xe3 de burt\xe3;\r\n")
                                           << false;
    QTest::newRow("comma below as cedilla") << cp << QStringLiteral("Ștefan Țăranu, șnițel")
                                            << QByteArray("\xaatefan \xde\xe3ranu, \xbani\xfe" "el;\r\n") << false;
    // A letter the code page lacks is written as a near letter and is not counted as lost.
    QTest::newRow("accent the code page lacks") << cp << QStringLiteral("Peña") << QByteArray("Pena;\r\n") << false;
    QTest::newRow("ligature") << cp << QStringLiteral("ﬁlet") << QByteArray("filet;\r\n") << false;
    // Characters with no substitute become "?", and the whole text is reported as unencodable.
    QTest::newRow("no equivalent") << cp << QStringLiteral("Ramen 日本") << QByteArray("Ramen ??;\r\n") << true;
    // The character outside the basic plane, a surrogate pair, yields one "?"; the second "?" is
    // the text's own.
    QTest::newRow("outside the basic plane") << cp << QStringLiteral("Pizza 🍕?") << QByteArray("Pizza ??;\r\n") << true;
    QTest::newRow("utf-8 keeps every letter") << QStringLiteral("utf-8") << QStringLiteral("Ștefan 日本")
                                              << QByteArray("\xc8\x98tefan \xe6\x97\xa5\xe6\x9c\xac;\r\n") << false;
}

void tst_payrollrules::encoding()
{
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lost);
    csv::Encoder encoder(encoding);
    QCOMPARE(encoder.encode({text}), bytes);
    // The same text again (the substitutes are remembered) and a plain one after it.
    QCOMPARE(encoder.encode({text}), bytes);
    QCOMPARE(encoder.encode({QStringLiteral("Albu")}), QByteArray("Albu;\r\n"));
    // The lost text is listed once, though encoded twice, and the plain text adds nothing.
    QCOMPARE(encoder.unencodable(), lost ? QStringList{text} : QStringList());
}

void tst_payrollrules::unknownEncodingIsRefused()
{
    try {
        // The constructor throws; the message names both the refused value and the setting it came
        // from.
        csv::Encoder encoder(QStringLiteral("windows-9999"));
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY2(e.text().contains(QLatin1String("windows-9999")), qPrintable(e.text()));
        QVERIFY(e.text().contains(QLatin1String("[export] encoding")));
    }
}

QTEST_GUILESS_MAIN(tst_payrollrules)
#include "tst_payrollrules.moc"
