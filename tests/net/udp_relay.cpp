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

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int boundSocket(std::uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in address = loopback(port);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("bind");
        std::exit(1);
    }
    return fd;
}

std::uint16_t portOf(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

struct Held {
    Clock::time_point due;
    int fd;
    sockaddr_in to;
    std::vector<char> bytes;
};

int relay(std::uint16_t listen, std::uint16_t target, int delayMs, double drop, double seconds, unsigned seed)
{
    const int front = boundSocket(listen);
    const sockaddr_in upstream = loopback(target);
    std::map<std::uint64_t, int> upstreamOf; // sender (address and port) -> its upstream socket
    std::map<int, sockaddr_in> senderOf;
    std::deque<Held> held;
    std::mt19937 random(seed);
    std::bernoulli_distribution dropped(drop);
    std::printf("ready %d\n", int(getpid()));
    std::fflush(stdout);
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
    std::vector<char> buffer(65536);
    while (Clock::now() < end) {
        std::vector<pollfd> fds{{front, POLLIN, 0}};
        for (const auto& [fd, sender] : senderOf)
            fds.push_back({fd, POLLIN, 0});
        poll(fds.data(), fds.size(), 2);
        for (const pollfd& p : fds) {
            if (!(p.revents & POLLIN))
                continue;
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t got = recvfrom(p.fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
            if (got < 0)
                continue;
            Held h{Clock::now() + std::chrono::milliseconds(delayMs), -1, {}, {buffer.begin(), buffer.begin() + got}};
            if (p.fd == front) {
                const std::uint64_t key = (std::uint64_t(from.sin_addr.s_addr) << 16) | from.sin_port;
                if (!upstreamOf.count(key)) {
                    const int fd = boundSocket(0);
                    upstreamOf[key] = fd;
                    senderOf[fd] = from;
                }
                h.fd = upstreamOf[key];
                h.to = upstream;
            } else {
                h.fd = front;
                h.to = senderOf[p.fd];
            }
            if (!dropped(random))
                held.push_back(std::move(h));
        }
        while (!held.empty() && held.front().due <= Clock::now()) {
            const Held& h = held.front();
            sendto(h.fd, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&h.to), sizeof h.to);
            held.pop_front();
        }
    }
    return 0;
}

int spray(std::uint16_t target, int count, unsigned seed)
{
    const int fd = boundSocket(0);
    const sockaddr_in to = loopback(target);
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
        const int fd = boundSocket(0);
        std::printf("%u\n", unsigned(portOf(fd)));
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
