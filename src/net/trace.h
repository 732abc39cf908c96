#pragma once
#include <cstdint>

// A record of what crosses the network, line by line, for the tests that run host and players
// as separate programs: pictures (frame and checksum), sounds, seat changes and shots. Off
// unless the environment names a file in ZANDRETH_NET_TRACE.

// Opens the file ZANDRETH_NET_TRACE names, if any; true when tracing.
bool open_net_trace();

// Whether a trace is being written.
bool net_tracing();

// One line (a newline is added); nothing when not tracing.
__attribute__((format(printf, 1, 2))) void net_trace(const char* format, ...);

// "sounds F: a b c": a sounds message of frame F, as the host sends it and a player gets it.
void trace_sounds(std::uint32_t frame, const std::uint8_t* requests, int count);
