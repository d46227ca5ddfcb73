/*
 * Turns each datagram read in pump() into a queue entry that carries its due time, the socket to
 * send it from and the address to send it to. Traffic from the front socket leaves through its
 * sender's own upstream socket, so the target sees a separate port per sender. A reply arriving on
 * that socket leads back to the sender through senderOf. The caller has to keep calling pump(), or
 * due datagrams stay queued.
 */
#include "DelayRelay.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

sockaddr_in loopbackAddress(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int boundLoopbackSocket(std::uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in address = loopbackAddress(port);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("bind");
        std::exit(1);
    }
    return fd;
}

std::uint16_t portOfSocket(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// The buffer holds more than the largest UDP payload over IPv4 (65507 bytes), so no datagram is
// cut short.
DelayRelay::DelayRelay(std::uint16_t listen, std::uint16_t target, int delayMs, double drop, unsigned seed)
    : front(boundLoopbackSocket(listen))
    , upstream(loopbackAddress(target))
    , delayMs(delayMs)
    , random(seed)
    , dropped(drop)
    , buffer(65536)
{
}

DelayRelay::~DelayRelay()
{
    close(front);
    for (const auto& [fd, sender] : senderOf)
        close(fd);
}

std::uint16_t DelayRelay::port() const { return portOfSocket(front); }

void DelayRelay::pump(int waitMs)
{
    // Built anew on each call, as senders add sockets. One opened below is first polled in the
    // next call.
    std::vector<pollfd> fds{{front, POLLIN, 0}};
    for (const auto& [fd, sender] : senderOf)
        fds.push_back({fd, POLLIN, 0});
    poll(fds.data(), fds.size(), waitMs);
    for (const pollfd& p : fds) {
        if (!(p.revents & POLLIN))
            continue;
        for (;;) { // everything waiting on this socket
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t got = recvfrom(p.fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &size);
            // Only a negative result ends the loop: an empty datagram gives 0 and is forwarded
            // too.
            if (got < 0)
                break;
            Held h{Clock::now() + std::chrono::milliseconds(delayMs), -1, {}, {buffer.begin(), buffer.begin() + got}};
            if (p.fd == front) {
                const std::uint64_t key = (std::uint64_t(from.sin_addr.s_addr) << 16) | from.sin_port;
                if (!upstreamOf.count(key)) {
                    const int fd = boundLoopbackSocket(0);
                    upstreamOf[key] = fd;
                    senderOf[fd] = from;
                }
                h.fd = upstreamOf[key];
                h.to = upstream;
            } else {
                h.fd = front;
                h.to = senderOf[p.fd];
            }
            // Drawn after the socket is set up, so a sender whose first datagram is lost still has
            // one.
            if (!dropped(random))
                held.push_back(std::move(h));
        }
    }
    // Every entry gets the same delay on a steady clock, so the queue is in due order and the
    // front is the earliest.
    while (!held.empty() && held.front().due <= Clock::now()) {
        const Held& h = held.front();
        sendto(h.fd, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&h.to), sizeof h.to);
        held.pop_front();
    }
}
