// est024 pdf: report EST024 of a stand-in database as a PDF file, without a
// display. It makes the request the report window makes (the same data sets,
// the same layout and rules) and writes what the preview would show.
#include "Command.h"
#include "CommandSupport.h"
#include "Options.h"
#include "PdfCommand.h"

#include "dbaccess/Connection.h"
#include "dbaccess/Database.h"
#include "dbaccess/Error.h"
#include "dbaccess/Query.h"
#include "dbaccess/Value.h"
#include "quarters/DataSets.h"
#include "quarters/QuartersReport.h"
#include "report/PdfDevice.h"

#include "hostoptions/RuntimeFolder.h"

#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <memory>
#include <optional>
#include <ostream>

namespace est024::cli {

namespace {

// Printed as the first lines of the --help text.
constexpr std::string_view kUsage =
    "usage: est024 pdf --db FILE --from YYYY-MM-DD --to YYYY-MM-DD --base YYYY-MM-DD --consumo YYYY-MM-DD\n"
    "                  [--line N] [--sif|--no-sif] [--lang LOCALE] [--user NAME] [--company N] -o FILE.pdf\n";

// "-o FILE" is the one short option; the parser knows long ones only.
Arguments withLongOutput(const Arguments& args)
{
    Arguments out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Everything from "--" on is copied untouched, so an argument such as -oX after it stays a
        // positional.
        if (args[i] == "--") {
            out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        // -o FILE becomes --output FILE and -oFILE becomes --output=FILE. Arguments starting with
        // "--" are never rewritten. Any other single-dash argument is left for the parser to
        // refuse.
        if (args[i] == "-o")
            out.push_back("--output");
        else if (args[i].rfind("-o", 0) == 0 && args[i].rfind("--", 0) != 0)
            out.push_back("--output=" + args[i].substr(2));  // -oFILE
        else
            out.push_back(args[i]);
    }
    return out;
}

// A locale name such as pt_BR that Qt knows; the default is the user's own.
QLocale localeOf(const std::optional<std::string>& name)
{
    // Without --lang, the system locale is used.
    if (!name)
        return QLocale::system();
    const QString n = QString::fromStdString(*name);
    // Two or three lowercase letters, then optionally a four-letter script, then optionally a
    // two-letter country or a three-digit region, each after an underscore. So pt_BR and
    // zh_Hant_TW pass, while pt-BR and PT_br do not.
    static const QRegularExpression shape(QStringLiteral("^[a-z]{2,3}(_[A-Z][a-z]{3})?(_[A-Z]{2}|_[0-9]{3})?$"));
    const QLocale locale(n);
    // QLocale falls back to C for a language it does not know, so a name of the right shape with
    // an unknown language is refused as well.
    if (!shape.match(n).hasMatch() || locale.language() == QLocale::C)
        throw UsageError("option --lang needs a locale such as pt_BR, not '" + *name + "'");
    return locale;
}

// Qt draws text only under a GUI application; without a display it runs on
// the offscreen platform. A caller that has one (the tests) keeps it.
std::unique_ptr<QGuiApplication> guiApplication()
{
    // An existing application is kept and null is returned, so nothing is owned here; an
    // application that is not a QGuiApplication cannot draw and is refused as a failure.
    if (QCoreApplication::instance()) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            throw std::runtime_error("drawing the report needs a GUI application object");
        return nullptr;
    }
    // The arguments are static because QGuiApplication keeps referring to argc and argv while it
    // lives; they select the offscreen platform.
    static int argc = 3;
    static char arg0[] = "est024", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int pdfCommand(const Arguments& rawArgs, std::ostream& out, std::ostream& err)
{
    // Help is answered before withLongOutput and parsing, so it works beside any other arguments.
    if (wantsHelp(rawArgs)) {
        out << kUsage
            << "Writes report EST024 of the stand-in database FILE to FILE.pdf and prints the number of pages.\n"
               "  --from, --to    first and last slaughter day (\"Data Abate\"); a range of several days adds\n"
               "                  the species summary and the purchase summary\n"
               "  --base          production base date (\"Data Base Produção\")\n"
               "  --consumo       consumption base date (\"Data Base Consumo\")\n"
               "  --line N        production line id; 0, the default, is every line (\"<Todas>\")\n"
               "  --sif, --no-sif show the traceability code and break by company (the default), or not\n"
               "  --lang LOCALE   separators of numbers, e.g. pt_BR for 1.234,5; default: the user's locale\n"
               "  --user NAME     database user printed in the footer; default: the login name in upper case\n"
               "  --company N     current company of the session, whose logo heads the pages; default: the\n"
               "                  first company of the database\n"
               "  -o, --output    the PDF file; an existing file is replaced (written beside it and renamed\n"
               "                  once complete, keeping its permissions); a device or FIFO is written to, and\n"
               "                  - is standard output\n"
               "Runs without a display.\n";
        return kExitOk;
    }
    // The arguments are rewritten first, so -o reaches the parser as --output.
    const ParsedOptions options(withLongOutput(rawArgs),
                                {{"db", true},
                                 {"from", true},
                                 {"to", true},
                                 {"base", true},
                                 {"consumo", true},
                                 {"line", true},
                                 {"sif", false},
                                 {"no-sif", false},
                                 {"lang", true},
                                 {"user", true},
                                 {"company", true},
                                 {"output", true}});
    // The command takes no positionals; the database comes from --db.
    if (!options.positionals().empty())
        throw UsageError("unexpected argument '" + options.positionals().front() + "'");
    const auto output = options.value("output");
    // A given but empty -o is refused just like a missing one.
    if (!output || output->empty())
        throw UsageError("give the PDF file with -o");

    quarters::RequestFilters filters;
    // The dates are read in this order, so the first missing or malformed one among from, to, base
    // and consumo is the one reported.
    filters.dataInicial = requiredDate(options, "from");
    filters.dataFinal = requiredDate(options, "to");
    filters.dataBase = requiredDate(options, "base");
    filters.dataBaseConsumo = requiredDate(options, "consumo");
    // Equal days are allowed and give a single slaughter day.
    if (filters.dataFinal.days < filters.dataInicial.days)
        throw UsageError("the last slaughter day (--to) is before the first (--from)");
    // A missing --line gives 0, every line; the id is carried in the filters as a double.
    filters.idLinhaProducao = static_cast<double>(options.integer("line", 0, 999999999).value_or(0));
    if (options.has("sif") && options.has("no-sif"))
        throw UsageError("give --sif or --no-sif, not both");
    // Only --no-sif turns the company break off; --sif matters only for the conflict check above.
    filters.quebraEmpresa = !options.has("no-sif");
    // The locale, company and login are all checked before the folder, the GUI application and the
    // database are set up, so a wrong command line fails before any of them exists.
    const QLocale locale = localeOf(options.value("lang"));
    const std::optional<std::int64_t> company = options.integer("company", 1, 999999999);
    const StandInLogin login = standInLogin(options);
    const hostoptions::RuntimeFolder runtimeFolder;
    // Null when an application already existed; otherwise the new application lives until
    // pdfCommand returns, beyond the drawing and the PDF write.
    const std::unique_ptr<QGuiApplication> app = guiApplication();
    try {
        const auto connection = openStandIn(login);
        // The database named Data_Base is bound to the connection before any query below is made.
        dbaccess::Database database("Data_Base");
        database.attach(connection.get());

        // The session's current company, as the host sets it before the module runs.
        {
            dbaccess::Query q;
            double empresa = 0;
            // --company wins; otherwise the smallest company code in the file is used, and an
            // empty table gives 0.
            if (company) {
                empresa = static_cast<double>(*company);
            } else {
                q.sql().setText("select min(codigo_empresa) empresa from orvex_fis.empresa");
                q.open();
                empresa = q.fieldByName("EMPRESA").isNull() ? 0 : q.fieldByName("EMPRESA").asFloat();
                q.close();
            }
            // With 0 the package call is skipped.
            if (empresa > 0) {
                q.sql().setText("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;");
                // The company is bound as a parameter, not pasted into the statement text.
                q.paramByName("empresa").setFloat(empresa);
                q.execSql();
            }
        }

        quarters::DataSets dataSets;
        quarters::QuartersReport report(dataSets);
        // The request has to be applied to the data sets and the report before produce draws from
        // them.
        quarters::applyRequest(dataSets, report, filters);
        report::ProduceOptions produce = quarters::QuartersReport::defaultOptions();
        // Only the locale differs from the report's default options.
        produce.locale = locale;
        const report::Document document = report.produce(produce);
        // With PdfPath::DashIsStandardOutput, an output of "-" sends the PDF to standard output.
        report::writePdf(document, QString::fromLocal8Bit(*output), report::PdfPath::DashIsStandardOutput);
        // With the PDF on standard output, the page count goes beside it.
        const int pages = document.pageCount();
        (*output == "-" ? err : out) << pages << (pages == 1 ? " page" : " pages") << " written to " << *output
                                     << '\n';
    } catch (const dbaccess::Error& e) {
        // Only database errors are reported here, with kExitFailure; a UsageError or any other
        // exception goes on to the caller.
        err << "est024 pdf: " << e.describe() << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace est024::cli

// Maps results for the tool: the command's own status passes through, a UsageError becomes
// kExitUsage with its message in usageError, and any other std::exception becomes kExitFailure
// with its message in failure.
extern "C" __attribute__((visibility("default"))) int est024_pdf_command(const est024::cli::Arguments* args,
                                                                          std::ostream* out, std::ostream* err,
                                                                          std::string* usageError,
                                                                          std::string* failure)
{
    try {
        return est024::cli::pdfCommand(*args, *out, *err);
    } catch (const est024::cli::UsageError& e) {
        *usageError = e.what();
        // UsageError is caught before the general case, so a wrong command line is not reported as
        // a failure.
        return est024::cli::kExitUsage;
    } catch (const std::exception& e) {
        *failure = e.what();
        return est024::cli::kExitFailure;
    }
}
