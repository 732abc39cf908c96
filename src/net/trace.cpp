/*
 * Writes the network trace to the file opened by open_net_trace. Until that call succeeds,
 * net_trace writes nothing. Each record is one formatted line, flushed at once. trace_sounds
 * builds its line from the request bytes.
 */
#include "net/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

static std::FILE* trace_file = nullptr;

bool open_net_trace() {
    // A second call keeps the file already open and does not read the variable again.
    if (trace_file) return true;
    const char* path = std::getenv("ZANDRETH_NET_TRACE");
    // An unset or empty variable leaves tracing off.
    if (!path || !*path) return false;
    trace_file = std::fopen(path, "w");
    return trace_file != nullptr;
}

bool net_tracing() {
    return trace_file != nullptr;
}

void net_trace(const char* format, ...) {
    if (!trace_file) return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(trace_file, format, arguments);
    va_end(arguments);
    std::fputc('\n', trace_file);
    std::fflush(trace_file);  // a process killed by the test leaves a whole record
}

void trace_sounds(std::uint32_t frame, const std::uint8_t* requests, int count) {
    std::string line;
    // For frame 12 with requests 3 and 7 the line is "sounds 12: 3 7"; a count of 0 gives "sounds
    // 12:".
    for (int i = 0; i < count; ++i) line += " " + std::to_string(requests[i]);
    net_trace("sounds %u:%s", static_cast<unsigned>(frame), line.c_str());
}
