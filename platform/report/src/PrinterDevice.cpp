/*
 * Prints a report document on a QPrinter. The page size and orientation come from the document,
 * with no margins. An optional dialog callback may then change the printer's settings, and
 * selectedPages turns the chosen range into zero-based page indices. printDocument repeats those
 * indices for copies and collation into a list of sheets and paints each one. standardPrintDialog
 * supplies a callback built on QPrintDialog.
 */
#include "report/PrinterDevice.h"

#include "report/Error.h"

#include <QPageLayout>
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

PrintDialog standardPrintDialog(QWidget* parent)
{
    return [parent](QPrinter& printer, int pageCount, int currentPage) {
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, pageCount);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        // The current-page choice is offered only when the caller passes a 1-based page number.
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, currentPage >= 1);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
        return dialog.exec() == QDialog::Accepted;
    };
}

std::vector<int> selectedPages(const QPrinter& printer, int pageCount, int currentPage)
{
    std::vector<int> pages;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        // currentPage is 1-based. If it is out of range the list stays empty, and printDocument
        // then returns 0.
        if (currentPage >= 1 && currentPage <= pageCount)
            pages.push_back(currentPage - 1);
        return pages;
    case QPrinter::PageRange: {
        const QPageRanges ranges = printer.pageRanges();
        // Ranges are 1-based. With 5 pages and the range "2-3", the result is {1, 2}. An empty
        // range falls through to all pages.
        if (!ranges.isEmpty()) {
            for (int p = 1; p <= pageCount; ++p)
                if (ranges.contains(p))
                    pages.push_back(p - 1);
            return pages;
        }
        break;
    }
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    for (int p = 0; p < pageCount; ++p)
        pages.push_back(p);
    return pages;
}

int printDocument(const Document& document, QPrinter& printer, const PrintDialog& dialog, int currentPage)
{
    printer.setFullPage(true);  // the pages carry their own margins
    printer.setDocName(document.documentName);
    printer.setPageLayout(QPageLayout(QPageSize(document.paper),
                                      document.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                                     : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    // Clearing the range first keeps a previous job's choice from presetting this dialog.
    printer.setFromTo(0, 0);
    printer.setPrintRange(QPrinter::AllPages);
    if (dialog && !dialog(printer, document.pageCount(), currentPage))
        return 0;

    const std::vector<int> pages = selectedPages(printer, document.pageCount(), currentPage);
    if (pages.empty())
        return 0;
    // A printer that makes copies itself gets each page once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    std::vector<int> sheets;
    // With pages {0, 1} and 2 copies, collated printing gives 0,1,0,1 and uncollated printing
    // gives 0,0,1,1.
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            sheets.insert(sheets.end(), pages.begin(), pages.end());
    } else {
        for (int p : pages)
            sheets.insert(sheets.end(), static_cast<std::size_t>(copies), p);
    }

    QPainter painter;
    if (!painter.begin(&printer))
        throw Error("Não foi possível abrir a impressora \"" + printer.printerName().toStdString() + "\"");
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            throw Error("A impressora recusou uma nova página");
        }
        document.paintPage(sheets[i], painter);
    }
    painter.end();
    if (printer.printerState() == QPrinter::Error)
        throw Error("Falha ao imprimir o relatório");
    // The count includes copies made here, but not copies the printer makes itself.
    return static_cast<int>(sheets.size());
}

} // namespace report
