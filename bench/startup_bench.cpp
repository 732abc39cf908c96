#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

// Start-up to the first frame, timed on the real program from outside: the program started
// headless from the repo root, with a preloaded library that ends it at its first SDL_Flip.
// Beside it, the cost of starting a process that does nothing.

namespace {

// Runs a program to its end with the dummy drivers and no output; its wall time in seconds,
// and the processor time it used in `cpu_seconds`. Negative when it failed.
double run_program(const char* path, const char* preload, double& cpu_seconds) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (preload) setenv("LD_PRELOAD", preload, 1);
        execl(path, path, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    if (wait4(child, &status, 0, &usage) != child) return -1;
    const auto end = std::chrono::steady_clock::now();
    cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(end - start).count();
}

void time_program(benchmark::State& state, const char* path, const char* preload) {
    double cpu_total = 0;
    for (auto _ : state) {
        double cpu = 0;
        const double wall = run_program(path, preload, cpu);
        if (wall < 0) {
            state.SkipWithError(
                "the program did not start and end cleanly (run from the repo root)");
            return;
        }
        state.SetIterationTime(wall);
        cpu_total += cpu;
    }
    state.counters["process_cpu_ms"] = 1000 * cpu_total / static_cast<double>(state.iterations());
}

void BM_StartProcessThatDoesNothing(benchmark::State& state) {
    time_program(state, "/bin/true", nullptr);
}

void BM_StartUpToTheFirstFrame(benchmark::State& state) {
    time_program(state, ZANDRETH_PROGRAM, ZANDRETH_EXIT_AT_FIRST_FLIP);
}

}  // namespace

BENCHMARK(BM_StartProcessThatDoesNothing)
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToTheFirstFrame)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
