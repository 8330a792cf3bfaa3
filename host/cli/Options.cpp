/*
 * Parses a subcommand's arguments once, in the constructor, into a map from option name to value
 * and a list of positionals. The accessors only read that map. Flags are stored with an empty
 * value, and the typed readers turn a value into a checked number or a UsageError. wantsHelp scans
 * the raw arguments by itself, before any parsing.
 */
#include "Options.h"

#include <charconv>

namespace est024::cli {

ParsedOptions::ParsedOptions(const Arguments& args, std::vector<OptionSpec> specs)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Empty and one-character arguments, a lone "-", words without a leading dash and anything
        // after "--" all become positionals, kept in order.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-' || arg == "-") {
            positionals_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A single-dash argument such as -o is refused here; a command that accepts one must
        // rewrite it before parsing.
        if (arg.rfind("--", 0) != 0)
            throw UsageError("unknown option " + arg);
        std::string name = arg.substr(2);
        std::optional<std::string> inlineValue;
        // The split is at the first '=', so --start=a=b gives the name start and the value a=b.
        if (auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const OptionSpec* option = nullptr;
        for (const OptionSpec& s : specs)
            if (s.name == name)
                option = &s;
        if (!option)
            throw UsageError("unknown option --" + name);
        if (!option->takesValue) {
            if (inlineValue)
                throw UsageError("option --" + name + " takes no value");
            // A flag is stored with an empty value, so has() sees it and value() returns an empty
            // string.
            values_[name] = "";
            continue;
        }
        if (inlineValue) {
            // When an option is repeated, its last value wins.
            values_[name] = *inlineValue;
        } else {
            if (i + 1 >= args.size())
                throw UsageError("option --" + name + " needs a value");
            // The next argument is taken even when it starts with a dash, so --db --force gives db
            // the value --force.
            values_[name] = args[++i];
        }
    }
}

bool ParsedOptions::has(std::string_view name) const
{
    // The std::less<> comparator lets a string_view look up the map without building a
    // std::string.
    return values_.find(name) != values_.end();
}

std::optional<std::string> ParsedOptions::value(std::string_view name) const
{
    auto it = values_.find(name);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::int64_t> ParsedOptions::integer(std::string_view name, std::int64_t min, std::int64_t max) const
{
    return hostoptions::wholeNumber(name, value(name), min, max);
}

std::optional<std::uint64_t> ParsedOptions::unsignedInteger(std::string_view name) const
{
    auto text = value(name);
    if (!text)
        return std::nullopt;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    // from_chars takes no sign or leading space and fails on overflow, and the end check refuses
    // trailing text, so -1, +1, " 1" and 12x are all rejected.
    if (ec != std::errc() || end != text->data() + text->size() || text->empty())
        throw UsageError("option --" + std::string(name) + " needs a whole number from 0 to 18446744073709551615, not '"
                         + *text + "'");
    return v;
}

bool wantsHelp(const Arguments& args)
{
    for (const std::string& a : args) {
        // Arguments after "--" are data, so a file named --help placed there does not ask for
        // help.
        if (a == "--")
            return false;
        if (a == "-h" || a == "--help")
            return true;
    }
    return false;
}

} // namespace est024::cli
