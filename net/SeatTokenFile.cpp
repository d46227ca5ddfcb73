/*
 * Draws random seat tokens and keeps one per host as raw bytes on disk. The constructor fixes the
 * file name from address and port, and load(), store() and remove() all work on that name; while
 * it is empty they touch no file. Disk failures are not reported: load() gives nullopt, and
 * store() returns without a word.
 */
#include "net/SeatTokenFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t FolderMode = 0700;
constexpr mode_t FileMode = 0600;

// Makes `path` and its missing parents.
void makeFolders(const std::string& path)
{
    // Starting at 1 skips the root slash: "/a/b" makes "/a" here and "/a/b" after the loop. The
    // results are ignored because mkdir also fails on a folder that exists.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), FolderMode);
    ::mkdir(path.c_str(), FolderMode);
}
}

SeatToken randomSeatToken()
{
    SeatToken token{};
    std::size_t filled = 0;
    // getrandom may be interrupted by a signal or give fewer bytes than asked, so each round goes
    // on from `filled`.
    while (filled < token.size()) {
        const ssize_t got = ::getrandom(token.data() + filled, token.size() - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw std::runtime_error("No random numbers for the seat token");
        filled += std::size_t(got);
    }
    return token;
}

SeatTokenFile::SeatTokenFile(const std::string& folder, const std::string& address, std::uint16_t port)
    : folder(folder)
{
    if (folder.empty())
        return;
    file = folder + "/seat-";
    for (const char c : address)
        file += c == '/' ? '_' : c; // a host name stays one file name
    file += "-" + std::to_string(port);
}

std::string SeatTokenFile::defaultFolder()
{
    // A relative path counts as not set.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
        return std::string(state) + "/brimvolley";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/brimvolley";
    return {};
}

std::optional<SeatToken> SeatTokenFile::load() const
{
    if (file.empty())
        return std::nullopt;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    SeatToken token{};
    const ssize_t got = ::read(fd, token.data(), token.size());
    char extra = 0;
    // Only the end of the file gives 0 here, so a file longer than a token is refused like a
    // shorter one.
    const ssize_t more = ::read(fd, &extra, 1);
    ::close(fd);
    if (got != ssize_t(token.size()) || more != 0)
        return std::nullopt;
    return token;
}

void SeatTokenFile::store(const SeatToken& token) const
{
    if (file.empty())
        return;
    makeFolders(folder);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, FileMode);
    if (fd < 0)
        return;
    ::fchmod(fd, FileMode); // a file left from before keeps no wider mode
    const ssize_t written = ::write(fd, token.data(), token.size());
    ::close(fd);
    if (written != ssize_t(token.size()))
        ::unlink(file.c_str());
}

void SeatTokenFile::remove() const
{
    if (!file.empty())
        ::unlink(file.c_str());
}
