/*
 * Draws are served first from a queue a test fills, then from rand; queue_draws clears the queue
 * first and keeps at most 64 values, dropping the rest.
 */
#include "core/random.h"

#include <cstdlib>

static int queued[64];
static int queued_count = 0;
static int queued_next = 0;

int draw15() {
    if (queued_next < queued_count) return queued[queued_next++];
    // The top 15 of rand's 31 bits.
    return std::rand() >> 16;
}

void queue_draws(std::initializer_list<int> values) {
    clear_queued_draws();
    for (int v : values)
        if (queued_count < 64) queued[queued_count++] = v;
}

void clear_queued_draws() {
    queued_count = 0;
    queued_next = 0;
}
