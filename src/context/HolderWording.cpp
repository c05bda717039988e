#include "context/HolderWording.h"

#include <QRegularExpression>

namespace wording {

Lang of(const QString &language)
{
    return language == QLatin1String("EN") ? Lang::English : Lang::Romanian;
}

QString pick(Lang lang, const QString &ro, const QString &en)
{
    switch (lang) {
    case Lang::Romanian:
        return ro;
    case Lang::English:
        return en;
    case Lang::Both:
        break;
    }
    return ro + QLatin1Char('\n') + en;
}

QString detailMark()
{
    return QStringLiteral("\n\nDetaliu / detail: ");
}

QString notSaved(const QString &detail, Lang lang)
{
    return pick(lang, QStringLiteral("Comanda NU a fost salvata. Atingeti din nou peste cateva secunde."),
                QStringLiteral("The order was NOT saved. Please tap again in a few seconds."))
        + detailMark() + detail;
}

QString readFailed(const QString &detail, Lang lang)
{
    return pick(lang,
                QStringLiteral("Legatura cu serverul nu functioneaza acum; nu s-a salvat nimic. Incercati din nou "
                               "peste cateva secunde; daca se repeta, anuntati operatorul."),
                QStringLiteral("The server cannot be reached right now; nothing was saved. Please try again in a "
                               "few seconds; if it happens again, tell the operator."))
        + detailMark() + detail;
}

QString wrongLogin()
{
    return QStringLiteral("Utilizator sau parola gresita\nWrong user or password");
}

QString badQuantity(Lang lang)
{
    return pick(lang, QStringLiteral("Cantitate gresita: scrieti un numar intreg mai mare decat 0."),
                QStringLiteral("Wrong quantity: please type a whole number greater than 0."));
}

QString ok(Lang)
{
    return QStringLiteral("OK");
}

QString cancel(Lang lang)
{
    return pick(lang, QStringLiteral("Renunt"), QStringLiteral("Cancel"));
}

QString quantity(Lang lang)
{
    return pick(lang, QStringLiteral("Cantitate"), QStringLiteral("Quantity"));
}

QString remark(Lang lang)
{
    return pick(lang, QStringLiteral("Nota"), QStringLiteral("Note"));
}

QString quantityFor(Lang lang, const QString &dish)
{
    return pick(lang, QStringLiteral("Pentru: "), QStringLiteral("For: ")) + dish;
}

QStringList lineColumns(Lang lang)
{
    if (lang == Lang::English)
        return {QStringLiteral("Dish"), QStringLiteral("Price"), QStringLiteral("Qty")};
    return {QStringLiteral("Fel"), QStringLiteral("Pret"), QStringLiteral("Cant")};
}

QString statementButton(Lang lang)
{
    return pick(lang, QStringLiteral("Contul lunii pe e-mail"), QStringLiteral("My account by e-mail"));
}

QString month(Lang lang)
{
    return pick(lang, QStringLiteral("Luna"), QStringLiteral("Month"));
}

QString year(Lang lang)
{
    return pick(lang, QStringLiteral("Anul"), QStringLiteral("Year"));
}

QString email(Lang)
{
    return QStringLiteral("e-mail");
}

QString dishNote(Lang lang, const QString &note)
{
    if (lang != Lang::English)
        return note;
    static const QRegularExpression pieces(QStringLiteral("\\bbuc\\."));
    QString text = note;
    return text.replace(pieces, QStringLiteral("pcs."));
}

} // namespace wording
