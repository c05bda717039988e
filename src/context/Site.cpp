/*
 * Maps a site code to that site's fixed rule. Only the exact code "vesta1" gets the first rule;
 * any other code, empty included, gets the second.
 */
#include "context/Site.h"

namespace site {

const Rule &rule(const QString &siteCode)
{
    // Both rules are function-local statics, so the returned reference stays valid for the whole
    // program.
    static const Rule first{true, 14.5, QStringLiteral("Comenzi VESTA 1= Brenivo "),
                            QStringLiteral("Comenzi VESTA 1 BRENIVO : ATENTIE "),
                            QStringLiteral("Situatie cantina VESTA 1= Brenivo ")};
    static const Rule other{false, 16.0, QStringLiteral("Comenzi VESTA 2= Talmo "),
                            QStringLiteral("Comenzi VESTA 2 TALMO     : ATENTIE "),
                            QStringLiteral("Situatie cantina  VESTA 2= Talmo ")};
    return siteCode == QLatin1String("vesta1") ? first : other;
}

} // namespace site
