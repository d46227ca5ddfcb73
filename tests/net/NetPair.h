#pragma once
// A host and those who join it, each with a GL-free world of its own, in one
// process over 127.0.0.1, stepped frame by frame the way the game's loop
// steps them.
#include "support/GameWorld.h"

#include "net/ClientSession.h"
#include "net/HostSession.h"
#include "net/SeatInput.h"
#include "fx/StrikeEffects.h"
#include "fx/ShotTrail.h"

#include <memory>
#include <set>
#include <sstream>
#include <vector>

// A GL-free world on the flat synthetic map, ground 0.5 and water 0.4, with
// the first tank at (-3, 0) facing +x and the second at (3, 0) facing -x.
void duelMap(GameWorld& world);

// What a side shows of the field beyond the match, GL-free: the shot trails
// and the scorch marks, following its match's events each frame.
struct Field {
    explicit Field(GameWorld& world);
    void follow(const Match& match);
    FieldParts parts() { return {&trail, &effects, nullptr}; }

    ShotTrail trail;
    StrikeEffects effects;
};

struct Joiner {
    GameWorld world;
    std::unique_ptr<Field> field;
    std::ostringstream out;
    std::unique_ptr<ClientSession> session;
    std::set<int> keys; // held at this side's window
    std::vector<MatchEvent> seen; // every event its match listed, in order
};

struct NetPair {
    static constexpr double Dt = 0.02;
    static constexpr int Second = 50; // frames

    NetPair();
    ~NetPair();

    // A new joining side, served until the host has seated it (at most 10 s).
    Joiner& join();
    // One frame everywhere: the host's service, rules (with `hostKeys` at its
    // window) and publishing, then every joining side's service, keys and
    // applying.
    void frame(const std::set<int>& hostKeys = {});
    void frames(int count, const std::set<int>& hostKeys = {});
    // Frames until `done` is true or `limit` frames have run; true when done.
    template <typename Done> bool until(Done done, int limit)
    {
        for (int k = 0; k < limit; ++k) {
            if (done())
                return true;
            frame();
        }
        return done();
    }

    GameWorld host;
    std::unique_ptr<Field> hostField;
    SeatInput seat;
    std::ostringstream hostOut;
    std::ostringstream hostErrors;
    std::vector<MatchEvent> hostSeen;
    std::unique_ptr<HostSession> session;
    std::vector<std::unique_ptr<Joiner>> joiners;
};
