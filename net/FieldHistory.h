#pragma once
#include "net/Message.h"

#include <vector>

class ShotTrail;
class StrikeEffects;
class WheelTrack;

// What earlier turns left on the field, for someone who joins mid-match:
// the players' last shot paths, the scorch marks and the track marks still
// showing. Any of the three may be null (nothing of it is sent or shown).
struct FieldParts {
    ShotTrail* trail = nullptr;
    StrikeEffects* effects = nullptr;
    WheelTrack* marks = nullptr;
};

// The messages that carry the field as it stands, within the messages'
// limits (a longer path sends its last MaxTrailDots dots, the newest
// MaxScorches scorch marks, as many Marks messages as the live marks need).
std::vector<Message> fieldHistory(const FieldParts& field);

// Puts one such message into the field: a path is laid again through the
// trail's own follow (a launch, the dots as the shell's way, the strike), the
// scorch marks are added oldest first, the track marks restored (they show
// from the next frame on, however short it is). Returns
// false for a message of another kind or a player beyond the trail's.
bool applyFieldHistory(const Message& message, const FieldParts& field);
