#pragma once
// Forwards UDP datagrams on 127.0.0.1 between whoever sends to its port and a
// target port, each held a fixed delay and dropped at random with a given
// probability in each direction (a seeded generator: the same losses each
// run). Each sender gets an upstream socket of its own. Nothing moves but in
// pump().
#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <vector>

class DelayRelay {
public:
    // Listens on `listen` (0: a free port). Exits the process on a socket
    // it cannot bind (a test tool).
    DelayRelay(std::uint16_t listen, std::uint16_t target, int delayMs, double drop, unsigned seed);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    std::uint16_t port() const;
    // Takes what arrived (waiting up to `waitMs` for it) and sends what is due.
    void pump(int waitMs = 0);

private:
    using Clock = std::chrono::steady_clock;
    struct Held {
        Clock::time_point due;
        int fd;
        sockaddr_in to;
        std::vector<char> bytes;
    };

    int front;
    sockaddr_in upstream;
    int delayMs;
    std::map<std::uint64_t, int> upstreamOf; // sender (address and port) -> its upstream socket
    std::map<int, sockaddr_in> senderOf;
    std::deque<Held> held;
    std::mt19937 random;
    std::bernoulli_distribution dropped;
    std::vector<char> buffer;
};

// A socket bound to 127.0.0.1:`port` (0: a free one); exits on failure.
int boundLoopbackSocket(std::uint16_t port);
sockaddr_in loopbackAddress(std::uint16_t port);
std::uint16_t portOfSocket(int fd);
