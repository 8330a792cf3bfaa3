#pragma once
// The PDF file device: every page of a produced report into one file, fonts
// embedded as subsets, paper and orientation as the report's page setup.

#include "report/Document.h"

#include <QString>

namespace report {

// Writes the document to path. The file is written under a temporary name
// in the same folder and renamed when complete, so a failed run leaves any
// earlier file at path as it was and never a half-written one. Throws Error
// when the folder cannot be written or the writer fails.
void writePdf(const Document& document, const QString& path);

} // namespace report
