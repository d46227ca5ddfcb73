/*
 * Checks how the program's arguments are split: words starting with two dashes are read as options
 * by `parseCommandLine`, and the rest go on, in order, to `chooseWindowMode`. One test follows the
 * split through to the window kind, one reads option values, and one expects a std::runtime_error
 * with an exact message. The first and last run tables of cases, traced with their arguments so
 * that a failure shows which row it came from.
 */
#include "app/CommandLine.h"
#include "app/WindowMode.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, OptionsAreTakenOutBeforeTheWindowIsChosen)
{
    struct Case {
        Args arguments;
        Args window;
        WindowMode::Kind kind;
    };
    using K = WindowMode::Kind;
    // With no words left the mode is FullScreen60, as it is for `window` followed by a stray `x`.
    // Options may stand on either side of a word: `--seed=3 fauto --help` leaves just `fauto`.
    const Case cases[] = {
        {{}, {}, K::FullScreen60},
        {{"window"}, {"window"}, K::Windowed},
        {{"window", "--host"}, {"window"}, K::Windowed},
        {{"--host", "window"}, {"window"}, K::Windowed},
        {{"--seed=3", "fauto", "--help"}, {"fauto"}, K::FullScreenAuto},
        {{"--version"}, {}, K::FullScreen60},
        {{"window", "x", "--seed=1"}, {"window", "x"}, K::FullScreen60},
        {{"-x"}, {"-x"}, K::Windowed}, // one dash is no option, as before
        {{"--menu"}, {}, K::FullScreen60},
        {{"--menu", "window"}, {"window"}, K::Windowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.windowArguments, c.window);
        EXPECT_EQ(chooseWindowMode(line.windowArguments).kind, c.kind);
    }
}

TEST(CommandLineTest, ReadsEachOption)
{
    const CommandLine none = parseCommandLine({"window"});
    EXPECT_FALSE(none.help || none.version || none.menu || none.host || none.join || none.seed);
    EXPECT_TRUE(parseCommandLine({"window", "--menu"}).menu);

    EXPECT_EQ(parseCommandLine({"--host"}).host, CommandLine::DefaultPort);
    EXPECT_EQ(CommandLine::DefaultPort, 28711);
    EXPECT_EQ(parseCommandLine({"--host=4000"}).host, 4000);
    EXPECT_EQ(parseCommandLine({"--host=1", "--host=65535"}).host, 65535); // the later one counts

    const CommandLine join = parseCommandLine({"--join=127.0.0.1"});
    // Stops the test here if no address was read, before `->` would go through an empty value.
    ASSERT_TRUE(join.join);
    EXPECT_EQ(join.join->address, "127.0.0.1");
    EXPECT_EQ(join.join->port, CommandLine::DefaultPort);
    const CommandLine joinPort = parseCommandLine({"--join=game.example:3000"});
    ASSERT_TRUE(joinPort.join);
    EXPECT_EQ(joinPort.join->address, "game.example");
    EXPECT_EQ(joinPort.join->port, 3000);

    // Zero and 2^64 - 1 are the two ends of the accepted range.
    EXPECT_EQ(parseCommandLine({"--seed=0"}).seed, 0u);
    EXPECT_EQ(parseCommandLine({"--seed=18446744073709551615"}).seed, UINT64_MAX);
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
    EXPECT_TRUE(parseCommandLine({"--version"}).version);
}

TEST(CommandLineTest, RefusesWhatItCannotUse)
{
    struct Case {
        Args arguments;
        const char* message;
    };
    // Messages for an unknown option leave out its value: `--fullscreen=1` is reported as
    // `--fullscreen`. For `--join` the part at fault is quoted: `host:99999` yields `99999` and
    // `host:` an empty port, while `:3000`, with no address, is quoted whole. Ports stop at 65535
    // and seeds at 2^64 - 1, so the rows one past each are refused.
    const Case cases[] = {
        {{"--hots"}, "Unknown option --hots"},
        {{"window", "--fullscreen=1"}, "Unknown option --fullscreen"},
        {{"--"}, "Unknown option --"},
        {{"--HOST"}, "Unknown option --HOST"},
        {{"--help=yes"}, "Option --help takes no value"},
        {{"--menu=window"}, "Option --menu takes no value"},
        {{"--menu", "--host"}, "Option --menu excludes --host and --join"},
        {{"--join=127.0.0.1", "--menu"}, "Option --menu excludes --host and --join"},
        {{"--version="}, "Option --version takes no value"},
        {{"--join"}, "Option --join needs a value"},
        {{"--seed"}, "Option --seed needs a value"},
        {{"--host="}, "Bad value for option --host: "},
        {{"--host=0"}, "Bad value for option --host: 0"},
        {{"--host=65536"}, "Bad value for option --host: 65536"},
        {{"--host=+80"}, "Bad value for option --host: +80"},
        {{"--host=80x"}, "Bad value for option --host: 80x"},
        {{"--join=:3000"}, "Bad value for option --join: :3000"},
        {{"--join="}, "Bad value for option --join: "},
        {{"--join=host:"}, "Bad value for option --join: "},
        {{"--join=host:99999"}, "Bad value for option --join: 99999"},
        {{"--seed=-1"}, "Bad value for option --seed: -1"},
        {{"--seed=18446744073709551616"}, "Bad value for option --seed: 18446744073709551616"},
        {{"--host", "--join=a"}, "Options --host and --join exclude each other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        try {
            // A call that returns reaches ADD_FAILURE, which marks the test failed but lets the
            // remaining rows run; without it a missing throw would pass unnoticed.
            parseCommandLine(c.arguments);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

} // namespace
