#include "autopilot/autopilot_rules.h"
#include "core/clock.h"
#include "core/random.h"
#include "shot/shot_kinds.h"

// The computer "holds the key" too: after a medium or heavy shot it waits that weight's charge
// time on top of its pause, as a player would have.
static PaidShot pay(Tank& tank, const ShotWeight& weight) {
    tank.credits -= weight.cost;
    return PaidShot{weight.kind, weight.charge_ms};
}

PaidShot pay_for_shot(Tank& tank, WeaponRule rule) {
    const ShotWeight& heavy = shot_weight(SHOT_HEAVY);
    const ShotWeight& medium = shot_weight(SHOT_MEDIUM);
    if (rule == WeaponRule::heaviest_affordable && tank.credits >= heavy.cost)
        return pay(tank, heavy);
    if (rule != WeaponRule::light && tank.credits >= medium.cost) return pay(tank, medium);
    return pay(tank, shot_weight(SHOT_LIGHT));
}

Uint32 fire_slot(Tank& tank, int s, WeaponRule rule) {
    // Paid for before the shell leaves.
    const PaidShot shot = pay_for_shot(tank, rule);
    tank.launch_from_barrel(s, tank.index, shot.kind);
    return shot.extra_pause;
}

bool autopilot_pause_over(const Tank& tank, Uint32 now) {
    const Sint32 since_last_shot = static_cast<Sint32>(now - tank.last_shot_time);
    return since_last_shot > AUTOPILOT_PAUSE_MS;
}

void run_remembering_frame(Tank& tank, const StrategyPlan& plan) {
    const Uint32 now = game_ticks();
    if (!autopilot_pause_over(tank, now)) return;
    const int s = tank.free_projectile_slot();
    if (s < 0) return;  // all six in flight: try again next frame
    // Stamped before the aim, so a tank with no target looks again a pause later.
    tank.last_shot_time = now;
    Uint32 extra_pause;
    if (tank.slot_hit[s]) {
        // This slot's last shell hurt somebody: the same aim again.
        tank.slot_hit[s] = false;
        tank.angle = tank.saved_aims[s].angle;
        tank.power = tank.saved_aims[s].power;
        if (plan.share_repeated_aim)
            for (SavedAim& aim : tank.saved_aims) aim = tank.saved_aims[s];
        extra_pause = fire_slot(tank, s, plan.repeat_weapon);
    } else {
        if (!plan.fresh_aim(tank)) return;
        tank.saved_aims[s] = SavedAim{tank.angle, tank.power};
        extra_pause = fire_slot(tank, s, plan.fresh_weapon);
    }
    tank.last_shot_time += extra_pause;
}

void run_sporadic_frame(Tank& tank, bool count_first, AimRule next_aim) {
    const Uint32 now = game_ticks();
    if (!autopilot_pause_over(tank, now)) return;
    // One chance in a hundred per frame: r / 32767 of at least 0.99.
    if (draw15() * (1.0 / DRAW_MAX) < 0.99) return;
    const int s = tank.free_projectile_slot();
    if (s < 0) return;
    if (count_first) tank.count_enemies_by_side(tank.enemies_left, tank.enemies_right);
    // It fires the aim it holds and only then picks the next one.
    const Uint32 extra_pause = fire_slot(tank, s, WeaponRule::medium_if_affordable);
    next_aim(tank);
    tank.last_shot_time = game_ticks() + extra_pause;
}

void run_single_shell_frame(Tank& tank, const StrategyPlan& plan) {
    const Uint32 now = game_ticks();
    if (!autopilot_pause_over(tank, now)) return;
    if (tank.projectiles[0].is_active()) return;  // its one shell is still flying
    Uint32 extra_pause;
    if (tank.slot_hit[0]) {
        // The aim still held is the one that hit.
        tank.slot_hit[0] = false;
        extra_pause = fire_slot(tank, 0, plan.repeat_weapon);
    } else {
        if (!plan.fresh_aim(tank)) return;
        extra_pause = fire_slot(tank, 0, plan.fresh_weapon);
    }
    tank.last_shot_time = game_ticks() + extra_pause;
}
