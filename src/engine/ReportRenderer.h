#pragma once

#include "engine/ReportData.h"
#include "engine/ReportLayout.h"

class QPainter;
class QPagedPaintDevice;

namespace report {

// Lays the template out over as many pages as the rows need: title on the first page, group
// headers and footers where the group column changes, the data bands (down the columns for
// label sheets), the summary after the last row and the page footer at the foot of every page.
Document layOut(const ReportTemplate &tmpl, const ReportData &data);

// Paints every page of DOC on DEVICE through PAINTER (already begun on it), starting a new
// page on the device between pages. The one paint path of PDF files, printers and previews.
void paint(const Document &doc, QPagedPaintDevice &device, QPainter &painter);

// Paints one page; DOTS_PER_MM converts the page's millimetres into device units.
void paintPage(const Page &page, QPainter &painter, qreal dotsPerMm);

} // namespace report
