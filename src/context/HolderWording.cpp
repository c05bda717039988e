#include "context/HolderWording.h"

namespace wording {

QString detailMark()
{
    return QStringLiteral("\n\nDetaliu / detail: ");
}

QString notSaved(const QString &detail)
{
    return QStringLiteral("Comanda NU a fost salvata. Atingeti din nou peste cateva secunde.\n"
                          "The order was NOT saved. Please tap again in a few seconds.")
        + detailMark() + detail;
}

} // namespace wording
