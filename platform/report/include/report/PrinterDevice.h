#pragma once
// The printer device. The print dialog is a seam: showing it goes through a
// function object, so a test answers it without a modal window.

#include "report/Document.h"

#include <functional>

class QPrinter;
class QWidget;

namespace report {

// Shows the print dialog for a document of pageCount pages whose page on
// screen is currentPage (1-based). Returns false when the user cancels; on
// true the printer holds the chosen printer, page range and copies.
using PrintDialog = std::function<bool(QPrinter& printer, int pageCount, int currentPage)>;

// The toolkit's print dialog, modal over parent.
PrintDialog standardPrintDialog(QWidget* parent = nullptr);

// Prints the document: sets the printer's paper, orientation and document
// name from the page setup, asks the dialog (none: print at once with the
// printer as it is), then prints the chosen pages, as many copies as asked
// (the printer makes them when it can, otherwise they are printed here,
// collated or not as asked). Returns the number of sheets sent: 0 when the
// dialog was cancelled, in which case nothing reaches the printer. Throws
// Error when the printer cannot be opened or fails while printing.
int printDocument(const Document& document, QPrinter& printer, const PrintDialog& dialog,
                  int currentPage = 1);

// The pages (0-based) that the printer's range selects, in order, before copies.
std::vector<int> selectedPages(const QPrinter& printer, int pageCount, int currentPage);

} // namespace report
