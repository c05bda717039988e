/*
 * Builds the two-language texts for card holders; each text that carries a detail joins it after
 * the shared detail mark.
 */
#include "context/HolderWording.h"

namespace wording {

QString detailMark()
{
    // HolderDialogs looks for this mark to tell a text already written for holders from a raw
    // server message.
    return QStringLiteral("\n\nDetaliu / detail: ");
}

QString notSaved(const QString &detail)
{
    return QStringLiteral("Comanda NU a fost salvata. Atingeti din nou peste cateva secunde.\n"
                          "The order was NOT saved. Please tap again in a few seconds.")
        + detailMark() + detail;
}

QString readFailed(const QString &detail)
{
    return QStringLiteral("Legatura cu serverul nu functioneaza acum; nu s-a salvat nimic. Incercati din nou "
                          "peste cateva secunde; daca se repeta, anuntati operatorul.\n"
                          "The server cannot be reached right now; nothing was saved. Please try again in a "
                          "few seconds; if it happens again, tell the operator.")
        + detailMark() + detail;
}

QString wrongLogin()
{
    return QStringLiteral("Utilizator sau parola gresita\nWrong user or password");
}

} // namespace wording
