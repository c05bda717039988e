#include "context/HolderDialogs.h"

#include "context/HolderWording.h"

QString HolderDialogs::detailMark()
{
    return wording::detailMark();
}

QString HolderDialogs::notSaved(const QString &detail)
{
    return wording::notSaved(detail);
}

void HolderDialogs::error(QWidget *parent, const QString &text)
{
    if (text.contains(detailMark())) {
        m_inner->error(parent, text);
        return;
    }
    // Anything else that failed here was a reading: nothing of the holder's was changed.
    m_inner->error(parent,
                   QStringLiteral("Legatura cu serverul nu functioneaza acum; nu s-a salvat nimic. Incercati din nou "
                                  "peste cateva secunde; daca se repeta, anuntati operatorul.\n"
                                  "The server cannot be reached right now; nothing was saved. Please try again in a "
                                  "few seconds; if it happens again, tell the operator.")
                       + detailMark() + text);
}
