#pragma once
// The PDF file device: every page of a produced report into one file, fonts
// embedded as subsets, paper and orientation as the report's page setup.

#include "report/Document.h"

#include <QString>

namespace report {

// What "-" means as a PDF path: a file of that name (a window's file name),
// or standard output (a command-line tool).
enum class PdfPath { DashIsAFile, DashIsStandardOutput };

// Writes the document to path, treating the path as every output file of the
// project is treated (files/OutputFile.h): a regular file is written under a
// temporary name in the same folder and renamed when complete, so a failed run
// leaves any earlier file at path as it was and never a half-written one, and
// keeps its permissions; a device or FIFO is written in place; a symbolic link
// is followed. Throws Error, with the operating system's reason, when the file
// cannot be written.
void writePdf(const Document& document, const QString& path, PdfPath pathKind = PdfPath::DashIsAFile);

} // namespace report
