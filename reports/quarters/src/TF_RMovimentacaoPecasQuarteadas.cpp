#include "quarters/TF_RMovimentacaoPecasQuarteadas.h"

#include "quarters/DateField.h"
#include "quarters/LookupList.h"

#include "forms/ProgressDisplay.h"
#include "forms/TF_Preview.h"
#include "grid/QueryModel.h"
#include "session/CommonRoutines.h"
#include "ui/Dialogs.h"
#include "ui/SilentAbort.h"

#include <QCheckBox>
#include <QLabel>
#include <QPrinter>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace quarters {

namespace {

// Heights in px of the controls as the window places them: a label's line of
// 8 pt text, an edit or list box, a check box.
constexpr int kLabelHeight = 13;
constexpr int kEditHeight = 21;
constexpr int kCheckHeight = 17;

// The captions end 5 px before the fields they name. Where the screen's font
// writes a caption wider than its designed box, the box grows to the left,
// so that the caption is read whole and still ends next to its field.
QLabel* makeLabel(QWidget* window, const char* name, const QString& text, int left, int top, int width,
                  Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = new QLabel(text, window);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment | Qt::AlignVCenter);
    const int needed = label->fontMetrics().horizontalAdvance(text) + 1;
    if (needed > width) {
        left -= needed - width;
        width = needed;
    }
    label->setGeometry(left, top, width, kLabelHeight);
    return label;
}

DateField* makeDateField(QWidget* window, const char* name, int left, int top)
{
    auto* field = new DateField(window);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(left, top, 138, kEditHeight);
    return field;
}

} // namespace

TF_RMovimentacaoPecasQuarteadas::TF_RMovimentacaoPecasQuarteadas(QWidget* parent)
    : TF_Print_Form5(parent),
      relatorio(dataSets),
      ppRelatorio(relatorio.ppRelatorio),
      Q_Relatorio(dataSets.Q_Relatorio),
      Q_Resumo(dataSets.Q_Resumo),
      Q_RecepcaoCompra(dataSets.Q_RecepcaoCompra),
      Q_ResumoRecepcaoCompra(dataSets.Q_ResumoRecepcaoCompra)
{
    setObjectName(QStringLiteral("F_RMovimentacaoPecasQuarteadas"));
    setWindowTitle(QStringLiteral("EST024 - Relatório Movimentação de Peças Quarteadas"));
    // Client area 612 x 258 px, fixed; the base centres the window on the screen.
    setFixedSize(612, 258);

    Q_Linha.sql().setLines(statementLines("Q_Linha"));
    DS_Linha = new grid::QueryModel(Q_Linha, this);
    DS_Linha->setObjectName(QStringLiteral("DS_Linha"));
    {
        grid::GridColumn key;
        key.fieldName = QStringLiteral("ID_LINHA_PRODUCAO");
        grid::GridColumn shown;
        shown.fieldName = QStringLiteral("DESCRICAO");
        DS_Linha->setColumns({key, shown});
    }

    // Positions in px from the top left corner of the client area; the
    // controls are created in their tab order.
    Label4 = makeLabel(this, "Label4", QStringLiteral("Linha de Produção"), 69, 92, 90, Qt::AlignRight);
    cmbLinhaProducao = new LookupList(this);
    cmbLinhaProducao->setObjectName(QStringLiteral("cmbLinhaProducao"));
    cmbLinhaProducao->setGeometry(164, 88, 281, kEditHeight);
    cmbLinhaProducao->setListSource(DS_Linha);

    Label1 = makeLabel(this, "Label1", QStringLiteral("Data Abate"), 105, 119, 54);
    edtDataInicial = makeDateField(this, "edtDataInicial", 164, 115);
    edtDataFinal = makeDateField(this, "edtDataFinal", 307, 115);
    Label2 = makeLabel(this, "Label2", QStringLiteral("Data Base Produção"), 60, 145, 99);
    edtDataBase = makeDateField(this, "edtDataBase", 164, 142);
    Label3 = makeLabel(this, "Label3", QStringLiteral("Data Base Consumo"), 62, 169, 97);
    edtDataBaseConsumo = makeDateField(this, "edtDataBaseConsumo", 164, 166);

    chkSIF = new QCheckBox(QStringLiteral("Exibir Código de Rastreabilidade"), this);
    chkSIF->setObjectName(QStringLiteral("chkSIF"));
    // Wider than designed where the screen's font needs it, to the right.
    chkSIF->setGeometry(164, 208, std::max(181, chkSIF->sizeHint().width()), kCheckHeight);
    chkSIF->setChecked(true);

    // The toolbar's buttons take no focus; the fields follow one another.
    QWidget* order[] = {cmbLinhaProducao, edtDataInicial, edtDataFinal, edtDataBase, edtDataBaseConsumo, chkSIF};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    cmbLinhaProducao->setFocus(Qt::OtherFocusReason);

    // Imprime runs the same request as Visualiza; the sender tells them apart.
    bindImprime([this](QObject* sender) { B_VisualizaClick(sender); });
}

TF_RMovimentacaoPecasQuarteadas::~TF_RMovimentacaoPecasQuarteadas()
{
    // Children that read members go before the members do: a preview still
    // open reads the report, the list and its source read Q_Linha.
    qDeleteAll(findChildren<forms::TF_Preview*>(Qt::FindDirectChildrenOnly));
    delete cmbLinhaProducao;
    delete DS_Linha;
}

const QString& TF_RMovimentacaoPecasQuarteadas::messageDataInicial()
{
    static const QString text =
        QStringLiteral("ATENÇÃO! É necessário informar a Data inicial. Por favor verifique.");
    return text;
}

const QString& TF_RMovimentacaoPecasQuarteadas::messageDataFinal()
{
    static const QString text = QStringLiteral("ATENÇÃO! É necessário informar a Data final. Por favor verifique.");
    return text;
}

const QString& TF_RMovimentacaoPecasQuarteadas::messageOrdemDatas()
{
    static const QString text = QStringLiteral(
        "ATENÇÃO! A Data Inicial deverá ser menor ou igual a Data Final. Por favor verifique.");
    return text;
}

const QString& TF_RMovimentacaoPecasQuarteadas::messageDataBase()
{
    static const QString text =
        QStringLiteral("ATENÇÃO! É necessário informar a Data Base Produção. Por favor verifique.");
    return text;
}

const QString& TF_RMovimentacaoPecasQuarteadas::messageDataBaseConsumo()
{
    static const QString text =
        QStringLiteral("ATENÇÃO! É necessário informar a Data Base Consumo. Por favor verifique.");
    return text;
}

QString TF_RMovimentacaoPecasQuarteadas::messageDataInvalida(const QString& fieldCaption, const QString& typed)
{
    return QStringLiteral("ATENÇÃO! A %1 informada (%2) não é uma data válida. Por favor verifique.")
        .arg(fieldCaption, typed);
}

void TF_RMovimentacaoPecasQuarteadas::FormShow()
{
    TF_Print_Form5::FormShow();
    cmbLinhaProducao->setKeyValue(dbaccess::Value::fromFloat(0));  // "<Todas>"
    Q_Linha.close();
    try {
        Q_Linha.open();
    } catch (...) {
        cmbLinhaProducao->listSourceChanged();
        throw;
    }
    cmbLinhaProducao->listSourceChanged();
    // The server's day, not the computer's: the plant's days are the database's.
    // Asked once per field, in this order.
    for (DateField* field : {edtDataBase, edtDataBaseConsumo, edtDataInicial, edtDataFinal})
        field->setDate(dbaccess::dateOnly(session::DataHoraServidor()));
}

void TF_RMovimentacaoPecasQuarteadas::refuse(const QString& message, QWidget* field)
{
    ui::showMessage(message, QString(), ui::MessageIcon::Warning, ui::Button::Ok, this);
    field->setFocus(Qt::OtherFocusReason);
    ui::abortSilently();
}

std::optional<dbaccess::DateTime> TF_RMovimentacaoPecasQuarteadas::dayOf(DateField* field, const QString& caption)
{
    field->commit();
    if (field->holdsInvalidText())
        refuse(messageDataInvalida(caption, field->displayText()), field);
    return field->date();
}

RequestFilters TF_RMovimentacaoPecasQuarteadas::checkedFilters()
{
    const auto inicial = dayOf(edtDataInicial, QStringLiteral("Data inicial"));
    if (!inicial)
        refuse(messageDataInicial(), edtDataInicial);
    const auto final_ = dayOf(edtDataFinal, QStringLiteral("Data final"));
    if (!final_)
        refuse(messageDataFinal(), edtDataFinal);
    if (final_->days < inicial->days)
        refuse(messageOrdemDatas(), edtDataInicial);
    const auto base = dayOf(edtDataBase, QStringLiteral("Data Base Produção"));
    if (!base)
        refuse(messageDataBase(), edtDataBase);
    // Without a consumption base date every quarter would read as never
    // shipped nor deboned (the empty date is 30/12/1899): refused like the others.
    const auto consumo = dayOf(edtDataBaseConsumo, QStringLiteral("Data Base Consumo"));
    if (!consumo)
        refuse(messageDataBaseConsumo(), edtDataBaseConsumo);

    RequestFilters f;
    // The line shown in the list is Q_Linha's current row; 0 is "<Todas>".
    const dbaccess::Field line = Q_Linha.fieldByName("ID_LINHA_PRODUCAO");
    f.idLinhaProducao = line.isNull() ? 0.0 : line.asFloat();
    f.dataBase = *base;
    f.dataBaseConsumo = *consumo;
    f.dataInicial = *inicial;
    f.dataFinal = *final_;
    f.quebraEmpresa = chkSIF->isChecked();
    return f;
}

void TF_RMovimentacaoPecasQuarteadas::B_VisualizaClick(QObject* sender)
{
    TF_Print_Form5::B_VisualizaClick(sender);
    const RequestFilters filters = checkedFilters();
    // Opens the three data sets in order, closes the summaries again for a
    // single day, and sets the summaries, the traceability line and the
    // consumption base date of each day's purchase list on the report; under
    // the progress display, whose Cancel stops the statements and ends the
    // request quietly.
    forms::openWithProgress(*this, [&](const dbaccess::OpenOptions& o) { applyRequest(dataSets, relatorio, filters, o); });
    if (sender == B_Visualiza)
        preview();
    else
        print();
}

void TF_RMovimentacaoPecasQuarteadas::preview()
{
    ppRelatorio.output.device = report::Device::Screen;
    // One preview window per run, released when it closes, also after an error.
    const std::unique_ptr<forms::TF_Preview> window = std::make_unique<forms::TF_Preview>(this);
    forms::F_Preview = window.get();
    window->Execute(ppRelatorio);
}

void TF_RMovimentacaoPecasQuarteadas::print()
{
    ppRelatorio.output.device = report::Device::Printer;
    QPrinter printer(QPrinter::HighResolution);
    // Produced under the progress display, whose Cancel ends the request quietly.
    const report::Document document = forms::produceWithProgress(
        *this, QuartersReport::defaultOptions(), [this](const report::ProduceOptions& o) { return relatorio.produce(o); });
    report::printDocument(document, printer, [this](QPrinter& p, int pageCount, int) {
        ui::PrintRequest request;
        request.printer = &p;
        request.minPage = 1;
        request.maxPage = pageCount;
        request.parent = this;
        return ui::dialogs().print(request);
    });
}

} // namespace quarters
