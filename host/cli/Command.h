#pragma once
// The est024 command-line tool: one function per subcommand, found by name in
// a small table. A new subcommand is a new source file and one table row.

#include "hostoptions/OptionRules.h"

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace est024::cli {

// Exit statuses of the tool, the same for every command and the host.
using hostoptions::kExitFailure;
using hostoptions::kExitOk;
using hostoptions::kExitUsage;

// A wrong command line: unknown option, missing or malformed value.
using hostoptions::UsageError;

using Arguments = std::vector<std::string>;
using CommandFunction = int (*)(const Arguments& args, std::ostream& out, std::ostream& err);

struct Command {
    std::string_view name;
    std::string_view usage;    // the arguments, after the command's name
    std::string_view summary;  // one line
    CommandFunction run;
};

std::span<const Command> commands();

// Runs the tool: args are the arguments after the program name. Never throws.
int run(const Arguments& args, std::ostream& out, std::ostream& err);

// The subcommands.
int initDb(const Arguments& args, std::ostream& out, std::ostream& err);
int sql(const Arguments& args, std::ostream& out, std::ostream& err);
// sql with the statement's standard input given (tests).
int sqlFrom(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err);
int demoDb(const Arguments& args, std::ostream& out, std::ostream& err);
int pdf(const Arguments& args, std::ostream& out, std::ostream& err);
int rows(const Arguments& args, std::ostream& out, std::ostream& err);
int summary(const Arguments& args, std::ostream& out, std::ostream& err);

} // namespace est024::cli
