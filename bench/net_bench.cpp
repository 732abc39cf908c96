#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/assets.h"
#include "world.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "game/frame.h"
#include "net/client.h"
#include "net/host.h"
#include "net/picture_codec.h"
#include "tank/key_sets.h"
#include "tank/tank.h"

// Online play over an autopilot round with the game's own pictures (run from the repo root),
// frames of 1 ms of driven time as the paced loop runs them: what a picture costs on the wire
// and to encode, and what nine remote players cost the host's frame against none. Times are
// processor time of the benchmark thread (the players' own work is not counted).

namespace {

constexpr Uint32 FRAME_MS = 1;
constexpr Uint32 PICTURE_MS = (1000 + 59) / 60;  // at most 60 pictures a second

// A round set up with a fixed seed and played `warm_up_ms` into the autopilots' fight (in the
// world's 16 ms frames: the warm-up only has to get the autopilots going).
bool start_round(Uint32 warm_up_ms) {
    if (!open_world(100000, 99)) return false;
    playing = true;
    run_frames_for(warm_up_ms);
    return true;
}

void next_frame() {
    run_frame();
    advance_test_clock(FRAME_MS);
    if (!playing) playing = true;  // a round that ends is set up afresh: the fight goes on
}

// Processor time of this thread, in seconds: the machine's other work does not count.
double thread_seconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1))];
}

// Each iteration: a picture's worth of frames, then the picture encoded against the one before
// (the time measured is the encoding alone).
void BM_PictureStream(benchmark::State& state) {
    if (!start_round(12000)) {
        state.SkipWithError("the pictures did not load; run from the repo root");
        return;
    }
    PictureEncoder encoder;
    std::vector<std::uint8_t> previous(PICTURE_BYTES), current(PICTURE_BYTES), packet;
    take_picture(Screen, previous.data());
    std::vector<double> sizes, encode_us;
    for (auto _ : state) {
        for (Uint32 t = 0; t < PICTURE_MS; t += FRAME_MS) next_frame();
        const double start = thread_seconds();
        take_picture(Screen, current.data());
        packet.clear();
        encode_picture(encoder, current.data(), previous.data(), packet);
        const double spent = thread_seconds() - start;
        state.SetIterationTime(spent);
        sizes.push_back(static_cast<double>(packet.size()));
        encode_us.push_back(spent * 1e6);
        previous.swap(current);
    }
    state.counters["bytes_median"] = percentile(sizes, 0.5);
    state.counters["bytes_p99"] = percentile(sizes, 0.99);
    state.counters["encode_us_median"] = percentile(encode_us, 0.5);
    close_world();
}

// The host's part of each frame (network news, the frame, the picture stream) with
// state.range(0) players attached over loopback; the players' own work is not counted.
void BM_HostFrame(benchmark::State& state) {
    const int player_count = static_cast<int>(state.range(0));
    if (!start_round(12000)) {
        state.SkipWithError("the pictures did not load; run from the repo root");
        return;
    }
    NetHost host;
    HostSettings settings;
    settings.port = static_cast<std::uint16_t>(47170 + player_count);
    settings.loopback_only = true;
    settings.console = nullptr;
    std::string error;
    if (!start_host(host, settings, error)) {
        state.SkipWithError(error.c_str());
        close_world();
        return;
    }
    std::vector<std::unique_ptr<NetClient>> players;
    for (int i = 0; i < player_count; ++i) {
        players.push_back(std::make_unique<NetClient>());
        ClientSettings join;
        join.port = settings.port;
        join.watch = i >= TANK_COUNT;
        start_client(*players.back(), join, SDL_GetTicks(), error);
    }
    const auto service_players = [&] {
        for (auto& player : players) {
            service_client(*player, SDL_GetTicks());
            player->sounds.clear();
        }
    };
    // Everyone joined and shown a first picture before the clock starts.
    for (int wait = 0; wait < 3000; ++wait) {
        service_host(host);
        host_frame_done(host, Screen, game_ticks());
        service_players();
        bool all = true;
        for (auto& player : players) all = all && player->have_picture;
        if (all) break;
        SDL_Delay(1);
    }
    const unsigned skipped_before = host.pictures_skipped;
    for (auto _ : state) {
        const double start = thread_seconds();
        service_host(host);
        run_frame();
        host_frame_done(host, Screen, game_ticks());
        state.SetIterationTime(thread_seconds() - start);
        advance_test_clock(FRAME_MS);
        if (!playing) playing = true;
        service_players();
    }
    unsigned received = 0;
    for (auto& player : players) received += player->pictures_received;
    state.counters["pictures_received"] = received;
    state.counters["pictures_skipped"] = host.pictures_skipped - skipped_before;
    for (auto& player : players) stop_client(*player);
    players.clear();
    stop_host(host);
    close_world();
}

}  // namespace

BENCHMARK(BM_PictureStream)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HostFrame)
    ->Arg(0)
    ->Arg(9)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
