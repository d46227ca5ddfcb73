#include "game/ComputerLevel.h"

const char* levelName(ComputerLevel level)
{
    switch (level) {
    case ComputerLevel::Easy:
        return "easy";
    case ComputerLevel::Hard:
        return "hard";
    case ComputerLevel::Normal:
        break;
    }
    return "normal";
}

ComputerSkill skillOf(ComputerLevel level)
{
    // Easy stands still unless a shell takes health from it: a beginner's
    // corrections get there. The others move on from any close call.
    switch (level) {
    case ComputerLevel::Easy:
        return {4.0f, 10.0f, 0.5f, 0.3f, 1.0f};
    case ComputerLevel::Hard:
        return {1.25f, 3.0f, 0.2f, 0.9f, 2.0f};
    case ComputerLevel::Normal:
        break;
    }
    return {2.0f, 5.0f, 0.35f, 0.55f, 1.5f};
}
