// A small UDP tool for the network tests, on 127.0.0.1 only:
//   udp_relay free-port
//       prints a UDP port on 127.0.0.1 that was free a moment ago
//   udp_relay relay LISTEN TARGET DELAY_MS DROP SECONDS [SEED]
//       forwards datagrams between whoever sends to LISTEN and TARGET, each
//       held DELAY_MS milliseconds and dropped with probability DROP in each
//       direction; each sender gets its own upstream socket; prints "ready
//       PID" once listening and ends after SECONDS (or at SIGTERM)
//   udp_relay spray TARGET COUNT [SEED]
//       sends COUNT datagrams of random bytes (0 to 1400 of them) to TARGET
#include "DelayRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int relay(std::uint16_t listen, std::uint16_t target, int delayMs, double drop, double seconds, unsigned seed)
{
    DelayRelay relaying(listen, target, delayMs, drop, seed);
    std::printf("ready %d\n", int(getpid()));
    std::fflush(stdout);
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
    while (Clock::now() < end)
        relaying.pump(2);
    return 0;
}

int spray(std::uint16_t target, int count, unsigned seed)
{
    const int fd = boundLoopbackSocket(0);
    const sockaddr_in to = loopbackAddress(target);
    std::mt19937 random(seed);
    std::vector<char> bytes;
    for (int k = 0; k < count; ++k) {
        bytes.resize(random() % 1401);
        for (char& b : bytes)
            b = char(random());
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (k % 50 == 0)
            usleep(1000);
    }
    close(fd);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 1 && a[0] == "free-port") {
        const int fd = boundLoopbackSocket(0);
        std::printf("%u\n", unsigned(portOfSocket(fd)));
        close(fd);
        return 0;
    }
    if ((a.size() == 6 || a.size() == 7) && a[0] == "relay")
        return relay(std::uint16_t(std::stoi(a[1])), std::uint16_t(std::stoi(a[2])), std::stoi(a[3]), std::stod(a[4]),
                     std::stod(a[5]), a.size() == 7 ? unsigned(std::stoul(a[6])) : 1u);
    if ((a.size() == 3 || a.size() == 4) && a[0] == "spray")
        return spray(std::uint16_t(std::stoi(a[1])), std::stoi(a[2]), a.size() == 4 ? unsigned(std::stoul(a[3])) : 1u);
    std::fprintf(stderr, "usage: udp_relay free-port | relay LISTEN TARGET DELAY_MS DROP SECONDS [SEED] | "
                         "spray TARGET COUNT [SEED]\n");
    return 2;
}
