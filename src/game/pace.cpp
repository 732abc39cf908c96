#include "game/pace.h"

#include <cmath>

// A due time more than a period ahead means the tick counter wrapped (after 49 days): the
// pace starts afresh instead of waiting for ever.
Uint32 pace_wait(const Pace& pace, Uint32 now) {
    if (pace.rate <= 0) return 0;
    const double wait = pace.next_ms - now;
    if (wait <= 0 || wait > 1000.0 / pace.rate) return 0;
    return static_cast<Uint32>(std::ceil(wait));
}

void pace_start(Pace& pace, Uint32 now) {
    if (pace.rate <= 0) return;
    const double period = 1000.0 / pace.rate;
    if (pace.next_ms + period < now || pace.next_ms - period > now) pace.next_ms = now;
    pace.next_ms += period;
}

void wait_for_frame_start(Pace& frames) {
    const Uint32 wait = pace_wait(frames, SDL_GetTicks());
    if (wait > 0) SDL_Delay(wait);
    pace_start(frames, SDL_GetTicks());
}
