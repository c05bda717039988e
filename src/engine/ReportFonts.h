#pragma once

#include <QString>

namespace report {

// The family a template's font is drawn with: the family itself when the machine has it, else a
// metric-compatible stand-in ("Arial" -> "Liberation Sans"), so that texts fit their boxes as
// the templates were measured and never depend on what fontconfig happens to pick.
QString resolveFamily(const QString &family);

} // namespace report
