#include "NetPair.h"

#include "support/MatchScript.h"

#include "game/Bullet.h"

#include <chrono>
#include <stdexcept>

void duelMap(GameWorld& world)
{
    flatMap(world, 0.5f, 0.4f);
    world.addTank({-3.0f, 0.0f, 0.5f}, 180.0f);
    world.addTank({3.0f, 0.0f, 0.5f});
    world.startMatch();
}

Field::Field(GameWorld& world)
    : trail(2, &world.scene, nullptr, world.ground.get(), world.water.get())
    , effects(*world.ground, *world.water)
{
}

void Field::follow(const Match& match)
{
    const bool flying = match.shell && match.shell->launched;
    const glm::vec3 shellAt = flying ? glm::vec3(match.shell->position()) : glm::vec3(0.0f);
    trail.follow(match.events, flying ? &shellAt : nullptr);
    effects.follow(match.events);
}

NetPair::NetPair()
    : seat(&host.input)
{
    duelMap(host);
    hostField = std::make_unique<Field>(host);
    session = std::make_unique<HostSession>(*host.match, 0, hostOut, hostErrors, true);
    session->showField(hostField->parts());
    seat.host(host.match.get(), &session->secondPlayerKeys(), session->matchRunsFlag());
    host.scene.input = &seat;
    host.rules->replaceMatchStep([this](double dt) { session->runRules(dt); });
}

NetPair::~NetPair() = default;

Joiner& NetPair::join()
{
    auto joiner = std::make_unique<Joiner>();
    duelMap(joiner->world);
    joiner->field = std::make_unique<Field>(joiner->world);
    joiner->session = std::make_unique<ClientSession>("127.0.0.1", session->port(), joiner->out);
    joiner->session->showField(joiner->field->parts());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!joiner->session->welcomed(5) && std::chrono::steady_clock::now() < end)
        session->service(0.0);
    if (!joiner->session->welcomed(0))
        throw std::runtime_error("the host did not seat the joining side");
    ClientSession* client = joiner->session.get();
    Match* match = joiner->world.match.get();
    joiner->world.rules->replaceMatchStep([client, match](double) { client->applyTo(*match); });
    joiners.push_back(std::move(joiner));
    return *joiners.back();
}

void NetPair::frame(const std::set<int>& hostKeys)
{
    if (session) {
        session->service(Dt);
        host.frames(1, Dt, hostKeys);
        hostSeen.insert(hostSeen.end(), host.match->events.begin(), host.match->events.end());
        hostField->follow(*host.match);
        session->publish(Dt);
    }
    for (const auto& j : joiners) {
        if (!j->session)
            continue;
        j->session->service();
        j->world.input.keys = j->keys;
        j->session->sendKeys(j->world.input, *j->world.match);
        j->world.frames(1, Dt, j->keys);
        j->seen.insert(j->seen.end(), j->world.match->events.begin(), j->world.match->events.end());
        j->field->follow(*j->world.match);
    }
}

void NetPair::frames(int count, const std::set<int>& hostKeys)
{
    for (int k = 0; k < count; ++k)
        frame(hostKeys);
}
