#pragma once
// The printed form of report EST024 as a report definition: page setup, the
// page header and footer, the slaughter-day and species groups of the main
// report, its detail line and totals, and the three subreports (purchase list
// of the day, species summary, purchase summary), with the outline entries the
// preview lists. The layout reads nothing and decides nothing at run time: the
// rules that run while the report is produced belong to the report object
// (QuartersReport.h).

#include "report/Definition.h"

#include <QColor>
#include <QString>

namespace quarters {

// The report inputs, one per data set.
inline const QString kInputRelatorio = QStringLiteral("ppDBPipeline_Relatorio");             // Q_Relatorio
inline const QString kInputRecepcaoCompra = QStringLiteral("ppDBPipeline1");                 // Q_RecepcaoCompra
inline const QString kInputResumo = QStringLiteral("ppDBPipeline2");                         // Q_Resumo
inline const QString kInputResumoRecepcaoCompra = QStringLiteral("ppDBPipelineResumoCompra"); // Q_ResumoRecepcaoCompra

// The components and bands that the report's rules and a request change.
inline const QString kImageLogo = QStringLiteral("ppImage1");
inline const QString kLblProducao = QStringLiteral("ppLblProducao");              // main grid's production heading
inline const QString kLblProducaoResumo = QStringLiteral("ppLblProducaoResumo");  // the species summary's
inline const QString kLblSIF = QStringLiteral("lblSIF");                          // "Rastreabilidade:"
inline const QString kTxtSIF = QStringLiteral("txtSIF");
inline const QString kDayFooterBand = QStringLiteral("ppGroupFooterBand1");       // "Total Abate" and the day's purchases
inline const QString kSubReportCompras = QStringLiteral("ppSubReportCompras");    // the day's purchase list
inline const QString kSubReportResumo = QStringLiteral("ppSubReport1");           // species summary
inline const QString kSubReportResumoCompras = QStringLiteral("ppSubReportResumoRecepcaoCompras");

// Number formats: counts without decimals, weights with one; the separators
// are the user's.
inline const QString kCountFormat = QStringLiteral("#,0;-#,0");
inline const QString kWeightFormat = QStringLiteral("#,0.0;-#,0.0");
// Dates: the module's short date format; the print time in the page footer.
inline const QString kDateFormat = QStringLiteral("dd/mm/yyyy");
inline const QString kEmissaoFormat = QStringLiteral("dd/mm/yyyy h:nn");

// The production heading until the report's rule sets it from the configuration.
inline const QString kProducao = QStringLiteral("Produção");
inline const QString kProducaoPesoEstimado = QStringLiteral("Produção(Peso Estimado)");

// Grey of the balance columns and of the "EST024" box.
inline const QColor kGrey{230, 230, 230};

// Fills an empty report definition with the EST024 layout. Both summaries are
// hidden as designed (the request shows them for a range of several days);
// the per-day purchase list and the traceability line are shown.
void buildLayout(report::Report& ppRelatorio);

} // namespace quarters
