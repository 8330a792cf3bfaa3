// The print window's workbooks, read back from their files: by field type
// (the export window's way) and by what each value's text reads as.

#include "PrintTestSupport.h"

#include "dbaccess/Connection.h"
#include "dbaccess/Database.h"
#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/Query.h"
#include "forms/DesktopOpen.h"
#include "forms/TF_Print_Form5.h"
#include "forms/WorkbookExport.h"
#include "forms/WorkbookWriter.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace {

using printtest::readXlsx;
using report::FieldType;
using report::MemoryCursor;

// Day count from the epoch date in the code to the given date. The epoch itself is 0, and a time
// adds a fraction of a day, e.g. 14:30 adds 14.5/24.
double days(int y, int m, int d)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// A folder for the files, an opener that records instead of starting a
// program, and a query over a small table of quarter pieces.
class WorkbookTest : public printtest::WindowTest {
protected:
    // The document opener is replaced by one that records each path and returns `openerWorks`, so
    // no program starts. Row 1 sets every column; row 2 sets only ID, so the nulls of each column
    // type are covered. HORA holds 06:00 on the epoch date, a time with no date.
    void SetUp() override
    {
        forms::TF_Print_Form5::setDocumentOpener([this](const QString& path) {
            opened << path;
            return openerWorks;
        });
        conn = dbaccess::Connection::open("sqlite::memory:;user=tester");
        dbaccess::executeNative(*conn,
            R"(CREATE TABLE "ORVEX.PECA" (ID NUMBER, PESO NUMBER, NOME VARCHAR2(40), ABATE DATE, HORA DATE, REGISTRO DATE);
            INSERT INTO "ORVEX.PECA" VALUES (1, 12.5, 'Dianteiro', julianday('2026-11-02'), julianday('1899-12-30 06:00:00'), julianday('2026-11-02 14:30:00'));
            INSERT INTO "ORVEX.PECA" VALUES (2, NULL, NULL, NULL, NULL, NULL);)");
        db.attach(conn.get());
    }
    void TearDown() override
    {
        // Puts the default opener back for the tests that follow.
        forms::TF_Print_Form5::setDocumentOpener({});
    }
    // `where` is pasted in before the ORDER BY, so it must be a whole clause or empty; rows come
    // in ID order.
    void openPieces(const char* where = "")
    {
        query.sql().setText(std::string("select id, peso, nome, abate, hora, registro from orvex.peca ") +
                            where + " order by id");
        query.open();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Hidden files are listed too, so a leftover temporary file would show up in the comparisons.
    QStringList folderEntries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    QStringList opened;
    bool openerWorks = true;
    std::unique_ptr<dbaccess::Connection> conn;
    dbaccess::Database db{"Data_Base"};
    dbaccess::Query query;
};

// Checks a cell of the first sheet. It must be present and not a shared-string cell ("s"), its
// value must be within 1e-9, and it must have the given number format. The format defaults to 0,
// which is what plain numbers are expected to carry.
void expectNumber(const printtest::Xlsx& book, const char* ref, double value, int format = 0)
{
    const printtest::XlsxCell* c = book.cell(0, ref);
    ASSERT_NE(c, nullptr) << ref;
    EXPECT_NE(c->type, QStringLiteral("s")) << ref << " is a text cell";
    EXPECT_NEAR(c->value.toDouble(), value, 1e-9) << ref;
    EXPECT_EQ(c->numberFormat, format) << ref;
}

void expectText(const printtest::Xlsx& book, const char* ref, const QString& text)
{
    const printtest::XlsxCell* c = book.cell(0, ref);
    ASSERT_NE(c, nullptr) << ref;
    EXPECT_EQ(c->type, QStringLiteral("s")) << ref;
    EXPECT_EQ(c->value, text) << ref;
}

TEST_F(WorkbookTest, RowsAreWrittenByFieldTypeAndTheQueryIsLeftAfterItsLastRow)
{
    const QString file = path("pecas.xlsx");
    {
        // A file already sits at the target. The export is expected to replace it without asking,
        // since the only message expected is the final question.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file, replaced without a question");
    }
    openPieces();
    forms::TF_Print_Form5 w;
    // No to the question, so the opener must not be called.
    dialogs.answerMessage(ui::Button::No);
    w.exportar_excel2(query, file);

    EXPECT_TRUE(query.eof());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const ui::MessageRequest& asked = dialogs.messages()[0];
    EXPECT_EQ(asked.text, QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"));
    EXPECT_EQ(asked.title, QStringLiteral(".:: Processo Concluído ::."));
    EXPECT_EQ(asked.icon, ui::MessageIcon::Question);
    EXPECT_EQ(asked.buttons, ui::Button::Yes | ui::Button::No);
    EXPECT_TRUE(opened.isEmpty());

    const printtest::Xlsx book = readXlsx(file);
    // The data goes to the first sheet; a second, empty sheet is also expected in the workbook.
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
    const char* header[] = {"A1", "B1", "C1", "D1", "E1", "F1"};
    for (int i = 0; i < 6; ++i)
        expectText(book, header[i], QString::fromStdString(query.field(i).name()));

    expectNumber(book, "A2", 1);
    expectNumber(book, "B2", 12.5);
    expectText(book, "C2", QStringLiteral("Dianteiro"));
    expectNumber(book, "D2", days(2026, 11, 2), forms::kDateFormat);
    // A time-only value, 06:00, is 0.25 of a day and gets the time format; the date-only and
    // date-time columns get theirs.
    expectNumber(book, "E2", 0.25, forms::kTimeFormat);
    expectNumber(book, "F2", days(2026, 11, 2) + 14.5 / 24, forms::kDateTimeFormat);

    // Nulls: numbers and date-times as 0, text as an empty cell.
    expectNumber(book, "A3", 2);
    // For nulls, numbers become 0 and the three date-time columns become 0 with the date format,
    // matching `dateTimeFormatOf(0)` below.
    expectNumber(book, "B3", 0);
    EXPECT_EQ(book.cell(0, "C3"), nullptr);
    expectNumber(book, "D3", 0, forms::kDateFormat);
    expectNumber(book, "E3", 0, forms::kDateFormat);
    expectNumber(book, "F3", 0, forms::kDateFormat);
    // 6 columns by 3 rows (header included) gives 18 cells, less the empty C3, so 17.
    EXPECT_EQ(book.refs(0).size(), 6 * 3 - 1);
    EXPECT_TRUE(book.sheets[1].cells.empty());
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("pecas.xlsx")}) << "no temporary file left";
}

// A blob is written as its display text, here "(BLOB)". A null integer becomes 0, and a null blob
// leaves no cell.
TEST_F(WorkbookTest, IntegerFieldsAreNumbersAndOtherTypesTheirDisplayText)
{
    MemoryCursor data({{QStringLiteral("QTD"), FieldType::Integer},
                       {QStringLiteral("FOTO"), FieldType::Blob}},
                      {{QVariant::fromValue<qlonglong>(42), QVariant(QByteArray("BM"))},
                       {QVariant(), QVariant()}});
    forms::TF_Print_Form5 w;
    dialogs.answerMessage(ui::Button::No);
    const QString file = path("qtd.xlsx");
    w.exportar_excel2(data, file);
    const printtest::Xlsx book = readXlsx(file);
    expectNumber(book, "A2", 42);
    expectText(book, "B2", QStringLiteral("(BLOB)"));
    expectNumber(book, "A3", 0);
    EXPECT_EQ(book.cell(0, "B3"), nullptr);
}

// Each export asks its question, so two answers are queued. The window keeps its workbook between
// exports, so a third empty sheet appears while the data sheet still holds only the 17 cells.
TEST_F(WorkbookTest, EachExportFromTheSameWindowAddsOneMoreEmptySheet)
{
    openPieces();
    const QString file = path("duas.xlsx");
    forms::TF_Print_Form5 w;
    dialogs.answerMessage(ui::Button::No);
    dialogs.answerMessage(ui::Button::No);
    w.exportar_excel2(query, file);
    w.exportar_excel2(query, file);
    const printtest::Xlsx book = readXlsx(file);
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2"),
                                              QStringLiteral("Sheet3")}));
    EXPECT_EQ(book.refs(0).size(), 6 * 3 - 1) << "the data sheet is written afresh, not appended to";
    EXPECT_TRUE(book.sheets[1].cells.empty());
    EXPECT_TRUE(book.sheets[2].cells.empty());

    // Another window starts from a workbook of its own.
    forms::TF_Print_Form5 other;
    dialogs.answerMessage(ui::Button::No);
    other.exportar_excel2(query, file);
    EXPECT_EQ(readXlsx(file).sheetNames(),
              (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
}

// The filter matches no row, so only the six header cells are written.
TEST_F(WorkbookTest, AQueryWithoutRowsGivesTheHeaderOnly)
{
    openPieces("where id < 0");
    forms::TF_Print_Form5 w;
    dialogs.answerMessage(ui::Button::No);
    const QString file = path("vazia.xlsx");
    w.exportar_excel2(query, file);
    EXPECT_EQ(readXlsx(file).refs(0),
              (QStringList{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1"),
                           QStringLiteral("D1"), QStringLiteral("E1"), QStringLiteral("F1")}));
}

struct FailureCase {
    const char* name;
    // The target, under the test's folder.
    const char* target;
    // When set, a folder is created at the target first, so the export must write over a folder
    // path.
    bool targetIsFolder;
};

class WorkbookFailure : public WorkbookTest, public ::testing::WithParamInterface<FailureCase> {};

// No answers are queued, since after a failure the success question must not be asked. The
// expected result is one information message, nothing at the hook, no file at the target and an
// unchanged folder listing.
TEST_P(WorkbookFailure, IsReportedAsAnErrorAndNeverAsSuccess)
{
    const FailureCase c = GetParam();
    if (c.targetIsFolder) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(c.target)));
    }
    const QStringList before = folderEntries();
    openPieces();
    forms::TF_Print_Form5 w;
    w.exportar_excel2(query, path(c.target));

    ASSERT_EQ(dialogs.messages().size(), 1u) << "no success question after a failure";
    const ui::MessageRequest& shown = dialogs.messages()[0];
    EXPECT_EQ(shown.text, QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado "
                                         "o programa: Office ou OpenOffice."));
    EXPECT_EQ(shown.icon, ui::MessageIcon::Information);
    EXPECT_EQ(shown.buttons, ui::Button::Ok);
    EXPECT_TRUE(hook.errors().empty()) << "the export reports its own errors";
    // In the folder case the folder is still there; the check is only that no file stands at that
    // path.
    EXPECT_EQ(QFileInfo(path(c.target)).isFile(), false);
    EXPECT_EQ(folderEntries(), before) << "nothing left behind";
    EXPECT_TRUE(opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Workbook, WorkbookFailure,
                         ::testing::Values(FailureCase{"MissingFolder", "nao/existe/pecas.xlsx", false},
                                           FailureCase{"PathIsAFolder", "pasta", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The query is never opened. `exportar_excel2` reports this through its own message, while
// `exportar_excel` throws `dbaccess::Error` to the caller; neither leaves a file.
TEST_F(WorkbookTest, AClosedQueryIsAFailureNotAnEmptyWorkbook)
{
    forms::TF_Print_Form5 w;
    w.exportar_excel2(query, path("fechada.xlsx"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Erro ao Gerar Arquivo!")));
    EXPECT_THROW(w.exportar_excel(query, path("fechada.xlsx"), 0), dbaccess::Error);
    EXPECT_TRUE(folderEntries().isEmpty());
}

struct OpenCase {
    const char* name;
    // What the recording opener returns; `warned` is whether a second, warning message is
    // expected.
    bool works;
    bool warned;
};

class WorkbookOpening : public WorkbookTest, public ::testing::WithParamInterface<OpenCase> {};

// Yes passes the file's path to the opener once. When the opener returns false, a warning follows
// that ends with the absolute path in native separators.
TEST_P(WorkbookOpening, YesOpensTheWorkbookOrWarnsWhenNoProgramStarts)
{
    const OpenCase c = GetParam();
    openerWorks = c.works;
    openPieces();
    forms::TF_Print_Form5 w;
    dialogs.answerMessage(ui::Button::Yes);
    const QString file = path("abrir.xlsx");
    w.exportar_excel2(query, file);
    EXPECT_EQ(opened, QStringList{file});
    ASSERT_EQ(dialogs.messages().size(), c.warned ? 2u : 1u);
    if (c.warned) {
        const ui::MessageRequest& warning = dialogs.messages()[1];
        EXPECT_EQ(warning.title, QStringLiteral(".:: Advertência ::."));
        EXPECT_EQ(warning.text, QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o "
                                               "OpenOffice.\nVerifique se algum destes softwares "
                                               "estão instalado!\n\nAbra o arquivo manualmente:\n") +
                                    QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
        EXPECT_EQ(warning.icon, ui::MessageIcon::Warning);
        EXPECT_EQ(warning.buttons, ui::Button::Ok);
    }
    EXPECT_TRUE(hook.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Workbook, WorkbookOpening,
                         ::testing::Values(OpenCase{"ProgramStarts", true, false},
                                           OpenCase{"NoProgram", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The desktop's association decides: a type no program is associated with
// is not opened (the launcher would start and open nothing).
TEST(DesktopOpen, NoAssociatedProgramMeansNotOpened)
{
    // A folder placed first on PATH, holding a fake xdg-mime.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString script = bin.filePath(QStringLiteral("xdg-mime"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Knows a program for text files only, as "xdg-mime query default" answers.
        f.write("#!/bin/sh\n[ \"$3\" = text/plain ] && echo editor.desktop\nexit 0\n");
    }
    // Owner execute permission is needed for the shell to run the script.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // The fake is found before any real xdg-mime; PATH is set back at the end.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + oldPath);

    // The fake prints a program only when its third argument is text/plain, as in "xdg-mime query
    // default text/plain".
    EXPECT_EQ(forms::defaultApplicationFor(QStringLiteral("text/plain")), QStringLiteral("editor.desktop"));
    EXPECT_TRUE(forms::defaultApplicationFor(QStringLiteral("application/vnd.ms-excel")).isEmpty());
    QTemporaryDir files;
    const QString workbook = files.filePath(QStringLiteral("planilha.xlsx"));
    {
        forms::WorkbookWriter w;
        w.save(workbook);
    }
    // The saved workbook's type is not text/plain, so no program is associated and it is not
    // opened; a file that does not exist is not opened either.
    EXPECT_NE(forms::mimeTypeOf(workbook), QStringLiteral("text/plain"));
    EXPECT_FALSE(forms::openWithDesktop(workbook));
    EXPECT_FALSE(forms::openWithDesktop(files.filePath(QStringLiteral("nao-existe.xlsx"))));

    // With no xdg-mime on PATH at all, the lookup gives an empty answer.
    qputenv("PATH", QFile::encodeName(files.path()));  // no xdg-mime at all
    EXPECT_TRUE(forms::defaultApplicationFor(QStringLiteral("text/plain")).isEmpty());
    qputenv("PATH", oldPath);
}

// "Yes" to opening the workbook through the desktop as it is: a fake
// "xdg-mime" answers the association, a fake "xdg-open" records what it was
// asked to open.
struct DesktopCase {
    const char* name;
    // An empty association makes the fake print only an empty line.
    const char* association;  // what "xdg-mime query default" prints; empty: none
    // Whether the fake xdg-open is expected to record the file.
    bool launched;
};

class DesktopOpening : public WorkbookTest, public ::testing::WithParamInterface<DesktopCase> {
protected:
    // Writes an owner-executable shell script under `name` into `bin`.
    void writeScript(const QString& name, const QByteArray& body)
    {
        QFile f(bin.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        QFile::setPermissions(f.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir bin;
};

TEST_P(DesktopOpening, LaunchesTheAssociatedProgramOrNamesTheFileToOpenByHand)
{
    const DesktopCase c = GetParam();
    // Without the recording opener the export goes through the desktop lookup and the fake
    // scripts.
    forms::TF_Print_Form5::setDocumentOpener({});  // the desktop's, not the recording one
    const QString launches = bin.filePath(QStringLiteral("launches.txt"));
    // The fake xdg-mime prints the case's association whatever it is asked.
    writeScript(QStringLiteral("xdg-mime"), QByteArray("echo '") + c.association + "'\n");
    // The fake xdg-open appends its first argument as a line to launches.txt.
    writeScript(QStringLiteral("xdg-open"), "echo \"$1\" >> '" + QFile::encodeName(launches) + "'\n");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + oldPath);

    openPieces();
    forms::TF_Print_Form5 w;
    dialogs.answerMessage(ui::Button::Yes);
    const QString file = path("abrir.xlsx");
    w.exportar_excel2(query, file);
    const QString absolute = QFileInfo(file).absoluteFilePath();
    if (c.launched) {
        // The launcher runs detached: its record comes when it comes.
        const QByteArray expected = QFile::encodeName(absolute) + '\n';
        // Polls every 20 ms for up to 10 s until the record holds exactly the absolute path and a
        // newline.
        QDeadlineTimer deadline(10000);
        while (printtest::fileBytes(launches) != expected && !deadline.hasExpired())
            QThread::msleep(20);
        EXPECT_EQ(printtest::fileBytes(launches), expected);
        EXPECT_EQ(dialogs.messages().size(), 1u) << "only the question";
    } else {
        // With no association, the question is followed by the warning that names the file, and
        // the launcher never runs.
        ASSERT_EQ(dialogs.messages().size(), 2u);
        EXPECT_TRUE(dialogs.messages()[1].text.endsWith(u'\n' + QDir::toNativeSeparators(absolute)));
        EXPECT_FALSE(QFileInfo::exists(launches));
    }
    qputenv("PATH", oldPath);
}

INSTANTIATE_TEST_SUITE_P(Workbook, DesktopOpening,
                         ::testing::Values(DesktopCase{"ProgramAssociated", "planilhas.desktop", true},
                                           DesktopCase{"NoProgram", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkbookWriter, DateTimeFormatFollowsTheValue)
{
    // Whole days and the zero value get the date format, a fraction with no day gets the time
    // format, and a day with a fraction gets date-time. A fraction below a millisecond counts as
    // none, and one that rounds up to the next midnight is a plain date.
    const struct {
        double days;
        int format;
    } cases[] = {
        {0.0, forms::kDateFormat},          // the zero date-time
        {46328.0, forms::kDateFormat},      // a day
        {0.25, forms::kTimeFormat},         // six in the morning, no date
        {46328.5, forms::kDateTimeFormat},  // a day at noon
        {46328.0 + 0.4 / 86400000.0, forms::kDateFormat},  // below a millisecond: no time
        {46328.9999999999, forms::kDateFormat},             // rounds to midnight
    };
    for (const auto& c : cases)
        EXPECT_EQ(forms::dateTimeFormatOf(c.days), c.format) << c.days;
}

TEST(WorkbookWriter, AFailedSaveLeavesTheEarlierFileAsItWas)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("antigo.xlsx"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    forms::WorkbookWriter book;
    book.writeText(0, 0, 0, QStringLiteral("x"));
    book.setSheetName(0, QStringLiteral("Relatório[1]"));  // brackets are not allowed in sheet names
    // The bracketed sheet name makes `save` throw `WorkbookError`. The earlier bytes stay in
    // place, and no other file is left in the folder.
    EXPECT_THROW(book.save(file), forms::WorkbookError);
    EXPECT_EQ(printtest::fileBytes(file), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("antigo.xlsx")});
}

// ---------------------------------------------------------------- by text

struct TextCase {
    // Locale name passed to QLocale.
    const char* locale;
    const char* text;
    // What the text is expected to be written as; only `value` and `format` of the matching kind
    // are checked.
    enum { Number, Date, Text } kind;
    double value;  // the number or day count
    int format;    // for dates
};

class ByText : public ::testing::TestWithParam<TextCase> {};

// One text value in a Text field, written under the case's locale. The cell at row 1, below the
// header, column 0 is expected to hold a double, a DateTimeCell or the unchanged QString.
TEST_P(ByText, AValueIsWrittenAsWhatItsTextReadsAs)
{
    const TextCase c = GetParam();
    MemoryCursor data({{QStringLiteral("VALOR"), FieldType::Text}},
                      {{QVariant(QString::fromUtf8(c.text))}});
    forms::WorkbookWriter book;
    forms::writeRowsByText(book, data, 0, QLocale(QString::fromLatin1(c.locale)));
    const forms::WorkbookWriter::Cell* cell = book.cell(0, 1, 0);
    ASSERT_NE(cell, nullptr);
    switch (c.kind) {
    case TextCase::Number:
        ASSERT_TRUE(std::holds_alternative<double>(*cell));
        EXPECT_DOUBLE_EQ(std::get<double>(*cell), c.value);
        break;
    case TextCase::Date: {
        ASSERT_TRUE(std::holds_alternative<forms::WorkbookWriter::DateTimeCell>(*cell));
        const auto& dt = std::get<forms::WorkbookWriter::DateTimeCell>(*cell);
        EXPECT_NEAR(dt.days, c.value, 1e-9);
        EXPECT_EQ(dt.format, c.format);
        break;
    }
    case TextCase::Text:
        ASSERT_TRUE(std::holds_alternative<QString>(*cell));
        EXPECT_EQ(std::get<QString>(*cell), QString::fromUtf8(c.text));
        break;
    }
}

// The locale's decimal separator decides: "12,5" is a number under pt_BR and text under en_US, and
// "12.5" the reverse. Grouped digits, nan and inf stay text. A date with a time of 14:30 adds
// 14.5/24 with the date-time format, and an impossible day stays text.
INSTANTIATE_TEST_SUITE_P(
    Workbook, ByText,
    ::testing::Values(TextCase{"pt_BR", "12,5", TextCase::Number, 12.5, 0},
                      TextCase{"pt_BR", "-3", TextCase::Number, -3, 0},
                      TextCase{"pt_BR", "12.5", TextCase::Text, 0, 0},
                      TextCase{"pt_BR", "1.234", TextCase::Text, 0, 0},  // grouping is not a number
                      TextCase{"en_US", "12.5", TextCase::Number, 12.5, 0},
                      TextCase{"en_US", "12,5", TextCase::Text, 0, 0},
                      TextCase{"pt_BR", "nan", TextCase::Text, 0, 0},
                      TextCase{"pt_BR", "inf", TextCase::Text, 0, 0},
                      TextCase{"pt_BR", "02/11/2026", TextCase::Date, 46328, forms::kDateFormat},
                      TextCase{"pt_BR", "2/11/2026 14:30", TextCase::Date, 46328 + 14.5 / 24,
                               forms::kDateTimeFormat},
                      TextCase{"pt_BR", "31/02/2026", TextCase::Text, 0, 0},
                      TextCase{"pt_BR", "Dianteiro", TextCase::Text, 0, 0}));

TEST(WorkbookWriter, ColumnsWidenForHeadersAndValuesThatDoNotFit)
{
    MemoryCursor data({{QStringLiteral("ID"), FieldType::Number},
                       {QStringLiteral("DESCRICAO_LONGA"), FieldType::Text},
                       {QStringLiteral("OBS"), FieldType::Text}},
                      {{QVariant(1.0), QVariant(QStringLiteral("curto")), QVariant()},
                       {QVariant(2.0), QVariant(QStringLiteral("um texto bem mais comprido que o resto")),
                        QVariant()}});
    forms::WorkbookWriter book;
    forms::writeRowsByText(book, data, 0, QLocale(QStringLiteral("pt_BR")));
    EXPECT_DOUBLE_EQ(book.columnWidth(0, 0), forms::kDefaultColumnWidth);
    // The 15-character header widens the column to 18. The 38-character value then widens it to
    // 48, while the short value does not.
    EXPECT_DOUBLE_EQ(book.columnWidth(0, 1), 38 + 10) << "header 15 + 3, then the long value 38 + 10";
    EXPECT_DOUBLE_EQ(book.columnWidth(0, 2), forms::kDefaultColumnWidth) << "nulls do not widen";
    // Writing reads the cursor through to its end.
    EXPECT_TRUE(data.eof());

    // Only the columns asked for.
    forms::WorkbookWriter firstOnly;
    // A column count of 1 writes only the first column; the checks below find no cell in the
    // second column.
    forms::writeRowsByText(firstOnly, data, 1, QLocale(QStringLiteral("pt_BR")));
    EXPECT_NE(firstOnly.cell(0, 0, 0), nullptr);
    EXPECT_EQ(firstOnly.cell(0, 0, 1), nullptr);
    EXPECT_EQ(firstOnly.cell(0, 2, 1), nullptr);

    forms::WorkbookWriter tooMany;
    // 4 columns asked of a cursor with 3 throws `std::out_of_range`.
    EXPECT_THROW(forms::writeRowsByText(tooMany, data, 4, QLocale()), std::out_of_range);
}

TEST(WorkbookWriter, AHeaderWiderThanItsColumnWidensItByThree)
{
    MemoryCursor data({{QStringLiteral("DESCRICAO_LONGA"), FieldType::Text}},
                      {{QVariant(QStringLiteral("x"))}});
    forms::WorkbookWriter book;
    forms::writeRowsByText(book, data, 0, QLocale());
    // The header, 15 characters, is wider than its value, so the width is 15 + 3 = 18.
    EXPECT_DOUBLE_EQ(book.columnWidth(0, 0), 15 + 3);
}

TEST_F(WorkbookTest, AutomationExportWritesNoHeaderForAnEmptyQueryAndAsksBeforeReplacing)
{
    forms::TF_Print_Form5 w;
    const QString file = path("automacao.xlsx");
    openPieces("where id < 0");
    // An empty query still gives a saved file with a success message, but with one sheet and no
    // cells at all.
    w.exportar_excel(query, file, 0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Relatório exportado com sucesso"));
    EXPECT_EQ(dialogs.messages()[0].icon, ui::MessageIcon::Information);
    const printtest::Xlsx empty = readXlsx(file);
    EXPECT_EQ(empty.sheets.size(), 1u);
    EXPECT_TRUE(empty.sheets[0].cells.empty()) << "the header comes with the first record";

    // An existing file: No leaves it as it is and shows nothing more.
    const QByteArray before = printtest::fileBytes(file);
    openPieces();
    dialogs.clear();
    dialogs.answerMessage(ui::Button::No);
    w.exportar_excel(query, file, 0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"));
    EXPECT_EQ(dialogs.messages()[0].icon, ui::MessageIcon::Warning);
    EXPECT_EQ(printtest::fileBytes(file), before);

    // Yes replaces it, and the query stands after its last row.
    dialogs.clear();
    dialogs.answerMessage(ui::Button::Yes);
    // Yes replaces the file; with a column count of 2 only columns A and B are written.
    w.exportar_excel(query, file, 2);
    EXPECT_TRUE(query.eof());
    const printtest::Xlsx book = readXlsx(file);
    // The null weight of row 3 has no text, so its cell stays empty.
    EXPECT_EQ(book.refs(0), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"),
                                         QStringLiteral("A3"), QStringLiteral("B1"),
                                         QStringLiteral("B2")}));
    expectNumber(book, "B2", 12.5);
}

TEST_F(WorkbookTest, AutomationExportErrorsGoToTheCallerWithTheCursorRestored)
{
    forms::TF_Print_Form5 w;
    openPieces();
    // 9 columns asked of six throws `std::out_of_range` straight to the caller. The window's
    // cursor is expected back to the arrow, with no file and no message.
    EXPECT_THROW(w.exportar_excel(query, path("erro.xlsx"), 9), std::out_of_range);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor) << "the wait cursor is gone";
    EXPECT_FALSE(QFileInfo::exists(path("erro.xlsx")));
    EXPECT_TRUE(dialogs.messages().empty());
}

} // namespace
