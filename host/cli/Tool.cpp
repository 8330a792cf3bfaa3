/*
 * Holds the table of commands and the dispatcher behind main. run matches the first argument
 * against the command names and calls that command with the remaining arguments. It turns what a
 * command throws into an exit status: UsageError gives 2 and the command's usage line, any other
 * std::exception gives 1. An empty or unknown command prints the list of commands on the error
 * stream.
 */
#include "Command.h"

#include <array>
#include <exception>
#include <ostream>

namespace est024::cli {

namespace {

// Each entry has a name, a usage line, a summary and a function; printUsage lists them in this
// order.
constexpr std::array kCommands{
    Command{"init-db", "FILE [--force]", "create an empty stand-in suite database", initDb},
    Command{"sql", "--db FILE [--user NAME] [--] STATEMENT | - | --file FILE",
            "run one statement in the suite's dialect, rows as CSV", sql},
    Command{"demo-db",
            "FILE [--seed N] [--days N] [--heads-per-day N] [--start YYYY-MM-DD] [--force]",
            "create a stand-in database holding the demo plant", demoDb},
    Command{"pdf",
            "--db FILE --from YYYY-MM-DD --to YYYY-MM-DD --base YYYY-MM-DD --consumo YYYY-MM-DD [--line N] "
            "[--sif|--no-sif] [--lang LOCALE] [--user NAME] [--company N] -o FILE.pdf",
            "write report EST024 of a stand-in database as a PDF file", pdf},
    Command{"rows",
            "--db FILE --dataset NAME --from YYYY-MM-DD --to YYYY-MM-DD --base YYYY-MM-DD --consumo YYYY-MM-DD "
            "[--line N] [--sif] [--company N] [--user NAME]",
            "print the rows of one EST024 data set as CSV", rows},
    Command{"summary", "--db FILE", "rows per table and the range of slaughter days of a stand-in database", summary},
};

void printUsage(std::ostream& os)
{
    os << "usage: est024 COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const Command& c : kCommands)
        os << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
    os << "\nest024 COMMAND --help shows one command's arguments.\n";
}

} // namespace

std::span<const Command> commands()
{
    return kCommands;
}

int run(const Arguments& args, std::ostream& out, std::ostream& err)
{
    // With no command, the usage goes to the error stream and the exit status is 2.
    if (args.empty()) {
        err << "est024: no command given\n\n";
        printUsage(err);
        return kExitUsage;
    }
    // Help is recognised only as the first argument; "est024 rows --help" is left to the command.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(out);
        return kExitOk;
    }
    for (const Command& c : kCommands) {
        if (c.name != args[0])
            continue;
        const Arguments rest(args.begin() + 1, args.end());
        // UsageError is caught first so that it gets the usage line and status 2; exceptions not
        // derived from std::exception are not caught here.
        try {
            return c.run(rest, out, err);
        } catch (const UsageError& e) {
            err << "est024 " << c.name << ": " << e.what() << "\nusage: est024 " << c.name << ' ' << c.usage << '\n';
            return kExitUsage;
        } catch (const std::exception& e) {
            err << "est024 " << c.name << ": " << e.what() << '\n';
            return kExitFailure;
        }
    }
    // Reached only when no entry's name matched.
    err << "est024: unknown command '" << args[0] << "'\n\n";
    printUsage(err);
    return kExitUsage;
}

} // namespace est024::cli
