#pragma once
// The est024 command-line tool: one function per subcommand, found by name in
// a small table. A new subcommand is a new source file and one table row.

#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace est024::cli {

// Exit statuses of the tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the work failed (database, file)
inline constexpr int kExitUsage = 2;    // the command line was wrong

// A wrong command line: unknown option, missing or malformed value.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
int demoDb(const Arguments& args, std::ostream& out, std::ostream& err);
int pdf(const Arguments& args, std::ostream& out, std::ostream& err);
int rows(const Arguments& args, std::ostream& out, std::ostream& err);
int summary(const Arguments& args, std::ostream& out, std::ostream& err);

} // namespace est024::cli
