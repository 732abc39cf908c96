#pragma once

// What an impact does: craters and dirt heaps stamped into the Playfield, splash damage to the
// tanks around, credits for the shooter and chain blasts of destroyed tanks.

// A shell goes off at (x, y): crater, damage, credits and slot_hit for the shooter (a tank
// index, or -1 for none), chain blasts of kind 31 for every tank it destroys.
void blast(int shooter, int kind, int x, int y, int slot);

// A dirt bomb lands at (x, y): a dirt heap and the same damage, credits for nobody.
void drop_dirt(int kind, int x, int y);

// Whether (x, y) lies within 4 pixels of any tank, destroyed ones included.
bool near_any_tank(float x, float y);
