#include "tank/tank.h"

bool Tank::on_key_down(int) {
    return false;
}
bool Tank::on_key_up(int) {
    return false;
}
void Tank::on_pad_down(int, int, int, int, int, int, int, int, int) {}
void Tank::on_pad_up(int, int, int, int, int, int, int, int, int) {}
void Tank::apply_held_controls() {}
void Tank::press_fire_shell() {}
void Tank::press_fire_dirt() {}
void Tank::release_fire_shell() {}
void Tank::release_fire_dirt() {}
void Tank::fire_shell(int) {}
void Tank::fire_dirt(int) {}
