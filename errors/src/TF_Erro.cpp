#include "errors/TF_Erro.h"

#include "Pictures.h"

#include "accounting/TF_ProcessarContabilizacaoInconsistencia.h"
#include "dbaccess/Error.h"
#include "dbaccess/Query.h"
#include "forms/ModalLoop.h"
#include "ui/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>

#include <string>

namespace errors {

TF_Erro* F_Erro = nullptr;

namespace {

// Every statement runs over the shared connection.
constexpr const char* kDatabaseName = "Data_Base";

// The marker that the accounting package puts into the message of an
// operation whose postings it rejected (case matters).
constexpr std::string_view kAccountingMarker = "CTB_ONLINE";

constexpr const char* kMessageStatement = "select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual";

// The two blocks of the accounting path, each one statement of one line.
const std::string kRecordBlock = std::string("BEGIN") +
                                 "  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" +
                                 "END;";
const std::string kClearBlock = std::string("BEGIN") +
                                "  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
                                "  DELETE ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;";

void runBlock(const std::string& block)
{
    dbaccess::Query query(kDatabaseName);
    query.sql().add(block);
    query.execSql();
}

const QColor kNavy(0x00, 0x00, 0x80);

// An error whose message, raw and readable, holds nothing to read.
const QString kNoMessage = QStringLiteral("Ocorreu um erro sem mensagem.");

// The window's owner is the module's hidden main window at the screen's
// origin: the window is placed over the window the user works in, or in the
// middle of the screen when there is none.
void centreOverActiveWindow(QWidget& window)
{
    QRect area;
    if (const QWidget* active = QApplication::activeWindow(); active && active != &window && active->isVisible())
        area = active->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        area = screen->availableGeometry();
    else if (const QScreen* primary = QGuiApplication::primaryScreen())
        area = primary->availableGeometry();
    if (area.isEmpty())
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}

} // namespace

QString technicalInformation(const QString& shown, const QString& technical)
{
    const QString items[] = {QStringLiteral("****** Mensagem Exibida ******"), shown, QString(),
                             QStringLiteral("****** Mensagem Técnica ******"), technical};
    QString text;
    for (const QString& item : items) {
        text += item;
        text += QStringLiteral("\r\n");
    }
    return text;
}

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    // Client area 479 x 208 px, white; no border and no title bar.
    setFixedSize(479, 208);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, Qt::white);
    setPalette(windowPalette);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(backgroundPicture(Image1->size()));

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    // Memo1 alone takes the focus, so that Enter always reaches Fechar1.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    QFont bold = f;
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette buttonPalette = SpeedButton1->palette();
    buttonPalette.setColor(QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(buttonPalette);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(iconPicture(Image2->size()));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, kNavy);
    memoPalette.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPalette);
    Memo1->setFocusPolicy(Qt::StrongFocus);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = new QAction(QStringLiteral("Copiar informações técnicas"), this);
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = new QAction(QStringLiteral("Fechar"), this);
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Enter, from the main keyboard or the keypad.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->addAction(Copiarinformaestcnicas1);
    PopupMenu1->addAction(Fechar1);
    // The window carries the items too, so that Enter works while the menu is closed.
    addAction(Copiarinformaestcnicas1);
    addAction(Fechar1);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo1->mapToGlobal(pos)); });

    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);
    ui::connectGuarded(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    ui::connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this,
                       &TF_Erro::Copiarinformaestcnicas1Click);
}

TF_Erro::~TF_Erro() = default;

void TF_Erro::Translate(QObject* Sender, const std::exception& E)
{
    (void)Sender;
    // The guard drops the silent abort before it gets here; it is dropped
    // here as well, so that a direct caller cannot open the window with it.
    if (dynamic_cast<const ui::SilentAbort*>(&E))
        return;
    const std::string message = E.what();
    // Support also reads where a database error passed ("while opening
    // Q_Relatorio"); the readable text is asked for the database's message.
    const auto* databaseError = dynamic_cast<const dbaccess::Error*>(&E);
    if (message.find(kAccountingMarker) == std::string::npos)
        messagePath(message, databaseError ? databaseError->describe() : message);
    else
        accountingPath();
}

void TF_Erro::messagePath(const std::string& message, const std::string& technical)
{
    sMensagemTecnica = QString::fromStdString(technical);
    QString shown;
    try {
        dbaccess::Query query(kDatabaseName);
        query.sql().add(kMessageStatement);
        query.paramByName("1").setText(message);
        query.open();
        shown = QString::fromStdString(query.fieldByName("mensagem").asString());
        // A null or blank readable text would leave the window empty: the
        // user reads the raw message instead.
        if (shown.trimmed().isEmpty())
            shown = sMensagemTecnica;
    } catch (const std::exception& lookupFailure) {
        // Without the readable text (no connection, the function missing or
        // refused) the user still reads the raw message, and support gets the
        // reason the lookup failed as the technical message.
        shown = sMensagemTecnica;
        sMensagemTecnica = QString::fromStdString(lookupFailure.what());
    }
    if (shown.trimmed().isEmpty())
        shown = kNoMessage;
    memoSource_ = shown;
    Memo1->setPlainText(shown);
    Memo1->setFocus();
    centreOverActiveWindow(*this);
    showModal(*this);
}

void TF_Erro::accountingPath()
{
    // A failure here leaves at once: nothing was recorded, nothing to clear.
    runBlock(kRecordBlock);

    using accounting::F_ProcessarContabilizacaoInconsistencia;
    std::exception_ptr failure;
    try {
        F_ProcessarContabilizacaoInconsistencia = new accounting::TF_ProcessarContabilizacaoInconsistencia();
        accounting::TF_ProcessarContabilizacaoInconsistencia& listing = *F_ProcessarContabilizacaoInconsistencia;
        listing.Q_Inconsistencia.close();
        listing.Q_Inconsistencia.open();
        listing.refreshGrid();
        if (!listing.Q_Inconsistencia.isEmpty())
            showModal(listing);
    } catch (...) {
        failure = std::current_exception();
    }
    // The listing goes, and the recorded postings with it, whatever happened
    // while it was shown.
    if (F_ProcessarContabilizacaoInconsistencia)
        F_ProcessarContabilizacaoInconsistencia->deleteLater();
    runBlock(kClearBlock);
    if (failure)
        std::rethrow_exception(failure);
}

void TF_Erro::SpeedButton1Click()
{
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(technicalInformation(memoText(), sMensagemTecnica));
}

QString TF_Erro::memoText() const
{
    // The text box keeps every line break as a line feed; while it still shows
    // the text as it came from the database, support gets that text with its
    // own line breaks (CR LF from the server).
    const QString shown = Memo1->toPlainText();
    QString source = memoSource_;
    source.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return source == shown ? memoSource_ : shown;
}

ui::ExceptionHook TF_Erro::exceptionHook()
{
    return [this](const std::exception& e) { Translate(nullptr, e); };
}

void TF_Erro::keyPressEvent(QKeyEvent* event)
{
    // The window closes by its button, Enter and the menu only; Esc does
    // nothing here, as in the suite's other message windows.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Erro::showModal(QWidget& window)
{
    if (modalRunner_) {
        // A copy: the runner may replace itself while it runs.
        const ModalRunner runner = modalRunner_;
        runner(window);
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->exec();
    else
        forms::showModal(window);
}

} // namespace errors
