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
    m_inner->error(parent, wording::readFailed(text, m_lang));
}
