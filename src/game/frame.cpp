#include "game/frame.h"

#include <cstdio>

#include "hud/numbers.h"
#include "hud/overlays.h"
#include "playfield/terrain.h"
#include "core/assets.h"
#include "core/clock.h"
#include "core/dimensions.h"
#include "core/game_state.h"
#include "core/music.h"
#include "core/random.h"
#include "core/sound.h"
#include "core/surface_copy.h"
#include "tank/key_sets.h"
#include "tank/tank.h"

static const Sint32 INTERMISSION_AUTO_START_MS = 60000;
// The round has lasted its full time once the whole seconds exceed this.
static const Uint32 SUDDEN_DEATH_SECONDS = ROUND_SECONDS - 1;
static const Uint32 COUNTDOWN_FROM_SECONDS = ROUND_SECONDS - 20;  // the last 20 s are counted
static const float SUDDEN_DEATH_DAMAGE = START_HEALTH;  // more than any tank can have left

// Whole seconds since the round was set up.
static Uint32 round_seconds() {
    return (game_ticks() - round_start) / 1000;
}

// Sixty seconds into a round every tank takes 20 damage, which no tank survives. The test
// also runs on the first frame of a round set up a minute or more after the last one, just
// before the set-up resets every tank: that pass still hits them (their barrels stay at 270),
// but its explosions and debris shots would open the new round with a burst of noise for
// tanks that are about to be reset, so it requests no sound.
static void apply_sudden_death() {
    if (round_seconds() <= SUDDEN_DEATH_SECONDS) return;
    sound_requests_muted = round_pending;
    for (Tank& tank : tanks) tank.take_damage(SUDDEN_DEATH_DAMAGE);
    sound_requests_muted = false;
}

// The tallies of the match just ended, then a clean slate for the next one.
static void print_match_report() {
    for (int i = 0; i < TANK_COUNT; ++i) {
        Tank& tank = tanks[i];
        std::printf("  tank %d has %d wins", i, tank.wins);
        for (int w = 0; w < tank.wins; ++w) std::printf(".");
        std::printf("\n");
        tank.wins = 0;
        tank.clear_credits();
    }
    std::printf("\n");
    std::fflush(stdout);  // the tallies show at once, also in a console log
}

static void set_up_round() {
    if (rounds_left < 1) {
        print_match_report();
        rounds_left = ROUNDS_PER_MATCH;
    }
    generate_terrain_layer(0x0CDC14);
    generate_terrain_layer(0x0CF06C);
    setup_tanks();
    for (Tank& tank : tanks) {
        if (tank.get_state() != TANK_WAITING) continue;
        tank.spawn();
        tank.restart_clocks();
    }
    // Labels and markers become part of the ground picture for this round.
    draw_tank_labels();
    draw_win_markers();
    wind = static_cast<float>(draw15() * 0.024 / DRAW_MAX - 0.012);
    if (cd_drive) cd_device.stop(cd_drive);
    stop_music();
    round_start = game_ticks();
    round_pending = false;
}

static void copy_playfield_to_screen() {
    copy_whole_surface(Playfield, Screen);
}

// Updates and draws tanks 0 to 9 in order; returns how many were alive right after their turn.
static int update_and_draw_tanks() {
    int alive = 0;
    for (Tank& tank : tanks) {
        tank.update(Screen, Playfield);
        tank.draw(Screen, Playfield);
        if (tank.is_alive()) ++alive;
    }
    return alive;
}

// The round is over: music, the survivor's win, and the intermission begins.
static void end_round() {
    play_random_cd_track();
    play_round_end_music();
    --rounds_left;
    for (int i = 0; i < TANK_COUNT; ++i) {
        Tank& tank = tanks[i];
        tank.survived_last_round = tank.is_alive();
        if (tank.is_alive()) {
            ++tank.wins;
            last_winner = i;
        }
        tank.set_state(TANK_WAITING);
        tank.spawn();  // only the survivor still has the health to come back into play
    }
    intermission_ready = false;
    intermission_start = game_ticks();
    round_pending = true;
    playing = false;
}

static void run_round_frame() {
    if (round_pending) set_up_round();
    settle_terrain();
    copy_playfield_to_screen();
    if (round_seconds() >= COUNTDOWN_FROM_SECONDS) draw_countdown();
    if (update_and_draw_tanks() < 2) end_round();
}

// The tank with the most wins, or -1 while two or more share the best count.
static int match_winner() {
    int winner = -1;
    for (int i = 0; i < TANK_COUNT; ++i)
        if (winner < 0 || tanks[i].wins > tanks[winner].wins) winner = i;
    for (int i = 0; i < TANK_COUNT; ++i)
        if (i != winner && tanks[i].wins == tanks[winner].wins) return -1;
    return winner;
}

// The winner's own frame of the winner screen, its number and win count, and the halo.
static void draw_winner_screen(int winner) {
    SDL_Rect frame = {0, static_cast<Sint16>(SCREEN_HEIGHT * winner), SCREEN_WIDTH, SCREEN_HEIGHT};
    copy_keyed_rect(win_screen_picture, &frame, Screen, 0, 0);
    Tank& champion = tanks[winner];
    draw_number(Screen, 109, 14, winner);
    draw_number(Screen, 182, 14, champion.wins);
    // The champion comes back onto the field to stand inside its halo.
    champion.spawn();
    draw_winner_halo(Screen, champion.x, champion.y, 2 * champion.get_body_image()->w,
                     tank_color(champion), halo_angle);
    halo_angle = next_halo_angle(halo_angle);
}

// After the last round of a match: the winner screen and halo, or one more round on a tie.
static void show_match_winner() {
    const int winner = match_winner();
    if (winner < 0) {
        ++rounds_left;
        return;
    }
    play_winner_music();
    draw_winner_screen(winner);
}

static void run_intermission_frame() {
    settle_terrain();
    copy_playfield_to_screen();
    if (intermission_ready) {
        copy_keyed_rect(rounds_left_picture, nullptr, Screen, 0, 0);
        draw_number(Screen, 198, 21, rounds_left);
    }
    if (rounds_left < 1) show_match_winner();
    update_and_draw_tanks();
    draw_falling_banner();
    if (banner_has_landed()) intermission_ready = true;
    if (intermission_ready) {
        draw_sky_layers();
    } else {
        // Until the banner lands the bands wait at their start.
        for (Uint32& clock : scroll_clocks) clock = game_ticks();
    }
}

void run_frame() {
    const Uint32 now = game_ticks();
    if (static_cast<Sint32>(now - intermission_start) > INTERMISSION_AUTO_START_MS &&
        intermission_ready)
        playing = true;
    if (playing) {
        apply_sudden_death();
        run_round_frame();
    } else {
        run_intermission_frame();
    }
}
