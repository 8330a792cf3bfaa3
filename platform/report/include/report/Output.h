#pragma once
// Running a report to the device its output settings name: one production,
// then the printer (through the print dialog unless turned off) or the PDF
// file. The screen is the page viewer's own (PageViewer::produce).

#include "report/Definition.h"
#include "report/PrinterDevice.h"
#include "report/Produce.h"

class QPrinter;

namespace report {

// Returns the pages written to the PDF file, or the sheets printed (0 when
// the print dialog was cancelled). dialog empty: the toolkit's dialog;
// printer null: the system's default printer. Throws Error for the screen
// device and for device failures; the rules' and the data's errors pass.
int runToDevice(Report& report, const ProduceOptions& options = {}, const PrintDialog& dialog = {},
                QPrinter* printer = nullptr);

} // namespace report
