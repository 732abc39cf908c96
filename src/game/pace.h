#pragma once
#include <SDL.h>

// Spacing events (frame starts, presents) at most `rate` a second on the real clock, so the
// loop sleeps instead of spinning. Rate 0: no limit.
struct Pace {
    int rate = 0;
    double next_ms = 0;  // when the next event may start; 0 before the first
};

// Milliseconds to wait at `now` before the next event may start; 0 when it may start now.
Uint32 pace_wait(const Pace& pace, Uint32 now);

// Books an event that starts at `now`: the next is due one period after this one was due, so
// a late start is made up by the next, but a loop that fell more than a period behind does not
// rush to catch up.
void pace_start(Pace& pace, Uint32 now);

// The frame loop's wait: sleeps with SDL_Delay until the next frame may start (never spinning),
// then books its start.
void wait_for_frame_start(Pace& frames);
