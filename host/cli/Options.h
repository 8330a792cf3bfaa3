#pragma once
// Parsing of a subcommand's arguments: "--name value", "--name=value", flags,
// and positional arguments; "--" ends the options.

#include "Command.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace est024::cli {

struct OptionSpec {
    std::string_view name;   // without the leading dashes
    bool takesValue;
};

class ParsedOptions {
public:
    // Throws UsageError on an unknown option, a missing value, or a flag given a value.
    ParsedOptions(const Arguments& args, std::vector<OptionSpec> specs);

    bool has(std::string_view name) const;
    std::optional<std::string> value(std::string_view name) const;
    const std::vector<std::string>& positionals() const { return positionals_; }

    // Typed values; throw UsageError naming the option when malformed or out of range.
    std::optional<std::int64_t> integer(std::string_view name, std::int64_t min, std::int64_t max) const;
    std::optional<std::uint64_t> unsignedInteger(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> values_;
    std::vector<std::string> positionals_;
};

// Whether the arguments ask for help (-h or --help anywhere before "--").
bool wantsHelp(const Arguments& args);

} // namespace est024::cli
