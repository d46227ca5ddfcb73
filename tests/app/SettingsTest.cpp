// The settings file: what it keeps, how a broken one is read, and that a
// write is all or nothing. Every case works in a folder of its own.
#include "app/Settings.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Gives the file's bytes unchanged, so two texts compare byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the parent folder first, because the fixture creates only the temporary root. The unnamed
// stream closes at the end of its statement, so the text is written out before the function
// returns, and an older file is replaced from its start.
void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Counts newline characters, so a message whose last line lacks its '\n' counts one too few. A
// result of 1 therefore also shows that the message ends its line.
std::size_t lines(const std::string& text)
{
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

// A settings value unlike the defaults in every field.
Settings everyFieldChanged()
{
    Settings s;
    s.fullScreen = false;
    s.volumePercent = 35;
    s.muted = true;
    s.showFrameTime = true;
    s.wireframe = true;
    s.nearestFilter = true;
    s.mipmapMode = 0;
    s.transparency = false;
    s.playerNames = {"Zoë \"Z\" = [1]", "Ørjan"};
    s.computerLevel = ComputerLevel::Hard;
    s.computerPlayer = 1;
    s.port = 40000;
    s.recentAddresses = {"127.0.0.20", "localhost:28712", "[::1]:5"};
    s.gamepadMappingsFile = "/home/p/pads.txt";
    s.colourBlindPalette = true;
    return s;
}

// What an unprivileged user's process returns and writes: root may read and
// write anything, so the permission cases run as "nobody" when we are root.
struct Unprivileged {
    // The exit code of the work. It is -1 when no pipe could be made or a signal ended the child;
    // 99 means the change of user failed and 98 that the text did not go through the pipe whole.
    int status = -1;
    std::string errors;
};

// Runs `work` in a forked child and brings back its exit code and what it wrote to the stream. The
// child has its own copy of memory, so a failed expectation in there would be lost: `work` must
// report by its return value, which has to fit an exit code.
Unprivileged asUnprivileged(const std::function<int(std::ostream&)>& work)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        constexpr uid_t Nobody = 65534;
        // The group goes first, since after giving up user 0 the process may no longer change its
        // group. Setting the real, effective and saved ids together leaves no way back to root. A
        // process that is not root skips the change and runs as itself.
        if (geteuid() == 0 && (setresgid(Nobody, Nobody, Nobody) != 0 || setresuid(Nobody, Nobody, Nobody) != 0))
            _exit(99);
        std::ostringstream errors;
        const int status = work(errors);
        const std::string text = errors.str();
        if (write(pipeFds[1], text.data(), text.size()) != ssize_t(text.size()))
            _exit(98);
        // _exit ends the child on the spot: it neither returns into the test runner copied from
        // the parent nor flushes output buffers the parent will flush too.
        _exit(status);
    }
    // The parent must close its own writing end, or the read below would never see the end of the
    // stream.
    close(pipeFds[1]);
    Unprivileged result;
    char buffer[4096];
    ssize_t n;
    // Reads to the end before waiting for the child. The other way round, a child with more text
    // than the pipe holds would block in write while the parent blocks in waitpid.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.errors.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Gives each test a temporary root and a path below it. Neither the settings file nor its folder
// exists at the start, so a test that needs them makes them.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = makeTempDir("settings");
        // Comes to mode 0755. User 65534 must be able to pass through the root folder, or the
        // permission cases would fail there and not at the file or folder they are about.
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                  | fs::perms::others_read | fs::perms::others_exec);
        file = fs::path(root) / "brimvolley" / "settings.toml";
    }
    void TearDown() override
    {
        std::error_code ignored;
        // One test takes the write permission from this folder; without it an ordinary user could
        // not delete what is inside. The error is ignored because the folder need not exist.
        fs::permissions(fs::path(root) / "brimvolley", fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }
    std::string root;
    fs::path file;
};

} // namespace

TEST_F(SettingsTest, AChangedSettingSurvivesARestart)
{
    std::ostringstream errors;
    EXPECT_EQ(SettingsFile(file).load(errors), Settings{}) << "no file: the defaults";
    EXPECT_EQ(errors.str(), "") << "a missing file is no problem";
    EXPECT_FALSE(fs::exists(file)) << "reading writes nothing";

    const Settings changed = everyFieldChanged();
    // Saving and loading use separate SettingsFile objects, as two runs of the program would, so
    // no object carries the values across.
    ASSERT_TRUE(SettingsFile(file).save(changed, errors)) << errors.str();
    EXPECT_EQ(SettingsFile(file).load(errors), changed);
    EXPECT_EQ(errors.str(), "");

    // Zero, an empty list and an empty name are values like others: they must come back as saved
    // and not be taken for missing entries.
    Settings again = changed;
    again.volumePercent = 0;
    again.recentAddresses.clear();
    again.playerNames[0].clear();
    ASSERT_TRUE(SettingsFile(file).save(again, errors));
    EXPECT_EQ(SettingsFile(file).load(errors), again) << "a second save replaces the first";
    EXPECT_EQ(errors.str(), "");
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path(), file) << "no temporary file is left behind";
}

TEST_F(SettingsTest, ABrokenFileGivesDefaultsForWhatIsBrokenAndOneLine)
{
    struct Case {
        const char* what;
        std::string text;
        std::function<void(Settings&)> kept; // what the file sets and the reading keeps
        const char* named;                   // in the line
    };
    const Case cases[] = {
        {"not TOML", "muted = true\nvolume_percent = = 3\n", [](Settings&) {}, "is not TOML (line 2"},
        {"wrong type", "volume_percent = \"loud\"\nmuted = true\n", [](Settings& s) { s.muted = true; },
         "volume_percent: expected a whole number from 0 to 100"},
        {"out of range", "volume_percent = 101\nport = 0\nmuted = true\n", [](Settings& s) { s.muted = true; },
         "volume_percent: expected a whole number from 0 to 100; port: expected a whole number from 1 to 65535"},
        {"a float for an integer", "port = 28712.0\n", [](Settings&) {}, "port: expected"},
        {"a table of the wrong type", "display = 3\nfull_screen = false\n",
         [](Settings& s) { s.fullScreen = false; }, "display: expected a table"},
        {"unknown choice", "[display]\nmipmaps = \"trilinear\"\nwireframe = true\n",
         [](Settings& s) { s.wireframe = true; }, "display.mipmaps: expected \"off\", \"nearest\" or \"linear\""},
        {"name too long", "[players]\nplayer1_name = \"12345678901234567\"\nplayer2_name = \"Bo\"\n",
         [](Settings& s) { s.playerNames[1] = "Bo"; }, "players.player1_name: expected at most 16 characters"},
        {"control character in a name", "[players]\nplayer2_name = \"a\\u0007b\"\n", [](Settings&) {},
         "players.player2_name"},
        {"computer's player", "[computer]\nplayer = 3\nlevel = \"easy\"\n",
         [](Settings& s) { s.computerLevel = ComputerLevel::Easy; }, "computer.player: expected a whole number from 1 to 2"},
        {"six addresses", "recent_addresses = [\"a\", \"b\", \"c\", \"d\", \"e\", \"f\"]\n", [](Settings&) {},
         "recent_addresses: expected a list of at most 5"},
        {"an address not a string", "recent_addresses = [\"a\", 5]\n", [](Settings&) {}, "recent_addresses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file, c.text);
        std::ostringstream errors;
        const Settings read = SettingsFile(file).load(errors);
        Settings expected;
        c.kept(expected);
        EXPECT_EQ(read, expected);
        EXPECT_EQ(lines(errors.str()), 1u) << errors.str();
        // rfind with position 0 can match only at the very start, so this asks whether the message
        // begins with the prefix.
        EXPECT_EQ(errors.str().rfind("Settings file " + file.string() + ": ", 0), 0u) << errors.str();
        EXPECT_NE(errors.str().find(c.named), std::string::npos) << errors.str();
        EXPECT_EQ(readFile(file), c.text) << "a broken file stays as it is until a setting changes";
    }
}

TEST_F(SettingsTest, AFolderOrAnUnreadableFileInItsPlaceGivesDefaultsAndOneLine)
{
    // Makes a folder at the path of the settings file itself, not only its parents.
    fs::create_directories(file);
    std::ostringstream errors;
    EXPECT_EQ(SettingsFile(file).load(errors), Settings{});
    EXPECT_EQ(errors.str(), "Settings file " + file.string() + ": is a folder, not a file; using the defaults\n");
    // Empties the stream, so that the line count below covers the save alone.
    errors.str("");
    EXPECT_FALSE(SettingsFile(file).save(everyFieldChanged(), errors)) << "a folder is not replaced";
    EXPECT_EQ(lines(errors.str()), 1u) << errors.str();
    EXPECT_TRUE(fs::is_directory(file));
    fs::remove(file);

    writeFile(file, "muted = true\n");
    fs::permissions(file, fs::perms::none);
    // Mode 0 does not stop root from reading, hence the child. It returns 0 when the load gave
    // exactly the defaults.
    const Unprivileged run = asUnprivileged([&](std::ostream& out) {
        return SettingsFile(file).load(out) == Settings{} ? 0 : 1;
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors.rfind("Settings file " + file.string() + ": cannot be read (", 0), 0u) << run.errors;
    EXPECT_EQ(lines(run.errors), 1u) << run.errors;
}

TEST_F(SettingsTest, AFolderWithoutWritePermissionKeepsTheOldFile)
{
    const std::string old = "volume_percent = 20\n";
    writeFile(file, old);
    // Mode 0555: files inside can still be opened, but no entry can be added, renamed or removed.
    fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                            | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Tells the outcomes apart by exit code: 1 when the old value was not read, 2 when the save
    // claims success, 0 for the expected refusal.
    const Unprivileged run = asUnprivileged([&](std::ostream& out) {
        Settings read = SettingsFile(file).load(out);
        if (read.volumePercent != 20)
            return 1;
        read.volumePercent = 90;
        return SettingsFile(file).save(read, out) ? 2 : 0;
    });
    EXPECT_EQ(run.status, 0) << "the file reads, the save fails";
    EXPECT_EQ(run.errors.rfind("Settings file " + file.string() + ": could not be written (Permission denied)", 0), 0u)
        << run.errors;
    EXPECT_EQ(lines(run.errors), 1u) << run.errors;
    EXPECT_EQ(readFile(file), old);
}

TEST_F(SettingsTest, AKilledWriteLeavesTheOldFileWhole)
{
    // A writer saving two different settings in turn, killed at moments
    // spread over its work: the file always reads whole, as one of the two.
    Settings first = everyFieldChanged();
    first.gamepadMappingsFile = std::string(20000, 'a'); // long enough that a write takes a while
    Settings second;
    // Another letter and another length, so a cut or mixed file equals neither of the two
    // settings.
    second.gamepadMappingsFile = std::string(30000, 'b');
    std::ostringstream errors;
    // A whole file is in place before the first writer starts, so even a writer killed before its
    // first save leaves something to read.
    ASSERT_TRUE(SettingsFile(file).save(first, errors));
    constexpr int Kills = 12;
    for (int k = 0; k < Kills; ++k) {
        const pid_t writer = fork();
        if (writer == 0) {
            std::ostringstream ignored;
            for (int n = 0; n < 100000; ++n)
                SettingsFile(file).save(n % 2 == 0 ? second : first, ignored);
            _exit(0);
        }
        // The waits grow from 2000 to 20700 microseconds over the twelve rounds, so the kills fall
        // at different points of a save.
        usleep(useconds_t(2000 + 1700 * k));
        // SIGKILL cannot be caught, so the writer gets no chance to tidy up. Waiting for it then
        // makes sure it is gone before the file is read and the next writer starts.
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        const Settings read = SettingsFile(file).load(errors);
        EXPECT_TRUE(read == first || read == second) << "kill " << k;
    }
    // Covers the loads of all rounds: none of them found anything to report.
    EXPECT_EQ(errors.str(), "");
    // The next save clears what the killed writers left beside the file.
    ASSERT_TRUE(SettingsFile(file).save(second, errors));
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path(), file);
}

TEST(SettingsPath, FollowsXdgConfigHomeThenHome)
{
    struct Case {
        const char* config; // null: unset
        const char* home;
        const char* expected;
    };
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copies the texts, because the changes below may invalidate what getenv returned. The
    // pointers are used afterwards only to tell whether a variable was set.
    const std::string keepConfig = savedConfig ? savedConfig : "";
    const std::string keepHome = savedHome ? savedHome : "";
    // An unset, an empty and a relative XDG_CONFIG_HOME all fall back to .config under HOME. With
    // neither variable the path is empty.
    for (const Case& c : {Case{"/cfg", "/h", "/cfg/brimvolley/settings.toml"},
                          Case{nullptr, "/h", "/h/.config/brimvolley/settings.toml"},
                          Case{"", "/h", "/h/.config/brimvolley/settings.toml"},
                          Case{"relative", "/h", "/h/.config/brimvolley/settings.toml"},
                          Case{nullptr, nullptr, ""}}) {
        SCOPED_TRACE(c.expected);
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(SettingsFile::defaultPath(), fs::path(c.expected));
    }
    // Puts the environment back for later tests in this process; a variable that was unset is
    // unset again, not left empty.
    savedConfig ? setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    savedHome ? setenv("HOME", keepHome.c_str(), 1) : unsetenv("HOME");
}

TEST(SettingsValues, NamesAndRecentAddresses)
{
    struct Name {
        std::string text;
        bool valid;
    };
    // The limit counts characters, not bytes: sixteen two-byte letters pass and seventeen fail.
    // The single byte C3 opens a two-byte sequence that never ends, so it is no valid text.
    for (const Name& n : {Name{"", true}, Name{"Ada", true}, Name{std::string(16, 'x'), true},
                          Name{std::string(17, 'x'), false}, Name{"ÆØÅæøåÆØÅæøåÆØÅæ", true} /* 16 characters, 32 bytes */,
                          Name{"ÆØÅæøåÆØÅæøåÆØÅæø", false}, Name{"tab\there", false}, Name{"\xC3", false},
                          Name{"\xC0\xAF", false} /* overlong '/' */, Name{"\xED\xA0\x80", false} /* surrogate */,
                          Name{"\xC2\x85", false} /* C1 control */}) {
        SCOPED_TRACE(n.text);
        EXPECT_EQ(validPlayerName(n.text), n.valid);
    }

    Settings s;
    // After "e" the list is e d c b a; "f" pushes out "a", leaving f e d c b; the second "c" moves
    // to the front, giving c f e d b; the empty text changes nothing.
    for (const char* address : {"a", "b", "c", "d", "e", "f", "c", ""})
        rememberAddress(s, address);
    EXPECT_EQ(s.recentAddresses, (std::vector<std::string>{"c", "f", "e", "d", "b"}))
        << "newest first, no two alike, five at most, an empty one ignored";
}
