#include "autopilot/autopilot_rules.h"

// The computer player of each tank number: a frame filled with an aim rule and weapon rules.

void Tank::run_strategy() {
    switch (index) {
        case 0:
            autopilot_sporadic_sweep();
            break;
        case 1:
            autopilot_sporadic_crowd();
            break;
        case 2:
            autopilot_hilltop();
            break;
        case 3:
            autopilot_crowd_medium();
            break;
        case 4:
            autopilot_single_shell();
            break;
        case 5:
            autopilot_crowd();
            break;
        case 6:
            autopilot_power_ladder();
            break;
        case 7:
            autopilot_nearest_shared();
            break;
        case 8:
            autopilot_nearest_heavy();
            break;
        default:
            autopilot_nearest();
            break;
    }
}

// Shoots now and then, sweeping the barrel a little further each time.
void Tank::autopilot_sporadic_sweep() {
    run_sporadic_frame(*this, false, aim_sweep);
}

// Shoots now and then towards the side with more tanks.
void Tank::autopilot_sporadic_crowd() {
    run_sporadic_frame(*this, true, aim_crowd_band_by_counts);
}

// Shoots flat from the highest spot, else lobs towards the crowd.
void Tank::autopilot_hilltop() {
    run_remembering_frame(*this, StrategyPlan{aim_hilltop, WeaponRule::light,
                                              WeaponRule::heaviest_affordable, false});
}

// Lobs towards the crowd, spending credits on every fresh shot.
void Tank::autopilot_crowd_medium() {
    run_remembering_frame(*this, StrategyPlan{aim_crowd_band, WeaponRule::medium_if_affordable,
                                              WeaponRule::heaviest_affordable, false});
}

// One shell at a time towards the crowd.
void Tank::autopilot_single_shell() {
    run_single_shell_frame(*this, StrategyPlan{aim_crowd_band, WeaponRule::medium_if_affordable,
                                               WeaponRule::heaviest_affordable, false});
}

// Lobs light shells towards the crowd.
void Tank::autopilot_crowd() {
    run_remembering_frame(*this, StrategyPlan{aim_crowd_band, WeaponRule::light,
                                              WeaponRule::heaviest_affordable, false});
}

// Walks its power up a ladder, alternating left and right.
void Tank::autopilot_power_ladder() {
    run_remembering_frame(
        *this, StrategyPlan{aim_ladder, WeaponRule::light, WeaponRule::heaviest_affordable, false});
}

// Aims at its neighbour; an aim that hits becomes the aim of every slot.
void Tank::autopilot_nearest_shared() {
    run_remembering_frame(
        *this, StrategyPlan{aim_nearest_target, WeaponRule::light, WeaponRule::light, true});
}

// Aims at its neighbour and follows a hit up with its heaviest shell.
void Tank::autopilot_nearest_heavy() {
    run_remembering_frame(*this, StrategyPlan{aim_nearest_target, WeaponRule::light,
                                              WeaponRule::heaviest_affordable, false});
}

// Aims at its neighbour and follows a hit up with a medium shell.
void Tank::autopilot_nearest() {
    run_remembering_frame(*this, StrategyPlan{aim_nearest_target, WeaponRule::light,
                                              WeaponRule::medium_if_affordable, false});
}
