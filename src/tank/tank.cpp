#include "tank/tank.h"

Tank tanks[TANK_COUNT];
unsigned char spawn_slots[TANK_COUNT] = {};

Tank::Tank() {}

void Tank::reset(int, const KeyBinding) {}
void Tank::spawn() {}
void Tank::set_state(int new_state) {
    state = new_state;
}
int Tank::get_state() const {
    return state;
}
void Tank::restart_clocks() {}
bool Tank::is_alive() const {
    return alive;
}
SDL_Surface* Tank::get_body_image() const {
    return body_image;
}
void Tank::add_credits(int amount) {
    credits += amount;
}
void Tank::clear_credits() {
    credits = 0;
}
bool Tank::take_damage(float) {
    return false;
}
void Tank::emit_spark(int, float, float) {}
int Tank::free_projectile_slot() const {
    return -1;
}
void Tank::launch_from_barrel(int, int, int) {}

float pick_spawn_column() {
    return 16;
}
Uint32 tank_color(const Tank&) {
    return 0;
}
void spark_for_owner(int, int, float, float) {}
