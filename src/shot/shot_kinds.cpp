#include "shot/shot_kinds.h"

// The autopilot waits a shot's charge time again after firing it, as a player would have held
// the key that long.
const ShotWeight SHOT_WEIGHTS[SHOT_WEIGHT_COUNT] = {
    {SHOT_LIGHT, SHOT_LIGHT - 1, 0, 6, 2, 0, SOUND_LIGHT_SHELL_LAUNCHED, SOUND_SHORT_DIRT_RELEASED},
    {SHOT_MEDIUM, SHOT_MEDIUM - 1, 1000, 8, 4, 1, SOUND_MEDIUM_SHELL_LAUNCHED,
     SOUND_MEDIUM_DIRT_RELEASED},
    {SHOT_HEAVY, SHOT_HEAVY - 1, 4000, 16, 12, 2, SOUND_HEAVY_SHELL_LAUNCHED,
     SOUND_LONG_DIRT_RELEASED},
};

const ShotWeight& shot_weight(int kind) {
    if (kind == SHOT_LIGHT) return SHOT_WEIGHTS[0];
    if (kind == SHOT_MEDIUM) return SHOT_WEIGHTS[1];
    return SHOT_WEIGHTS[2];
}

const ShotWeight& charged_weight(Uint32 held) {
    const ShotWeight* reached = &SHOT_WEIGHTS[0];
    for (const ShotWeight& weight : SHOT_WEIGHTS)
        if (held >= weight.charge_ms) reached = &weight;
    return *reached;
}

const ShotWeight& lighter_weight(const ShotWeight& weight) {
    const int row = static_cast<int>(&weight - SHOT_WEIGHTS);
    return SHOT_WEIGHTS[row > 0 ? row - 1 : 0];
}
