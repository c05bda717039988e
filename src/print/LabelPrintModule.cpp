// The printing module of the labels command: the print service through Qt's printer support.
#include "cli/LabelPrintModule.h"

#include "context/AppError.h"
#include "print/QtReportOutput.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <exception>

extern "C" Q_DECL_EXPORT void prandixLabelPrinters(QStringList *names)
{
    *names = QPrinterInfo::availablePrinterNames();
}

// Errors end here as text: an exception does not cross into the program that loaded the module.
extern "C" Q_DECL_EXPORT bool prandixLabelPrint(const report::Document *doc, const QString *printer, QString *error)
{
    try {
        QPrinter device(QPrinterInfo::printerInfo(*printer), QPrinter::HighResolution);
        if (!device.isValid())
            throw AppError(
                QStringLiteral("Imprimanta %1 nu este disponibila: etichetele nu au fost tiparite.").arg(*printer));
        report::printOn(device, *doc);
        return true;
    } catch (const AppError &e) {
        *error = e.text();
    } catch (const std::exception &e) {
        *error = QString::fromLocal8Bit(e.what());
    }
    return false;
}
