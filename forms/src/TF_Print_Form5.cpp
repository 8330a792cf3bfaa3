/*
 * Builds a fixed-size toolbar window whose Visualiza and Imprime clicks run replaceable handlers,
 * and which also works as the export engine for data and reports. Each click goes through
 * callGuarded, which ends any edit in progress, refuses a nested run and resets the busy flag even
 * when the handler throws. The export methods write a data cursor or open query to a workbook, or
 * a produced report to PDF, and report through message boxes. Workbook exports can then open the
 * file through a process-wide, replaceable document opener. TF_RelatorioExportar keeps a hidden
 * instance for its exports, so message boxes are parented through dialogParent.
 */
#include "forms/TF_Print_Form5.h"

#include "forms/DesktopOpen.h"
#include "forms/EnterKeyRule.h"
#include "forms/ModalLoop.h"
#include "forms/PrintFormTranslations.h"
#include "forms/TF_Preview.h"
#include "forms/TF_RelatorioExportar.h"
#include "forms/ToolbarStrip.h"
#include "forms/WorkbookExport.h"
#include "report/PdfDevice.h"
#include "report/Produce.h"
#include "report/QueryCursor.h"
#include "dbaccess/Error.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/PrintDialog.h"
#include "ui/SilentAbort.h"
#include "ui/TranslationTable.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace forms {

// Set by the TF_RelatorioExportar constructor to its hidden print window; as a QPointer it reads
// null once that window is destroyed.
QPointer<TF_Print_Form5> F_Print_Form5;

namespace {

// Built once on first use and shared by exportar_excel and exportar_pdf.
const QString& overwriteQuestion()
{
    static const QString text = QStringLiteral(
        "O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
    return text;
}

const QString& exportedMessage()
{
    static const QString text = QStringLiteral("Relatório exportado com sucesso");
    return text;
}

// The rows of a query, which must be open: a closed one would otherwise read
// as a data set without fields and give an empty workbook as if all went well.
class OpenQueryCursor : public report::QueryCursor {
public:
    // The query is kept so that first() can check it before rewinding; every read after that goes
    // through the base cursor.
    explicit OpenQueryCursor(dbaccess::Query& query) : QueryCursor(query), query_(query) {}
    void first() override
    {
        // writeRowsByType and writeRowsByText both call first() before reading, so a closed query
        // fails before any cell is written.
        if (!query_.isActive())
            throw dbaccess::Error("the data set to export is closed");
        QueryCursor::first();
    }

private:
    dbaccess::Query& query_;
};

bool openInDesktop(const QString& path)
{
    return openWithDesktop(path);
}

// The current opener for the whole process, starting as openInDesktop; setDocumentOpener replaces
// it and abrir_planilha calls it.
TF_Print_Form5::DocumentOpener& documentOpener()
{
    static TF_Print_Form5::DocumentOpener opener = openInDesktop;
    return opener;
}

// The window's cursor while a workbook is written; back to the default also on failure.
class WaitCursor {
public:
    // The window is held as a QPointer, so the destructor skips the reset if the window has
    // already been destroyed.
    explicit WaitCursor(QWidget* window) : window_(window) { window_->setCursor(Qt::WaitCursor); }
    ~WaitCursor()
    {
        if (window_)
            window_->unsetCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    QPointer<QWidget> window_;
};

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Single fixed border with the system menu only: no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Relatorio"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);

    // The dialog that B_ConfiguraClick opens.
    PrintDialog1 = new ui::PrintDialog(this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
    // The page-range option: every page number a report can have.
    PrintDialog1->setMinMaxPage(1, 9999);

    formLayout_ = new QVBoxLayout(this);
    formLayout_->setContentsMargins(0, 0, 0, 0);
    formLayout_->setSpacing(0);
    // The strip's panel is inserted at index 0 of the layout; the stretch added after it keeps the
    // panel at the top of the 199 px window.
    const ToolbarStrip strip = buildToolbarStrip(this, formLayout_);
    formLayout_->setAlignment(strip.Panel_ToolBar, Qt::AlignTop);
    formLayout_->addStretch(1);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;

    // Left to right as they stand on the bar: Visualiza (x 0), Imprime (65),
    // Exportar (130, hidden), Envia (195, hidden), Sair (260), the divider (325).
    B_Visualiza = makeSpeedButton(ToolBar1, QStringLiteral("B_Visualiza"),
                                  QStringLiteral("&Visualiza"),
                                  QStringLiteral("Exibir o relatório em vídeo"), Glyph::View);
    B_Imprime = makeSpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                QStringLiteral("Imprimir o relatório"), Glyph::Print);
    B_Exportar = makeSpeedButton(ToolBar1, QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                                 QStringLiteral("Exportar"), Glyph::Export);
    B_Envia = makeSpeedButton(ToolBar1, QStringLiteral("B_Envia"), QStringLiteral("&Envia"),
                              QStringLiteral("Enviar E-mail"), Glyph::Send);
    B_Sair = makeSpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                             QStringLiteral("Fechar a janela"), Glyph::Exit);
    ToolButton1 = makeDivider(ToolBar1, QStringLiteral("ToolButton1"));
    // addButton inserts each widget before the bar's trailing stretch, so the order of this list
    // is the left-to-right order on the bar.
    for (QWidget* w : {static_cast<QWidget*>(B_Visualiza), static_cast<QWidget*>(B_Imprime),
                       static_cast<QWidget*>(B_Exportar), static_cast<QWidget*>(B_Envia),
                       static_cast<QWidget*>(B_Sair), static_cast<QWidget*>(ToolButton1)})
        strip.addButton(w);
    // Hidden buttons stay in the bar's layout but cannot be clicked by the user.
    B_Exportar->hide();
    B_Envia->hide();

    // The base binding of the two action buttons is the overridable handler;
    // bindVisualiza / bindImprime replace it.
    EventoVisualizaFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject* sender) { B_ImprimeClick(sender); };
    // The lambdas read EventoVisualizaFilho and EventoImprimeFilho through callGuarded at click
    // time, so a later bindVisualiza or bindImprime takes effect without reconnecting.
    ui::connectGuarded(B_Visualiza, &QToolButton::clicked, this,
                       [this] { ChamaVisualizaFilho(B_Visualiza); });
    ui::connectGuarded(B_Imprime, &QToolButton::clicked, this,
                       [this] { ChamaImprimeFilho(B_Imprime); });
    ui::connectGuarded(B_Sair, &QToolButton::clicked, this, &TF_Print_Form5::B_SairClick);

    // The key preview passes each key to FormKeyPress before the focused control sees it;
    // runGuarded returning false clears the key so it goes no further.
    keyPreview_ = new KeyPreview(this, [this](QChar& key) {
        if (!ui::runGuarded([&] { FormKeyPress(key); }))
            key = QChar();  // a failed handler has dealt with the key
    });

    siLang_F_Print_Form5 = new ui::TranslationTable(this, printFormTranslationData());
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));

    // Client area 481 x 199 px.
    setFixedSize(481, 199);

    ui::runGuarded([this] { FormCreate(); });
}

TF_Print_Form5::~TF_Print_Form5() = default;

// Runs from the constructor after every control exists, so queued events handled here find the
// window fully built.
void TF_Print_Form5::FormCreate()
{
    // Let the messages already queued be handled before the window goes on.
    QCoreApplication::processEvents();
    // Starts the reentry flag cleared; callGuarded is the only other place that sets or clears it.
    BotaoClicado = false;
}

// Empty hook called by showEvent on each non-spontaneous show.
void TF_Print_Form5::FormShow() {}

void TF_Print_Form5::FormKeyPress(QChar& key)
{
    // The Enter rule is given focusNextChild as its action, so it can move the focus to the next
    // control.
    applyEnterRule(this, key, [this] { focusNextChild(); });
}

// Default bound handler: until bindVisualiza is called, a click only ends the focused edit.
void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::B_SairClick()
{
    close();
}

void TF_Print_Form5::ToolButton6Click()
{
    close();
}

// Opens PrintDialog1 over this window for a local QPrinter created with default settings.
void TF_Print_Form5::B_ConfiguraClick()
{
    QPrinter printer;
    PrintDialog1->execute(printer, this);
}

void TF_Print_Form5::bindVisualiza(ClickHandler handler)
{
    // Takes effect from the next click; an empty handler makes callGuarded return after clearing
    // the focus.
    EventoVisualizaFilho = std::move(handler);
}

void TF_Print_Form5::bindImprime(ClickHandler handler)
{
    EventoImprimeFilho = std::move(handler);
}

void TF_Print_Form5::ChamaVisualizaFilho(QObject* sender)
{
    callGuarded(EventoVisualizaFilho, sender);
}

void TF_Print_Form5::ChamaImprimeFilho(QObject* sender)
{
    callGuarded(EventoImprimeFilho, sender);
}

// The order matters: focus is cleared first so the handler reads committed values, the reentry
// check follows so a nested click never reaches the handler, and the flag is set only once a
// handler exists. For example, if a handler runs a modal loop and the user clicks again, the
// second call finds BotaoClicado true and leaves through ui::abortSilently.
void TF_Print_Form5::callGuarded(const ClickHandler& handler, QObject* sender)
{
    // The focused control gives up the focus first, so that its edit in
    // progress is completed and its exit handling runs before the handler
    // reads it.
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == this || isAncestorOf(focused)))
        focused->clearFocus();
    // A click that arrives through the running handler's own message
    // processing must not start a second run inside the first.
    if (BotaoClicado)
        ui::abortSilently();
    if (!handler)
        return;
    BotaoClicado = true;
    // The handler may destroy this window, so the flag is cleared only while self still points at
    // it.
    const QPointer<TF_Print_Form5> self(this);
    // Rebinding replaces the stored std::function, so the call runs on a copy and never on an
    // object destroyed mid-call.
    const ClickHandler running = handler;  // the handler may rebind the button while it runs
    try {
        running(sender);
    } catch (...) {
        // The flag is cleared before rethrowing, so an exception does not leave the buttons
        // locked.
        if (self)
            BotaoClicado = false;
        throw;
    }
    if (self)
        BotaoClicado = false;
}

void TF_Print_Form5::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and skip centring, focus frames and FormShow.
    if (event->spontaneous())
        return;
    // Centres the frame on the screen's available area only on the first application-driven show;
    // later shows keep any position the user chose.
    if (!centred_) {
        centred_ = true;
        if (const QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    showFocusFrames(*this);
    ui::runGuarded([this] { FormShow(); });
}

QWidget* TF_Print_Form5::dialogParent()
{
    // The export window uses a hidden instance: its boxes stand over the active window.
    return isVisible() ? this : QApplication::activeWindow();
}

void TF_Print_Form5::Preview(report::Report& report)
{
    // The preview window lives only for this call: F_Preview points at it while Execute runs, and
    // the unique_ptr deletes it on return.
    auto preview = std::make_unique<TF_Preview>();
    F_Preview = preview.get();
    preview->Execute(report);
}

void TF_Print_Form5::exportar_excel2(report::DataCursor& data, const QString& path)
{
    // Any failure from building or saving the sheet, including a closed query's throw from
    // first(), ends in the information box with no question asked.
    try {
        XLS.clearSheet(0);
        XLS.appendSheet();
        XLS.setSheetName(0, QStringLiteral("Relatório"));
        writeRowsByType(XLS, data);
        XLS.save(path);
    } catch (...) {
        ui::showMessage(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta "
                                       "instalado o programa: Office ou OpenOffice."),
                        QString(), ui::MessageIcon::Information, ui::Button::Ok, dialogParent());
        return;
    }
    const ui::Button answer = ui::showMessage(
        QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
        QStringLiteral(".:: Processo Concluído ::."), ui::MessageIcon::Question,
        ui::Button::Yes | ui::Button::No, dialogParent());
    // Only Yes opens the saved workbook; the file stays on disk either way.
    if (answer == ui::Button::Yes)
        abrir_planilha(path);
}

void TF_Print_Form5::exportar_excel2(dbaccess::Query& Q_Registro, const QString& path)
{
    // Wrapping the query makes a closed one throw inside exportar_excel2's try block rather than
    // produce an empty workbook.
    OpenQueryCursor data(Q_Registro);
    exportar_excel2(data, path);
}

void TF_Print_Form5::exportar_excel(report::DataCursor& data, const QString& path,
                                    int NumeroTotalColunas)
{
    // The question is asked only when the path already names a file; any answer but Yes returns
    // with nothing written.
    if (QFileInfo(path).isFile() &&
        ui::showMessage(overwriteQuestion(), QString(), ui::MessageIcon::Warning,
                        ui::Button::Yes | ui::Button::No, dialogParent()) != ui::Button::Yes)
        return;
    {
        // The block scope restores the cursor before the success box appears and also when writing
        // or saving throws, since failures here are not caught.
        WaitCursor busy(this);
        WorkbookWriter workbook;
        // A column count of 0 exports every field; the default QLocale decides how numbers are
        // shown and read back.
        writeRowsByText(workbook, data, NumeroTotalColunas, QLocale());
        workbook.save(path);
    }
    ui::showMessage(exportedMessage(), QString(), ui::MessageIcon::Information, ui::Button::Ok,
                    dialogParent());
}

void TF_Print_Form5::exportar_excel(dbaccess::Query& Q_Registro, const QString& path,
                                    int NumeroTotalColunas)
{
    OpenQueryCursor data(Q_Registro);
    exportar_excel(data, path, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_pdf(report::Report& report, const QString& path)
{
    if (QFileInfo(path).isFile() &&
        ui::showMessage(overwriteQuestion(), QString(), ui::MessageIcon::Warning,
                        ui::Button::Yes | ui::Button::No, dialogParent()) != ui::Button::Yes)
        return;
    // The report is produced in full before the PDF is written, so a failure during production
    // leaves any existing file untouched.
    const report::Document document = report::produce(report);
    report::writePdf(document, path);
    ui::showMessage(exportedMessage(), QString(), ui::MessageIcon::Information, ui::Button::Ok,
                    dialogParent());
}

void TF_Print_Form5::exportar_relatorio(dbaccess::Query& Q_Registro, report::Report& report,
                                        int NumeroTotalColunas)
{
    // The window keeps raw pointers to the query and report, so both must outlive showModal; the
    // unique_ptr deletes the window when it returns.
    auto window = std::make_unique<TF_RelatorioExportar>();
    F_RelatorioExportar = window.get();
    window->Q_Registro = &Q_Registro;
    window->ppRelatorio = &report;
    window->NumeroTotalColunas = NumeroTotalColunas;
    showModal(*window);
}

void TF_Print_Form5::abrir_planilha(const QString& path)
{
    bool opened = false;
    try {
        // An opener that throws counts the same as one that returns false.
        opened = documentOpener()(path);
    } catch (...) {
        opened = false;
    }
    if (opened)
        return;
    // The message gives the absolute path with the platform's separators, so the user can find the
    // written workbook.
    ui::runGuarded([&] {
        // The workbook was written: the user is told where, to open it by hand.
        ui::showMessage(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o "
                                       "OpenOffice.\nVerifique se algum destes softwares "
                                       "estão instalado!\n\nAbra o arquivo manualmente:\n") +
                            QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                        QStringLiteral(".:: Advertência ::."), ui::MessageIcon::Warning,
                        ui::Button::Ok, dialogParent());
    });
}

void TF_Print_Form5::setDocumentOpener(DocumentOpener opener)
{
    // Passing an empty opener restores openInDesktop rather than leaving nothing to call.
    documentOpener() = opener ? std::move(opener) : DocumentOpener(openInDesktop);
}

} // namespace forms
