#pragma once
#include <SDL.h>

#include "tank/tank.h"

// The building blocks of the computer players. Every strategy is one of three frames (how
// often it shoots and what it remembers), filled with an aim rule (where the next fresh shot
// goes) and weapon rules (which kind it fires and what that costs).

// Shots come at least this long after the last one (more after medium and heavy shots).
constexpr int AUTOPILOT_PAUSE_MS = 1250;

// Which kind a shot gets, as far as the credits pay for it.
enum class WeaponRule {
    light,                 // always kind 1, free
    medium_if_affordable,  // kind 5 for 4 credits, else light
    heaviest_affordable,   // kind 9 for 8 credits, else as medium_if_affordable
};

// What a weapon rule chose for one shot.
struct PaidShot {
    int kind;            // ShotKind 1, 5 or 9
    Uint32 extra_pause;  // how much longer the tank waits after it: 0, 1000 or 4000 ms
};

// Picks the kind by the rule and takes its cost (0, 4 or 8) from the tank's credits.
PaidShot pay_for_shot(Tank& tank, WeaponRule rule);

// Fires slot s with the tank's current angle and power, paid by the rule; returns the extra
// pause that the kind fired brings.
Uint32 fire_slot(Tank& tank, int s, WeaponRule rule);

// True once more than 1250 ms have passed since last_shot_time. The difference is signed, so a
// stamp pushed into the future by an extra pause keeps the tank waiting.
bool autopilot_pause_over(const Tank& tank, Uint32 now);

// Aim rules: each sets angle and power for a fresh shot and returns false when it finds
// nothing to shoot at (only the nearest-target rule ever does).
typedef bool (*AimRule)(Tank& tank);

// Up and towards the side with more live tanks: 180..269 or 271..360, power 20..65.
// Counts the sides first.
bool aim_crowd_band(Tank& tank);

// The crowd band by the side counts the tank already holds.
bool aim_crowd_band_by_counts(Tank& tank);

// Flat towards the crowd from the highest spot, else up towards it; power 20..65.
bool aim_hilltop(Tank& tank);

// At the nearest live tank, power growing with its distance; declines when it stands at
// distance 0 (or there is none).
bool aim_nearest_target(Tank& tank);

// Alternates 240 and 300 (only the side that has enemies when one side is empty), the power
// climbing by 2..4 a shot and starting again at 12 once it would pass 65.
bool aim_ladder(Tank& tank);

// Turns the barrel a fixed step, (index + 3.71) x 1.37 degrees, and draws a power of 20..65.
bool aim_sweep(Tank& tank);

// How a remembering or single-shell strategy fills its frame.
struct StrategyPlan {
    AimRule fresh_aim;         // makes the aim of a fresh shot
    WeaponRule fresh_weapon;   // pays for a fresh shot
    WeaponRule repeat_weapon;  // pays for repeating an aim after the slot's shell hit
    bool share_repeated_aim;   // a repeated aim is copied into all six saved aims
};

// Remembering frame: one shot per free slot, each slot remembering its fresh aim and
// repeating it for as long as its shells keep damaging another tank.
void run_remembering_frame(Tank& tank, const StrategyPlan& plan);

// Sporadic frame: about one frame in a hundred fires the aim the tank holds (medium if
// affordable), then chooses the aim of the next shot. count_first counts the sides before
// the shot, for a next aim that depends on them.
void run_sporadic_frame(Tank& tank, bool count_first, AimRule next_aim);

// Single-shell frame: only slot 0, so one shell at a time. After a hit it fires the aim it
// holds again (nothing is saved); otherwise a fresh aim. The pause counts from the shot.
void run_single_shell_frame(Tank& tank, const StrategyPlan& plan);
