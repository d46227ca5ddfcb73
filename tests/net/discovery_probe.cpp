// The joining side's search in a process of its own, for the discovery tests:
//   discovery_probe PORT TARGET SECONDS
// polls a GameBrowser that queries TARGET (an IPv4 address, such as the
// loopback broadcast 127.255.255.255; "interfaces": the broadcast address of
// each interface) on PORT until a game answers or
// SECONDS pass, then prints one line per game listed,
//   "game NAME|ADDRESS|PORT|free or taken|SPECTATORS|VERSION",
// and exits 0; 1 when none answered, 2 on bad arguments.
#include "net/Discovery.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: discovery_probe PORT TARGET SECONDS\n");
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const double seconds = std::atof(argv[3]);
    const std::string target = argv[2];
    GameBrowser browser(port, target == "interfaces" ? std::vector<std::string>{} : std::vector<std::string>{target});
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<DiscoveredGame> games;
    while (games.empty() && std::chrono::steady_clock::now() < end) {
        games = browser.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const DiscoveredGame& g : games)
        std::printf("game %s|%s|%u|%s|%d|%u\n", g.hostName.c_str(), g.address.c_str(), unsigned(g.port),
                    g.seatFree ? "free" : "taken", g.spectators, unsigned(g.version));
    return games.empty() ? 1 : 0;
}
