#pragma once
#include "scene/ForwardingInput.h"

// Stands over the input the host's rules read, the computer's turns
// included: while the match stands (`*running` false: player 2 has not
// joined yet, or is away), no game key is seen, whoever holds it, so no tank
// moves and no turn's time runs out early. Everything else passes through.
class StandingGate : public ForwardingInput {
public:
    // `rules` and `running` must outlive the gate.
    StandingGate(Input* rules, const bool* running);

    bool keyDown(int key) const override;

private:
    const bool* running;
};
