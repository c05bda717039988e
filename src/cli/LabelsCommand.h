#pragma once

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

class Clock;
class QTextStream;

namespace report {
struct Document;
}

// Where the headless labels go when a printer is named: the system's print service.
class LabelPrinter {
public:
    virtual ~LabelPrinter() = default;
    // The printers the machine can print on.
    virtual QStringList printers() const = 0;
    // Prints DOC on PRINTER as one job. Throws AppError when it cannot.
    virtual void print(const report::Document &doc, const QString &printer) = 0;
};

// The printers of the print service (CUPS), through Qt's printer support in the printing module.
class SystemLabelPrinter : public LabelPrinter {
public:
    QStringList printers() const override;
    void print(const report::Document &doc, const QString &printer) override;
};

// Whether ARGUMENTS ask the lists command for labels (--labels).
bool isLabelsCommand(const QStringList &arguments);
// The --labels option as the lists command's help shows it.
QCommandLineOption labelsOption();

// The kitchen labels of one day without the desktop: the per-holder sheet, the per-dish sheet of
// one group, or all six passes of "etichete_toate" as one PDF file in the working folder, and on
// a printer when one is named, so that a kitchen can print its labels at a fixed time.
// Returns 0 when written (and printed), 2 when the day has no such labels, 1 on an error (its
// text on ERR). PRINTER replaces the system's print service (tests).
int runLabelsCommand(const QStringList &arguments, QTextStream &out, QTextStream &err, const Clock &clock,
                     LabelPrinter *printer = nullptr);
