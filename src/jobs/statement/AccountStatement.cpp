/*
 * Holds the helpers behind the monthly statement form. They check the typed address and numbers,
 * build the mail's subject and recipient list, load the month's order lines into a report dataset
 * and word the form's notices. load() is the only one that touches the database: it copies each
 * selected row, column by column, into the master dataset. None of them keeps any state.
 */
#include "jobs/statement/AccountStatement.h"

#include "context/AppError.h"
#include "jobs/statement/StatementSql.h"

#include <QSqlRecord>

namespace statement {

bool isOneAddress(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    // at <= 0 rejects an empty local part, and at == size-1 rejects an empty domain. A second "@"
    // is also refused, so "a@b" passes while "@b", "a@" and "a@b@c" fail.
    if (at <= 0 || at == text.size() - 1 || text.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return false;
    for (const QChar c : text) {
        // isSpace covers blanks and line breaks, and the category test covers other control
        // characters.
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char(','))
            return false;
    }
    return true;
}

int wholeNumber(const QString &text, const QString &what, wording::Lang lang)
{
    bool ok = false;
    // Text that is not an integer, such as "3a" or an empty field, leaves ok false. No range is
    // checked here.
    const int value = text.toInt(&ok);
    if (!ok)
        throw AppError(wording::pick(lang, QStringLiteral("'%1' nu este un numar intreg (%2)."),
                                     QStringLiteral("'%1' is not a whole number (%2)."))
                           .arg(text, what));
    return value;
}

QString subject(const QString &holderName)
{
    return QStringLiteral("Cont cantina KELMAR. ATENTIE - nefinal ! ") + holderName;
}

QString recipients(const QString &serviceMailbox, const QString &address)
{
    // The result is one comma-joined string, so ADDRESS must have passed isOneAddress or it could
    // carry extra recipients.
    return serviceMailbox + QLatin1Char(',') + address;
}

report::ReportData load(OrderConnection &db, int holderId, int month, int year, const QDateTime &printedAt)
{
    // These names must match the query's output columns, including the computed alias valoare, and
    // the field names the statement template reads.
    static const QStringList columns = {QStringLiteral("data"),    QStringLiteral("denu"),   QStringLiteral("pret"),
                                        QStringLiteral("cant"),    QStringLiteral("valoare"), QStringLiteral("remark"),
                                        QStringLiteral("nume")};
    report::ReportData data;
    data.printedAt = printedAt;
    data.master = report::Dataset(columns);
    const Rows rows = db.select(sql::raport2e, {{"rr", holderId}, {"mm", month}, {"yy", year}});
    for (const QSqlRecord &r : rows) {
        QVariantList values;
        for (const QString &c : columns)
            values.append(r.value(c));
        data.master.append(values);
    }
    return data;
}

QString badAddressNotice(wording::Lang lang)
{
    return wording::pick(
        lang, QStringLiteral("Scrieti o singura adresa de e-mail, de forma nume@domeniu, fara spatii si fara virgule."),
        QStringLiteral("Please type one e-mail address, like name@domain, without blanks or commas."));
}

QString noOrdersNotice(int month, int year, wording::Lang lang)
{
    // The month is padded to two digits, so month 3 becomes "03", followed by a dot and the year.
    const QString period = QStringLiteral("%1.%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
    return wording::pick(lang, QStringLiteral("Nu aveti comenzi in luna %1: nu s-a trimis niciun e-mail."),
                         QStringLiteral("You have no orders in %1: no e-mail was sent."))
        .arg(period);
}

} // namespace statement
