#pragma once
#include <SDL.h>

#include "core/sound.h"

// Shot kinds and what each weight of shot brings, side by side.
//
// A ShotKind is a plain int because the number itself scales splash damage
// (kind x 0.1 x (18 - distance)): a chain blast hurts more than three heavy shells.

constexpr int SHOT_LIGHT = 1;
constexpr int SHOT_MEDIUM = 5;
constexpr int SHOT_HEAVY = 9;
constexpr int SHOT_CHAIN_BLAST = 31;  // the wreck of a destroyed tank going off

// The three weights. Every kind but light and medium counts as heavy for everything but damage.
struct ShotWeight {
    int kind;                         // what a charge of this weight fires
    int cost;                         // credits it takes: kind - 1
    Uint32 charge_ms;                 // hold a fire control this long to reach it
    float blast_radius;               // a shell hurts tanks nearer than this
    float dirt_radius;                // a dirt bomb hurts tanks nearer than this
    int stamp;                        // its crater and dirt pictures in explosion/dirt_pictures
    SoundRequest launch_sound;        // a shell of this weight leaves the barrel
    SoundRequest dirt_release_sound;  // a dirt charge of this weight is let go
};

constexpr int SHOT_WEIGHT_COUNT = 3;
extern const ShotWeight SHOT_WEIGHTS[SHOT_WEIGHT_COUNT];  // light, medium, heavy

// The weight of any kind: light, medium, or heavy for everything else.
const ShotWeight& shot_weight(int kind);

// The weight a charge reaches when its fire control was held for `held` ms.
const ShotWeight& charged_weight(Uint32 held);

// The next lighter weight (light stays light): what a charge the credits can't pay becomes.
const ShotWeight& lighter_weight(const ShotWeight& weight);
