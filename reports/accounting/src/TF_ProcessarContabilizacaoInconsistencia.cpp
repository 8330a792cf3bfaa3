/*
 * Shows the rejected postings of Q_Inconsistencia in a grid and prints the same rows as a list.
 * The constructor loads the statement from the module's resources, opens the query, then builds
 * the model, the grid and the report on that one query. The report's beforePrint hook copies the
 * company and period that FormCreate stored into the header labels. Printing and PDF output both
 * go through produceReport, which returns the query to the grid's row afterwards. The destructor
 * removes the grid and the model before the query they read.
 */
#include "accounting/TF_ProcessarContabilizacaoInconsistencia.h"

#include "accounting/InconsistencyReport.h"

#include "forms/ToolbarStrip.h"
#include "grid/DataGrid.h"
#include "grid/QueryModel.h"
#include "report/PrinterDevice.h"
#include "report/PdfDevice.h"
#include "report/Produce.h"
#include "report/QueryCursor.h"
#include "session/CommonRoutines.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace accounting {

QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

// The module's short date format.
const QString kShortDateFormat = QStringLiteral("dd/MM/yyyy");

// The stored value is split into year, month and day first, so the time of day never shows: 5
// November 2026 at 14:30 gives "05/11/2026".
QString formatShortDate(dbaccess::DateTime value)
{
    const dbaccess::CivilDateTime c = dbaccess::toCivil(value);
    return QDate(c.year, c.month, c.day).toString(kShortDateFormat);
}

// The grid's columns: captions, bound fields and widths in px. The description
// takes whatever width the window leaves (the last section stretches).
std::vector<grid::GridColumn> gridColumns()
{
    struct Def {
        const char16_t* caption;
        const char* field;
        int width;
    };
    const Def defs[] = {
        {u"Empresa", "CODIGO_EMPRESA", 76}, {u"Data", "DATA", 74},
        {u"Chave", "CHAVE", 69},            {u"Espécie", "ESPECIE", 126},
        {u"Documento", "DOCUMENTO", 146},   {u"Descrição", "DESCRICAO", -1},
    };
    std::vector<grid::GridColumn> columns;
    for (const Def& d : defs) {
        grid::GridColumn c;
        c.fieldName = QString::fromLatin1(d.field);
        c.caption = QString::fromUtf16(d.caption);
        c.width = d.width;
        // Headers are centred whatever the alignment of their column's values.
        c.headerAlignment = Qt::AlignCenter;
        columns.push_back(std::move(c));
    }
    return columns;
}

} // namespace

std::vector<std::string> inconsistencyStatement()
{
    QFile file(QStringLiteral(":/accounting/sql/Q_Inconsistencia.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the statement of Q_Inconsistencia is missing from the module");
    const QByteArray bytes = file.readAll();
    // Lines as stored: each ends with a line feed, the last blank line included.
    std::vector<std::string> lines;
    // Trace: "SELECT\r\n\nFROM" gives "SELECT", "" and "FROM"; the carriage return goes, the empty
    // line stays, and text after the last line feed is still a line.
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        // Only a carriage return just before the line feed is dropped, and only when the line has
        // text; others stay in the line.
        if (stop > start && bytes.at(stop - 1) == '\r')
            --stop;
        lines.emplace_back(bytes.constData() + start, static_cast<std::size_t>(stop - start));
        start = end + 1;
    }
    return lines;
}

QString footerTotal(long long count, const QLocale& locale)
{
    // Grouping is part of the format, whatever the locale's default says.
    QLocale grouped = locale;
    // Only the grouping flag is cleared; the locale's other number options stay. A locale that
    // omits grouping by default still prints 1234 as "Total:1,234" with its own separator.
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return QStringLiteral("Total:") + grouped.toString(count);
}

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : forms::TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    ToolButton1 = forms::makeDivider(ToolBar1, QStringLiteral("ToolButton1"));
    B_Imprime = forms::makeSpeedButton(ToolBar1, QStringLiteral("B_Imprime"),
                                       QStringLiteral("&Imprime"),
                                       QStringLiteral("Imprimir o relatório"), forms::Glyph::Print);
    toolbarStrip().addButton(ToolButton1);
    toolbarStrip().addButton(B_Imprime);

    // The query opens as the window is created, before its creation event and
    // before anything that reads it exists; a failure here is the caller's to
    // handle.
    Q_Inconsistencia.sql().setLines(inconsistencyStatement());
    Q_Inconsistencia.open();

    // The model needs the open query, so it comes after open(). Parented to the window, it is
    // still deleted explicitly in the destructor.
    DS_Inconsistencia = new grid::QueryModel(Q_Inconsistencia, this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->setColumns(gridColumns());

    cxGrid1 = new QFrame(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTableView1 = new grid::DataGrid(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setQueryModel(DS_Inconsistencia);
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1DBTableView1->setFooterVisible(true);
    gridLayout->addWidget(cxGrid1DBTableView1);
    formLayout()->addWidget(cxGrid1, 1);

    Relatorio = inconsistencyReport();
    // The report reads the same query object as the grid, so printing moves its current row;
    // produceReport puts it back.
    Relatorio.setInput(kReportInput, std::make_shared<report::QueryCursor>(Q_Inconsistencia));
    Relatorio.beforePrint = [this](report::ReportEvent&) { RelatorioBeforePrint(); };

    ui::connectGuarded(B_Imprime, &QToolButton::clicked, this,
                       &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    // The footer total is filled here because the query is already open when the grid appears.
    refreshGrid();

    // The base window ran its own creation step already (in its constructor).
    ui::runGuarded([this] { FormCreate(); });
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The grid and its model read Q_Inconsistencia: they go before it does.
    delete cxGrid1;
    delete DS_Inconsistencia;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    sEmpresaContabil = QString::fromStdString(
        session::NomeEmpresa(static_cast<double>(session::EmpresaAtual())));
    // The server date is read twice: the period names the same day at both ends.
    const QString from = formatShortDate(session::DataHoraServidor());
    sPeriodoContabil = from + QStringLiteral(" a ") + formatShortDate(session::DataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    forms::TF_Single_Form5::FormShow();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // The pages are produced before the dialog so that its page range can run from 1 to their real
    // count.
    const report::Document document = produceReport();
    QPrinter printer;
    printer.setDuplex(QPrinter::DuplexNone);
    report::printDocument(document, printer, [this](QPrinter& p, int pageCount, int) {
        ui::PrintRequest request;
        request.printer = &p;
        request.minPage = 1;
        request.maxPage = pageCount;
        request.parent = this;
        return ui::dialogs().print(request);
    });
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    Relatorio.setText(kCompanyLabel, sEmpresaContabil);
    Relatorio.setText(kPeriodLabel, sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::refreshGrid()
{
    DS_Inconsistencia->reload();
    // A closed query counts as no rows, so the footer reads "Total:0".
    const long long rows = Q_Inconsistencia.isActive() ? Q_Inconsistencia.recordCount() : 0;
    cxGrid1DBTableView1->setFooterText(0, footerTotal(rows));
}

report::Document TF_ProcessarContabilizacaoInconsistencia::produceReport()
{
    // The report walks the query that the grid shows: the grid's row is put
    // back afterwards.
    const int row = Q_Inconsistencia.isActive() ? Q_Inconsistencia.recNo() : 0;
    struct Restore {
        dbaccess::Query& query;
        int row;
        // Runs also when produce throws, and only moves the row when the query is still open by
        // then.
        ~Restore()
        {
            if (query.isActive())
                query.moveTo(row);
        }
    } restore{Q_Inconsistencia, row};
    report::ProduceOptions options;
    options.locale = QLocale();
    return report::produce(Relatorio, options);
}

void TF_ProcessarContabilizacaoInconsistencia::writePdf(const QString& path)
{
    // Uses the same produceReport as printing, so the file has the same header values, rows and
    // page count.
    report::writePdf(produceReport(), path);
}

} // namespace accounting
