/*
 * Carries the marks of earlier turns from one field to another as messages. fieldHistory reads the
 * trail, scorches and track marks, drops positions the messages could not hold and trims to their
 * limits; applyFieldHistory takes one of those messages and replays it into the receiver's own
 * parts. Order matters on both sides: dots run from first to last and scorches from oldest to
 * newest.
 */
#include "net/FieldHistory.h"

#include "fx/StrikeEffects.h"
#include "fx/ShotTrail.h"
#include "scene/WheelTrack.h"

#include <algorithm>
#include <cmath>

namespace {
// Finite and within the messages' bound.
bool onField(const glm::vec3& v)
{
    // Finiteness needs its own test: a NaN compares false with the bound and would pass.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(v[k]) || std::fabs(v[k]) > MaxCoordinate)
            return false;
    return true;
}

MatchEvent eventOf(MatchEvent::Kind kind, unsigned player, const glm::vec3& at)
{
    MatchEvent event;
    event.kind = kind;
    event.tank = player;
    event.position = at;
    return event;
}
}

std::vector<Message> fieldHistory(const FieldParts& field)
{
    std::vector<Message> out;
    if (field.trail != nullptr)
        for (unsigned k = 0; k < std::min<std::size_t>(field.trail->players(), MaxTanks); ++k) {
            const ShotTrail::Path& path = field.trail->path(k);
            TrailMessage m;
            m.player = static_cast<std::uint8_t>(k);
            for (const glm::vec3& dot : path.dots)
                if (onField(dot))
                    m.dots.push_back(dot);
            // Trimmed after the filter, so dots off the field do not use up the limit; the front,
            // the path's start, goes first.
            if (m.dots.size() > MaxTrailDots)
                m.dots.erase(m.dots.begin(), m.dots.end() - MaxTrailDots);
            // A strike off the field is sent as no strike, with a zero position in its place.
            m.struck = path.struck && onField(path.strike);
            m.strike = m.struck ? path.strike : glm::vec3(0.0f);
            // The receiver launches from the first dot, so a path without dots is not sent, even
            // if it struck.
            if (!m.dots.empty())
                out.push_back(m);
        }
    if (field.effects != nullptr) {
        std::vector<ScorchMark> marks = field.effects->scorches.marks();
        // Slots need not be in order of age. Sorting by serial lets the erase below drop the
        // oldest and lets the receiver add them in order.
        std::sort(marks.begin(), marks.end(), [](const ScorchMark& a, const ScorchMark& b) { return a.serial < b.serial; });
        ScorchMessage m;
        for (const ScorchMark& mark : marks)
            if (onField(glm::vec3(mark.x, mark.y, 0.0f)))
                m.marks.emplace_back(mark.x, mark.y);
        if (m.marks.size() > MaxScorches)
            m.marks.erase(m.marks.begin(), m.marks.end() - MaxScorches);
        if (!m.marks.empty())
            out.push_back(m);
    }
    if (field.marks != nullptr) {
        MarksMessage m;
        for (const Particle& mark : field.marks->slots) {
            const glm::vec3 at(mark.x, mark.y, mark.z);
            // Written as a negation so that a NaN life is skipped too.
            if (!(mark.life > 0.0f) || !onField(at))
                continue;
            m.marks.push_back(at);
            // A full message goes out at once and filling starts again: 2 * MaxMarks + 1 marks
            // make three messages, the last with one mark. An exact multiple leaves nothing for
            // the send after the loop.
            if (m.marks.size() == MaxMarks) {
                out.push_back(m);
                m.marks.clear();
            }
        }
        if (!m.marks.empty())
            out.push_back(m);
    }
    return out;
}

bool applyFieldHistory(const Message& message, const FieldParts& field)
{
    if (const auto* path = std::get_if<TrailMessage>(&message)) {
        // The player number comes from the message, so it is checked before the trail uses it.
        if (field.trail == nullptr || path->player >= field.trail->players())
            return false;
        // front() needs at least one dot. The loop then passes all the dots, this first one
        // included, as the shell's positions.
        field.trail->follow({eventOf(MatchEvent::Kind::Launch, path->player, path->dots.front())}, nullptr);
        for (const glm::vec3& dot : path->dots)
            field.trail->follow({}, &dot);
        if (path->struck)
            field.trail->follow({eventOf(MatchEvent::Kind::Strike, path->player, path->strike)}, nullptr);
        return true;
    }
    if (const auto* scorch = std::get_if<ScorchMessage>(&message)) {
        if (field.effects != nullptr)
            for (const glm::vec2& mark : scorch->marks)
                field.effects->scorches.add(mark.x, mark.y);
        // Tells whether there was a place for the marks, not whether any were added.
        return field.effects != nullptr;
    }
    if (const auto* marks = std::get_if<MarksMessage>(&message)) {
        if (field.marks != nullptr)
            for (const glm::vec3& mark : marks->marks)
                field.marks->restore(mark);
        return field.marks != nullptr;
    }
    return false;
}
