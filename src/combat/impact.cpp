#include "combat/impact.h"

#include <cmath>

#include "core/assets.h"
#include "shot/shot_kinds.h"
#include "tank/tank.h"

// A shot this close to a tank goes off.
static const float PROXIMITY = 4;

static const int KILL_BONUS = 20;

// Straight-line distance, in single precision like the tanks' own coordinates.
static float distance_to(const Tank& tank, float x, float y) {
    const float dx = tank.x - x;
    const float dy = tank.y - y;
    return std::sqrt(dx * dx + dy * dy);
}

// Damage falls off with distance the same way for every kind; the kind only scales it.
static float splash_damage(int kind, float distance) {
    return static_cast<float>(kind * 0.1 * (18.0 - distance));
}

// Copies the whole picture onto the Playfield centred on (x, y); its colour key keeps the
// ground beneath, black cuts it away, any other colour adds ground. A picture that would not
// touch the Playfield at all is skipped, so a far-off impact never overflows the blit corner
// (rounded coordinates may be as large as the int range).
static void stamp(SDL_Surface* picture, int x, int y) {
    if (!picture || !Playfield) return;
    const long long left = static_cast<long long>(x) - picture->w / 2;
    const long long top = static_cast<long long>(y) - picture->h / 2;
    if (left >= Playfield->w || top >= Playfield->h || left + picture->w <= 0 ||
        top + picture->h <= 0)
        return;
    SDL_Rect corner;
    corner.x = static_cast<Sint16>(left);
    corner.y = static_cast<Sint16>(top);
    corner.w = 0;
    corner.h = 0;
    SDL_UpperBlit(picture, nullptr, Playfield, &corner);
}

static bool is_tank_index(int i) {
    return i >= 0 && i < TANK_COUNT;
}

static bool is_slot_index(int s) {
    return s >= 0 && s < PROJECTILE_SLOTS;
}

void blast(int shooter, int kind, int x, int y, int slot) {
    const ShotWeight& weight = shot_weight(kind);
    stamp(explosion_pictures[weight.stamp], x, y);
    const float radius = weight.blast_radius;
    const bool has_shooter = is_tank_index(shooter);
    const bool marks_slot = has_shooter && is_slot_index(slot);

    // Tanks are read afresh on every pass: a chain blast may have destroyed or moved them.
    for (int i = 0; i < TANK_COUNT; ++i) {
        Tank& tank = tanks[i];
        if (!tank.alive) continue;
        const float d = distance_to(tank, static_cast<float>(x), static_cast<float>(y));
        if (d >= radius) continue;
        const bool earns = has_shooter && i != shooter;
        if (earns) {
            // The shooter earns the distance itself, not the damage: a near miss pays more
            // than a direct hit. That is the game's bargain, kept on purpose.
            tanks[shooter].add_credits(static_cast<int>(d));
            if (marks_slot) tanks[shooter].slot_hit[slot] = true;
        }
        if (!tank.take_damage(splash_damage(kind, d))) continue;
        // The wreck goes off where the hit threw it, and that blast finishes first.
        blast(shooter, SHOT_CHAIN_BLAST, static_cast<int>(tank.x), static_cast<int>(tank.y), slot);
        if (earns) tanks[shooter].add_credits(KILL_BONUS);
        if (marks_slot) tanks[shooter].slot_hit[slot] = false;
    }
}

void drop_dirt(int kind, int x, int y) {
    const ShotWeight& weight = shot_weight(kind);
    stamp(dirt_pictures[weight.stamp], x, y);
    const float radius = weight.dirt_radius;
    for (int i = 0; i < TANK_COUNT; ++i) {
        Tank& tank = tanks[i];
        if (!tank.alive) continue;
        const float d = distance_to(tank, static_cast<float>(x), static_cast<float>(y));
        if (d >= radius) continue;
        if (tank.take_damage(splash_damage(kind, d)))
            blast(-1, SHOT_CHAIN_BLAST, static_cast<int>(tank.x), static_cast<int>(tank.y), -1);
    }
}

// Destroyed tanks count too: their last position sets shots off until the next round.
bool near_any_tank(float x, float y) {
    for (const Tank& tank : tanks)
        if (distance_to(tank, x, y) <= PROXIMITY) return true;
    return false;
}
