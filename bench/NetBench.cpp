// The network's share of a frame, on a host and on a joining side playing one
// match over 127.0.0.1 in this process, and what the host sends per peer.
//
//   brimvolley_net_bench [--frames N] [--markdown FILE]
//
// Both sides are the game's rules-only worlds on a flat synthetic map (no
// GL: the drawing is the same work on both sides and is measured by
// brimvolley_bench), played at a fixed 1/30 s step through their sessions
// exactly as the game's loop calls them. Per situation it prints, as one
// Markdown table: the network work per frame on each side (host: receive,
// check, apply the keys, encode and send; joining side: receive, check,
// apply, send the keys), median and largest; each side's whole rules frame
// with it; and the bytes per second of match time that ENet sent each way
// (its own counters, headers and acknowledgements included).
#include "Clock.h"
#include "Stats.h"

#include "support/GameWorld.h"
#include "support/MatchScript.h"
#include "net/ClientSession.h"
#include "net/HostSession.h"
#include "net/SeatInput.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

constexpr double Dt = 1.0 / 30.0;

void duel(GameWorld& world)
{
    flatMap(world, 0.5f, 0.4f);
    world.addTank({-3.0f, 0.0f, 0.5f}, 180.0f);
    world.addTank({3.0f, 0.0f, 0.5f});
    world.startMatch();
}

// Runs `command` and returns the first line it prints (the pipe stays open,
// so the command runs on until it ends by itself).
std::string firstLineOf(const std::string& command, FILE** pipe)
{
    *pipe = popen(command.c_str(), "r");
    char line[128] = {};
    if (*pipe == nullptr || std::fgets(line, sizeof line, *pipe) == nullptr)
        return {};
    return line;
}

struct Sides {
    // `joinVia` (when not null) gives the port the joining side connects to,
    // from the host's port; the host's own port by default.
    explicit Sides(const std::function<std::uint16_t(std::uint16_t)>& joinVia = nullptr)
        : seat(&host.input)
    {
        duel(host);
        duel(joined);
        hostSession = std::make_unique<HostSession>(*host.match, 0, quiet, quiet, true);
        seat.host(host.match.get(), &hostSession->secondPlayerKeys(), hostSession->matchRunsFlag());
        host.scene.input = &seat;
        host.rules->replaceMatchStep([this](double dt) { hostSession->runRules(dt); });
        const std::uint16_t port = joinVia ? joinVia(hostSession->port()) : hostSession->port();
        client = std::make_unique<ClientSession>("127.0.0.1", port, quiet);
        for (int k = 0; k < 2000 && !client->welcomed(5); ++k)
            hostSession->service(0.0);
        joined.rules->replaceMatchStep([this](double dt) { client->applyTo(*joined.match, dt); });
    }

    struct Frame {
        double hostNet = 0.0, hostFrame = 0.0, joinedNet = 0.0, joinedFrame = 0.0;
    };

    Frame frame(const std::set<int>& hostKeys, const std::set<int>& joinedKeys)
    {
        Frame f;
        double t0 = monotonicSeconds();
        hostSession->service(Dt);
        double t1 = monotonicSeconds();
        host.frames(1, Dt, hostKeys);
        double t2 = monotonicSeconds();
        hostSession->publish(Dt);
        double t3 = monotonicSeconds();
        f.hostNet = (t1 - t0) + (t3 - t2);
        f.hostFrame = t3 - t0;

        t0 = monotonicSeconds();
        client->service();
        joined.input.keys = joinedKeys;
        client->sendKeys(joined.input, *joined.match);
        t1 = monotonicSeconds();
        joined.rules->run(Dt); // its match step applies what arrived
        t2 = monotonicSeconds();
        double apply0 = monotonicSeconds();
        client->applyTo(*joined.match); // what came in meanwhile: nothing, or the rest
        double apply1 = monotonicSeconds();
        f.joinedNet = (t1 - t0) + (apply1 - apply0);
        f.joinedFrame = (t2 - t0) + (apply1 - apply0);
        return f;
    }

    std::ostringstream quiet;
    GameWorld host;
    GameWorld joined;
    SeatInput seat;
    std::unique_ptr<HostSession> hostSession;
    std::unique_ptr<ClientSession> client;
};

struct Row {
    std::string situation;
    Summary hostNet, joinedNet, hostFrame, joinedFrame;
    double hostBytesPerSecond = 0.0;
    double joinedBytesPerSecond = 0.0;
};

// Plays `frames` frames of a situation after `setUp` has brought the match there.
Row play(const std::string& name, int frames, const std::function<void(Sides&)>& setUp,
         const std::set<int>& hostKeys, const std::set<int>& joinedKeys,
         const std::function<bool(const Sides&)>& goOn = nullptr)
{
    Sides sides;
    setUp(sides);
    std::vector<double> hostNet, joinedNet, hostFrame, joinedFrame;
    const std::uint64_t hostSent = sides.hostSession->bytesSent();
    const std::uint64_t joinedSent = sides.client->bytesSent();
    int played = 0;
    for (; played < frames && (!goOn || goOn(sides)); ++played) {
        const Sides::Frame f = sides.frame(hostKeys, joinedKeys);
        hostNet.push_back(f.hostNet * 1e3);
        joinedNet.push_back(f.joinedNet * 1e3);
        hostFrame.push_back(f.hostFrame * 1e3);
        joinedFrame.push_back(f.joinedFrame * 1e3);
    }
    Row row{name, summarize(hostNet), summarize(joinedNet), summarize(hostFrame), summarize(joinedFrame)};
    const double seconds = played * Dt;
    row.hostBytesPerSecond = double(sides.hostSession->bytesSent() - hostSent) / seconds;
    row.joinedBytesPerSecond = double(sides.client->bytesSent() - joinedSent) / seconds;
    return row;
}

void frames(Sides& s, int count, const std::set<int>& hostKeys, const std::set<int>& joinedKeys = {})
{
    for (int k = 0; k < count; ++k)
        s.frame(hostKeys, joinedKeys);
}

// What the joining side's prediction shows through the relay.
struct Response {
    Summary milliseconds; // from the press to the moved tank on its own screen
    Summary frames;       // the same in frames (1: the press's own frame)
    double worstJump = 0.0;   // the largest move a correction made in one frame, world units
    double worstApart = 0.0;  // after each stop: how far the two sides' tanks stand apart
    double worstDegrees = 0.0; // and their hulls' angle apart
};

// Through udp_relay (100 ms each way, 5 % lost each way), in real time at 30
// frames a second: from the joining side pressing W in its turn to its own
// match showing its tank moved, `presses` times; after each, the corrections
// and where both sides' tanks stand once the last snapshot has arrived.
Response keyToScreen(int presses)
{
#ifndef UdpRelay
    (void)presses;
    return Response{}; // built without the tests' relay
#else
    FILE* relay = nullptr;
    int relayPid = 0;
    const auto viaRelay = [&](std::uint16_t hostPort) -> std::uint16_t {
        FILE* probe = nullptr;
        const int port = std::atoi(firstLineOf(std::string(UdpRelay) + " free-port", &probe).c_str());
        if (probe != nullptr)
            pclose(probe);
        const std::string ready = firstLineOf("exec " + std::string(UdpRelay) + " relay " + std::to_string(port) + " " +
                                                  std::to_string(hostPort) + " 100 0.05 120 23",
                                              &relay);
        if (ready.rfind("ready ", 0) != 0)
            return hostPort;
        relayPid = std::atoi(ready.c_str() + 6);
        return std::uint16_t(port);
    };
    Sides sides(viaRelay);
    const std::set<int> none, w = {GLFW_KEY_W}, enter = {GLFW_KEY_ENTER};
    double next = monotonicSeconds();
    const auto realFrame = [&](const std::set<int>& hostKeys, const std::set<int>& joinedKeys) {
        next += Dt;
        while (monotonicSeconds() < next)
            ;
        sides.frame(hostKeys, joinedKeys);
    };
    for (int k = 0; k < 45; ++k)
        realFrame(none, none);
    for (int k = 0; k < 200 && sides.joined.match->current != 1; ++k)
        realFrame(enter, none);
    Response response;
    const auto watched = [&](const std::set<int>& joinedKeys) {
        realFrame(none, joinedKeys);
        response.worstJump = std::max(response.worstJump, double(sides.client->prediction().lastCorrectionStep()));
    };
    std::vector<double> delays, frameCounts;
    for (int press = 0; press < presses && sides.joined.match->current == 1; ++press) {
        const glm::vec3 before = sides.joined.tanks[1]->origin();
        const double pressed = monotonicSeconds();
        int frames = 0;
        while (sides.joined.tanks[1]->origin() == before && frames++ < 90)
            watched(w);
        delays.push_back((monotonicSeconds() - pressed) * 1e3);
        frameCounts.push_back(frames);
        for (int k = 0; k < 10; ++k) // steady driving
            watched(w);
        // Let go: the host applies that, its snapshot arrives, the correction fades.
        watched(none);
        for (int k = 0; k < 300 && !(sides.client->keysApplied() && sides.client->prediction().correction() == 0.0f);
             ++k)
            watched(none);
        const Tank& host = *sides.host.tanks[1];
        const Tank& shown = *sides.joined.tanks[1];
        response.worstApart = std::max(response.worstApart, double(glm::length(host.origin() - shown.origin())));
        const glm::mat3 r = glm::transpose(glm::mat3(host.model)) * glm::mat3(shown.model);
        const double cosine = std::clamp((double(r[0][0] + r[1][1] + r[2][2]) - 1.0) / 2.0, -1.0, 1.0);
        response.worstDegrees = std::max(response.worstDegrees, std::acos(cosine) * 180.0 / 3.141592653589793);
    }
    if (relayPid > 0)
        kill(relayPid, SIGTERM);
    if (relay != nullptr)
        pclose(relay);
    if (relayPid <= 0)
        return Response{}; // no relay: nothing measured
    response.milliseconds = summarize(delays);
    response.frames = summarize(frameCounts);
    return response;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    int count = 300;
    std::string markdown;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc)
            count = std::stoi(argv[++i]);
        else if (a == "--markdown" && i + 1 < argc)
            markdown = argv[++i];
        else {
            std::cerr << "usage: brimvolley_net_bench [--frames N] [--markdown FILE]\n";
            return 2;
        }
    }
    const std::set<int> none, w = {GLFW_KEY_W}, space = {GLFW_KEY_SPACE}, enter = {GLFW_KEY_ENTER};
    const auto nothing = [](Sides&) {};
    std::vector<Row> rows;
    rows.push_back(play("idle", count, nothing, none, none));
    rows.push_back(play("player 1 drives", std::min(count, 120), nothing, w, none));
    rows.push_back(play("player 2 drives", std::min(count, 120),
                        [&](Sides& s) {
                            frames(s, 40, none);
                            frames(s, 8, enter);
                        },
                        none, w));
    rows.push_back(play("shell in flight", count,
                        [&](Sides& s) { frames(s, 31, space); }, none, none,
                        [](const Sides& s) { return s.host.match->shell != nullptr; }));

    const Response response = keyToScreen(15);

    std::ostringstream table;
    table << "| situation | host's network work per frame, median / largest | joining side's, median / largest"
             " | host's rules frame, median | joining side's rules frame, median | host sends per peer"
             " | joining side sends |\n|---|---|---|---|---|---|---|\n";
    char line[512];
    for (const Row& r : rows) {
        std::snprintf(line, sizeof line,
                      "| %s | %.4f / %.3f ms | %.4f / %.3f ms | %.4f ms | %.4f ms | %.0f B/s | %.0f B/s |\n",
                      r.situation.c_str(), r.hostNet.median, r.hostNet.max, r.joinedNet.median, r.joinedNet.max,
                      r.hostFrame.median, r.joinedFrame.median, r.hostBytesPerSecond, r.joinedBytesPerSecond);
        table << line;
    }
    std::snprintf(line, sizeof line,
                  "\nThrough a relay delaying each datagram 100 ms and dropping 5 %% each way, at 30 frames a"
                  " second, predicted on the joining side: from player 2's key to its tank moving on its own"
                  " screen, median %.0f ms, largest %.0f ms, largest %.0f frames (1: the press's own frame;"
                  " %zu presses); the largest move a correction made in one frame %.4f units; after each stop,"
                  " once the last snapshot arrived, the two sides' tanks at most %.5f units and %.4f degrees"
                  " apart.\n",
                  response.milliseconds.median, response.milliseconds.max, response.frames.max,
                  response.milliseconds.count, response.worstJump, response.worstApart, response.worstDegrees);
    table << line;
    std::cout << table.str();
    if (!markdown.empty())
        std::ofstream(markdown, std::ios::app) << "\n## Network\n\n" << table.str();
    return 0;
}
