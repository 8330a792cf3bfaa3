/*
 * Produces a report and sends it to the device named in its output settings. For a PDF file it
 * writes the produced document to the named file. For a printer it prints to the caller's printer
 * or a system one. The screen device is refused because the page viewer produces it.
 */
#include "report/Output.h"

#include "report/Error.h"
#include "report/PdfDevice.h"

#include <QPrinter>

namespace report {

int runToDevice(Report& report, const ProduceOptions& options, const PrintDialog& dialog, QPrinter* printer)
{
    switch (report.output.device) {
    case Device::Screen:
        throw Error("report: the screen device is the page viewer's; produce the report through it");
    case Device::PdfFile: {
        if (report.output.fileName.isEmpty())
            throw Error("report: no file name for the PDF device");
        const Document doc = produce(report, options);
        writePdf(doc, report.output.fileName);
        return doc.pageCount();
    }
    case Device::Printer:
        break;
    }
    const Document doc = produce(report, options);
    // A caller's dialog wins over the standard one. With showPrintDialog off, a default
    // PrintDialog is passed.
    const PrintDialog ask =
        report.output.showPrintDialog ? (dialog ? dialog : standardPrintDialog()) : PrintDialog{};
    if (printer)
        return printDocument(doc, *printer, ask);
    // Without a caller's printer, a high-resolution printer is made here and lives only for this
    // call.
    QPrinter systemPrinter(QPrinter::HighResolution);
    return printDocument(doc, systemPrinter, ask);
}

} // namespace report
