#pragma once

#include <QString>
#include <QStringList>

namespace report {
struct Document;
}

// The entry points of the printing module (prandix-print). The labels command loads it only when a
// printer is named: printing needs Qt's printer support, which brings the widget library, and the
// scheduled command must run without it.
extern "C" {
// The printers of the print service, into NAMES.
using LabelPrintersEntry = void (*)(QStringList *names);
// Prints DOC on PRINTER as one job; false with the reason in ERROR when it cannot.
using LabelPrintEntry = bool (*)(const report::Document *doc, const QString *printer, QString *error);
}

inline constexpr char kLabelPrintersEntry[] = "prandixLabelPrinters";
inline constexpr char kLabelPrintEntry[] = "prandixLabelPrint";
