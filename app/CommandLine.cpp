/*
 * Turns the argument list into a CommandLine in one pass from left to right. An option's text is
 * split into a name and an optional value, and numbers go through wholeNumber, directly for the
 * seed and by way of port for port numbers. Errors leave as exceptions on the spot, so a caller
 * gets either a complete result or none. Conflicts between options are judged only after the pass,
 * so their order does not matter.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <stdexcept>

namespace {

// A whole decimal number of at most `limit`, with nothing around it.
std::optional<std::uint64_t> wholeNumber(const std::string& text, std::uint64_t limit)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // For an unsigned value from_chars takes no blanks or signs and stops at the first character
    // that is no digit, so "80x" fails on stop != end and a number past 64 bits fails on error.
    if (text.empty() || error != std::errc() || stop != end || value > limit)
        return std::nullopt;
    return value;
}

std::uint16_t port(const std::string& name, const std::string& text)
{
    const std::optional<std::uint64_t> value = wholeNumber(text, 65535);
    if (!value || *value == 0)
        throw std::runtime_error("Bad value for option --" + name + ": " + text);
    return static_cast<std::uint16_t>(*value);
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    for (const std::string& argument : arguments) {
        if (argument.compare(0, 2, "--") != 0) {
            line.windowArguments.push_back(argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        // In "--host=80" the equals sign is at 6, so the name is the 4 characters from 2 on:
        // "host".
        const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const bool hasValue = equals != std::string::npos;
        const std::string value = hasValue ? argument.substr(equals + 1) : std::string();

        if (name == "help" || name == "version" || name == "menu") {
            if (hasValue)
                throw std::runtime_error("Option --" + name + " takes no value");
            (name == "help" ? line.help : name == "version" ? line.version : line.menu) = true;
        } else if (name == "host") {
            line.host = hasValue ? port(name, value) : CommandLine::DefaultPort;
        } else if (name == "join") {
            if (!hasValue)
                throw std::runtime_error("Option --join needs a value");
            CommandLine::Join join;
            // With no colon, rfind gives npos, substr keeps the whole value and the port stays the
            // default. "pc:4000" splits into "pc" and 4000, while "pc:" throws in port.
            const std::size_t colon = value.rfind(':');
            join.address = value.substr(0, colon);
            if (colon != std::string::npos)
                join.port = port(name, value.substr(colon + 1));
            if (join.address.empty())
                throw std::runtime_error("Bad value for option --join: " + value);
            line.join = join;
        } else if (name == "seed") {
            if (!hasValue)
                throw std::runtime_error("Option --seed needs a value");
            const std::optional<std::uint64_t> seed = wholeNumber(value, UINT64_MAX);
            if (!seed)
                throw std::runtime_error("Bad value for option --seed: " + value);
            line.seed = seed;
        } else {
            throw std::runtime_error("Unknown option --" + name);
        }
    }
    if (line.host && line.join)
        throw std::runtime_error("Options --host and --join exclude each other");
    if (line.menu && (line.host || line.join))
        throw std::runtime_error("Option --menu excludes --host and --join");
    return line;
}
