#pragma once
// The printed list of rejected accounting postings: one A4 portrait page wide,
// a header with the company and the period, one detail line per posting with
// its whole description wrapped at words, and a footer with the issue date and
// the page number.

#include "report/Definition.h"

#include <QString>

namespace accounting {

// The report input that the detail reads, and the names of the two header
// labels that take the company and the period before each printing.
inline const QString kReportInput = QStringLiteral("Q_Relatorio");
inline const QString kCompanyLabel = QStringLiteral("pplbEmpresa");
inline const QString kPeriodLabel = QStringLiteral("pplbPeriodo");

// The layout, with "-" in both header labels and no input set.
report::Report inconsistencyReport();

} // namespace accounting
