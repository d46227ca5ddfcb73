#pragma once

// How well a computer player plays.
enum class ComputerLevel { Easy, Normal, Hard };

// The level's name as the console and the screen show it: "easy", "normal",
// "hard".
const char* levelName(ComputerLevel level);

// What a level sets: how far a computer player's aim errs, how much of a miss
// it has seen it takes back on its next shot, and how close another's shell
// must strike to make it move.
//
// A fresh aim (the first shot at a target from one spot) errs along the line
// of fire by `rangeError` times a factor drawn from [RangeFloor, 1] with a
// random sign, and across it by an angle drawn from [-directionError,
// directionError] degrees. Every later shot at the same target moves its
// previous aim point back by `correction` times what that shot missed the
// target by, and errs anew by a point drawn from a disc of radius `jitter`.
// The default is a player without error that dodges like the normal level.
struct ComputerSkill {
    static constexpr float RangeFloor = 0.5f;

    float rangeError = 0.0f;     // world units
    float directionError = 0.0f; // degrees
    float jitter = 0.0f;         // world units
    float correction = 1.0f;     // share of the miss seen, 0 to 1
    float dodgeRadius = 2.0f;    // world units: another's shell that struck this near makes it drive away
};

ComputerSkill skillOf(ComputerLevel level);
