#pragma once
#include <SDL.h>

// A spark: the short grey ring flashed where a shell hits or a tank takes a hit. It lives about
// a tenth of a second, grows a little with its kind and flickers. Drawing only.
class Spark {
  public:
    Uint32 start_tick;  // when it was started
    bool active;        // the slot is in use
    int owner;          // tank that started it; -1 in a slot never used. Recorded, read by nothing.
    int kind;           // growth of the radius: the shell's kind, or 15 for a tank hit
    float x;            // centre on the Screen
    float y;

    Spark();

    // Starts the spark now at (x, y).
    void start(int owner, int kind, float x, float y);

    bool is_active() const;

    void clear();

    // Ages the spark and draws it, or retires it once it is older than 100 ms.
    void step(SDL_Surface* surface);
};
