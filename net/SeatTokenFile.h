#pragma once
#include "net/Message.h"

#include <optional>
#include <string>

// 128 random bits from the system (getrandom). Throws std::runtime_error when
// the system has none to give.
SeatToken randomSeatToken();

// Where a joining side keeps player 2's seat token while the match lasts, so
// that a game started again on the same machine takes the seat back: one
// file per host ADDRESS:PORT in the folder given, readable and writable by
// its user only (mode 0600; the folder is made 0700 when missing).
// A file that cannot be read or written is as good as none: the token then
// lives in memory only.
class SeatTokenFile {
public:
    // No folder: nothing is kept on disk.
    SeatTokenFile() = default;
    SeatTokenFile(const std::string& folder, const std::string& address, std::uint16_t port);

    // "$XDG_STATE_HOME/brimvolley" ($HOME/.local/state when it is not set),
    // empty when neither variable is set.
    static std::string defaultFolder();

    std::optional<SeatToken> load() const;
    void store(const SeatToken& token) const;
    void remove() const;
    const std::string& path() const { return file; }

private:
    std::string folder;
    std::string file; // empty: nothing on disk
};
