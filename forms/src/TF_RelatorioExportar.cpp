/*
 * Turns the consult form into an export dialog: the user picks Excel or PDF and a path, and the
 * Salvar button (B_Localiza) passes the job to a hidden TF_Print_Form5 that this window owns. The
 * caller sets Q_Registro, ppRelatorio and NumeroTotalColunas before showing it, as
 * exportar_relatorio does. SaveDialog wraps the shared file dialog and fills the path field,
 * adding the default extension when the name has none.
 */
#include "forms/TF_RelatorioExportar.h"

#include "forms/TF_Print_Form5.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace forms {

// Points at the window that exportar_relatorio is currently showing modally.
QPointer<TF_RelatorioExportar> F_RelatorioExportar;

namespace {

// The toolbar strip's height in px: the window's controls are placed in
// client coordinates, below it.
constexpr int kStripHeight = 37;

// Callers pass y in whole-window coordinates, and the strip height is subtracted to place the
// label in the body below the strip; for example, Label11 at y 108 lands at 71.
QLabel* rightAlignedLabel(QWidget* parent, const char* name, const QString& caption, int x,
                          int y)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->adjustSize();
    // The label's design position is its left edge at its natural width.
    l->move(x, y - kStripHeight);
    return l;
}

} // namespace

// Returns false and leaves FileName unchanged when the user cancels. A name without a suffix gets
// DefaultExt, so "relatorio" becomes "relatorio.xlsx", while "dados.csv" keeps its own suffix.
bool SaveDialog::Execute(QWidget* parent)
{
    ui::FileRequest request;
    request.kind = ui::FileDialogKind::Save;
    request.fileName = FileName;
    request.defaultSuffix = DefaultExt;
    request.parent = parent;
    const std::optional<QString> chosen = ui::dialogs().fileName(request);
    if (!chosen)
        return false;
    QString name = *chosen;
    if (!DefaultExt.isEmpty() && !name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + DefaultExt;
    FileName = name;
    return true;
}

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent)
{
    setWindowTitle(QStringLiteral("Exportar"));

    // B_Localiza becomes the save button, with this window's handler.
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    // Removes the base form's click handlers on this receiver first, so a click runs only this
    // window's save handler.
    disconnect(B_Localiza, &QToolButton::clicked, this, nullptr);
    ui::connectGuarded(B_Localiza, &QToolButton::clicked, this,
                       &TF_RelatorioExportar::B_LocalizaClick);
    b_detalhe->hide();
    b_imprime->hide();

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    formLayout()->addWidget(body, 1);

    cxComboFormaExportar = new QComboBox(body);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setGeometry(75, 74 - kStripHeight, 219, 21);

    SaveDialog1 = new SaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->DefaultExt = QStringLiteral("xlsx");

    caminho = new QLineEdit(body);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setGeometry(75, 104 - kStripHeight, 331, 21);

    b_arquivo = new QToolButton(body);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setAutoRaise(true);
    b_arquivo->setFocusPolicy(Qt::NoFocus);
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setGeometry(412, 103 - kStripHeight, 20, 22);

    Label11 = rightAlignedLabel(body, "Label11", QStringLiteral("Caminho"), 23, 108);
    Label1 = rightAlignedLabel(body, "Label1", QStringLiteral("Formato"), 24, 78);

    setTabOrder(cxComboFormaExportar, caminho);
    ui::connectGuarded(b_arquivo, &QToolButton::clicked, this, &TF_RelatorioExportar::b_arquivoClick);

    // Client area 489 x 168 px.
    resize(489, 168);

    // The hidden print window that does the exports, owned by the application.
    printWindow_ = std::make_unique<TF_Print_Form5>();
    F_Print_Form5 = printWindow_.get();
}

TF_RelatorioExportar::~TF_RelatorioExportar()
{
    // The print window is destroyed in the destructor body, before the base form and the child
    // controls are torn down.
    printWindow_.reset();
}

void TF_RelatorioExportar::FormShow()
{
    TF_Consult_Form5::FormShow();
    // The format is set back to Excel each time the window is shown.
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick()
{
    if (SaveDialog1->Execute(this))
        caminho->setText(SaveDialog1->FileName);
}

void TF_RelatorioExportar::B_LocalizaClick()
{
    // The path's edit is completed before it is read.
    TF_Consult_Form5::B_LocalizaClick();
    const QString path = caminho->text();
    // An empty path stops the save, and the focus moves to the path field.
    if (path.isEmpty()) {
        ui::showMessage(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por "
                                       "favor, verifique!"),
                        QString(), ui::MessageIcon::Information, ui::Button::Ok, this);
        caminho->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Index 0 is Excel; any other index exports the report as PDF.
    if (cxComboFormaExportar->currentIndex() == 0) {
        if (!Q_Registro)
            throw std::logic_error("the export window has no data set to export");
        printWindow_->exportar_excel2(*Q_Registro, path);
    } else {
        if (!ppRelatorio)
            throw std::logic_error("the export window has no report to export");
        // ".pdf" is always appended, so a path of "rel" writes "rel.pdf".
        printWindow_->exportar_pdf(*ppRelatorio, path + QStringLiteral(".pdf"));
    }
}

} // namespace forms
