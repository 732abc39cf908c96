#pragma once
#include <SDL.h>

#include "shot/projectile.h"
#include "shot/spark.h"

constexpr int TANK_COUNT = 10;
constexpr int PROJECTILE_SLOTS = 6;  // shots one tank can have in the air at once
constexpr int SPARK_SLOTS = 100;

// A tank's `state`: waiting to be put into play, or in play this round.
constexpr int TANK_WAITING = 1;
constexpr int TANK_IN_PLAY = 2;

// Who drives a tank: its `autopilot` field.
constexpr int PLAYER_DRIVES = 0;
constexpr int AUTOPILOT_DRIVES = 1;

constexpr float MAX_POWER = 65;
constexpr float START_HEALTH = 20;  // a new round's health; a tank below 1 is destroyed

// A tank's eight key codes: power up, power down, aim left, aim right,
// fire shell, fire dirt, fire shell, fire dirt.
typedef int KeyBinding[8];

// The aim an autopilot last gave a fresh shot from one projectile slot.
struct SavedAim {
    float angle;
    float power;
};

// One player's tank. Ten of them live in `tanks` for the whole run; index = place in the array.
// A plain record: the other parts of the game read and write its fields directly.
class Tank {
  public:
    int index;                     // 0..9
    SDL_Surface* body_image;       // ./pics/tank_blk.png: its size is the tank's size
    SDL_Surface* autopilot_image;  // ./pics/tank_ai_.png: shown while the computer drives
    KeyBinding keys;               // the tank's eight key codes, in role order
    int state;                     // TANK_WAITING or TANK_IN_PLAY; read through get_state
    bool holding_power_up, holding_power_down, holding_aim_left, holding_aim_right;
    bool charging_shell, charging_dirt;  // a fire control is held and charging
    bool fire_keys_down[4];  // per fire key (roles 4..7): down, so a repeated key-down is ignored
    Uint32 aim_left_since, aim_right_since, power_up_since, power_down_since;  // hold clocks
    Uint32 charge_shell_since, charge_dirt_since;  // when the fire control went down
    float angle;                                   // barrel: 180 left, 270 up, 360 right
    bool alive;                                    // on the field this round
    float power;                                   // launch power, 0..MAX_POWER
    float health;                                  // START_HEALTH after a reset
    Uint32 last_shot_time;  // when the tank last fired (may lie ahead: autopilot pauses)
    int credits;            // earned by hits, spent on medium and heavy shots
    Projectile projectiles[PROJECTILE_SLOTS];
    Spark sparks[SPARK_SLOTS];
    int enemies_left, enemies_right;        // autopilot scratch: live tanks on each side
    SavedAim saved_aims[PROJECTILE_SLOTS];  // per slot, the autopilot's last fresh aim
    Uint32 fall_start_time;                 // the last time the tank was found standing
    float fall_speed;                       // this frame's fall step; exactly 0 while standing
    float x, y;                             // centre of the body picture
    int autopilot;                          // PLAYER_DRIVES or AUTOPILOT_DRIVES
    bool survived_last_round;
    int wins;                         // rounds won in this match
    bool slot_hit[PROJECTILE_SLOTS];  // per slot: its last shell damaged another tank

    // Builds the slots and takes the two shared pictures (loaded before main, by the first of
    // the global tanks).
    Tank();

    // Takes its own and its shots' pictures from the shared set (again after the game moved to
    // its data folder).
    void load_pictures();

    // Lifecycle, credits and damage.
    void reset(int number,
               const KeyBinding codes);  // a new round: full health, new column, waiting
    void spawn();                        // into play and alive, unless health is below 1
    void set_state(int new_state);
    int get_state() const;
    void restart_clocks();  // the idle clocks start afresh
    bool is_alive() const;
    SDL_Surface* get_body_image() const;
    void add_credits(int amount);
    void clear_credits();
    bool take_damage(float amount);  // true when this hit left health below 1
    void emit_spark(int kind, float spark_x, float spark_y);  // into the first free spark slot
    int free_projectile_slot() const;  // lowest inactive slot, -1 when all six fly
    // Launches slot s from the barrel tip (6 pixels out along angle) with angle and power.
    void launch_from_barrel(int s, int owner, int kind);

    // Controls: key and pad events, held controls, charge and fire.
    bool on_key_down(int code);  // true when the code is one of the tank's keys
    bool on_key_up(int code);
    void on_pad_down(int number, int up, int down, int left, int right, int button0, int button1,
                     int button2, int button3);
    void on_pad_up(int number, int up, int down, int left, int right, int button0, int button1,
                   int button2, int button3);
    void apply_held_controls();
    void press_fire_shell();
    void press_fire_dirt();
    void release_fire_shell();
    void release_fire_dirt();
    void fire_shell(int kind);
    void fire_dirt(int kind);

    // One frame: controls, clamps, falling, shots, sparks and the autopilot.
    void update(SDL_Surface* screen, SDL_Surface* playfield);
    void fall(SDL_Surface* ground);

    // Paints the tank: barrel, body or autopilot badge, outline and meters.
    void draw(SDL_Surface* screen, SDL_Surface* playfield);

    // Autopilot: what the tank knows of the field, and the strategy of each tank number.
    void count_enemies_by_side(int& left, int& right);
    float nearest_enemy_dx();
    bool is_highest();
    void run_strategy();  // the strategy that belongs to this tank's index
    void autopilot_sporadic_sweep();
    void autopilot_sporadic_crowd();
    void autopilot_hilltop();
    void autopilot_crowd_medium();
    void autopilot_single_shell();
    void autopilot_crowd();
    void autopilot_power_ladder();
    void autopilot_nearest_shared();
    void autopilot_nearest_heavy();
    void autopilot_nearest();
};

extern Tank tanks[TANK_COUNT];

// Spawn columns handed out since the table was last cleared (nonzero = taken).
extern unsigned char spawn_columns[TANK_COUNT];

// The centre x of a free spawn column (32 pixels wide); clears the table when all are taken.
float pick_spawn_column();

// The tank's colour, raw: from its index alone.
Uint32 tank_color(const Tank& tank);

// A spark into the pool of tank t (a shell's impact goes to the tank that fired it).
void spark_for_owner(int t, int kind, float x, float y);
