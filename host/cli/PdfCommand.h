#pragma once
// est024 pdf draws the report, so it needs Qt's GUI libraries; the other
// commands draw nothing and start without them. The command therefore lives
// in a library of its own, libest024_pdf.so, that only `est024 pdf` loads.

#include "Command.h"

#include <iosfwd>
#include <string>

namespace est024::cli {

// The command itself, inside the library.
int pdfCommand(const Arguments& args, std::ostream& out, std::ostream& err);

// The library's file name and its one entry point. Exceptions do not cross
// the library's edge (its types are its own): a wrong command line comes back
// in `usageError`, any other failure in `failure`, for the tool to report as
// it reports every command's.
inline constexpr const char* kPdfLibraryName = "libest024_pdf.so";
inline constexpr const char* kPdfEntryName = "est024_pdf_command";
using PdfEntry = int (*)(const Arguments* args, std::ostream* out, std::ostream* err, std::string* usageError,
                         std::string* failure);

} // namespace est024::cli
