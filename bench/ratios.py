#!/usr/bin/env python3
"""The benchmark table of bench/README.md from Google Benchmark's JSON output.

Reads the median of every case (processor time per frame for frame_bench, wall time for
startup_bench) and divides it by the baselines measured in the same run.
Usage: bench/ratios.py frame.json [startup.json]
"""
import json
import sys

TO_MICROSECONDS = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def medians(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    found = {}
    for run in runs:
        if run.get("aggregate_name") != "median":
            continue
        name = run["run_name"].split("/")[0].removeprefix("BM_")
        scale = TO_MICROSECONDS[run["time_unit"]]
        # Start-up is timed by the clock on the wall; everything else by processor time.
        time = run["real_time"] if "manual_time" in run["run_name"] else run["cpu_time"]
        found[name] = time * scale / run.get("frames", 1)
        if "process_cpu_ms" in run:
            found[name + " cpu"] = run["process_cpu_ms"] * 1e3
    return found


def main():
    m = medians(sys.argv[1])
    bare, copy = m["BareReadOfThePlayfield"], m["MemcpyOfThePlayfield"]
    floor = bare + copy
    typical = m["RoundFrameAutopilotsFighting"]
    rows = [
        # case, median, baseline name, baseline, goal
        ("bare read of every Playfield pixel", bare, "", None, None),
        ("memcpy of the Playfield's bytes", copy, "", None, None),
        ("settle: round ground, nothing loose", m["SettleRoundGround"], "bare read", bare, 2.5),
        ("settle: ground cut loose by a heavy crater", m["SettleGroundCutLooseByAHeavyCrater"],
         "bare read", bare, None),
        ("settle: loose noise over the whole field", m["SettleLooseNoise"], "bare read", bare, 8),
        ("copy Playfield to Screen (the game's)", m["CopyPlayfieldToScreen"], "memcpy", copy, 6),
        ("copy Playfield to Screen (SDL's blit)", m["SdlBlitPlayfieldToScreen"], "memcpy", copy,
         None),
        ("round frame: ten tanks standing", m["RoundFrameTanksStanding"], "floor", floor, 5),
        ("round frame: ten autopilots fighting (per frame)", typical, "floor", floor, 5),
        ("worst: round set-up frame", m["RoundSetUpFrame"], "fight frame", typical, 2),
        ("worst: round end, ten destructions, 60 debris shells", m["RoundEndTenDestructions"],
         "fight frame", typical, 2),
        ("worst: round frame on loose noise", m["RoundFrameOnLooseNoise"], "fight frame",
         typical, 2),
        ("worst: round frame with all 1,000 sparks", m["RoundFrameAllSparks"], "fight frame",
         typical, 2),
        ("intermission frame", m["IntermissionFrame"], "floor", floor, None),
        ("60 shells in flight (per frame)", m["ShotsInFlight"], "floor", floor, None),
        ("ten heavy blasts", m["HeavyBlasts"], "floor", floor, None),
    ]
    print("| case | median µs | ratio | goal |")
    print("|---|---:|---:|---:|")
    budget = 5 * floor  # the most a typical round frame may cost
    for name, value, base_name, base, goal in rows:
        ratio = f"{value / base:.2f}× {base_name}" if base else ""
        if base_name == "fight frame":
            ratio += f" ({value / budget:.2f}× the typical frame's budget)"
        mark = "" if goal is None else ("≤ %g ✓" % goal if value / base <= goal else "≤ %g ✗" % goal)
        print(f"| {name} | {value:.1f} | {ratio} | {mark} |")
    print(f"\nfloor = bare read + memcpy = {floor:.1f} µs; fight frame = {typical:.1f} µs; "
          f"the typical frame's budget = 5 × floor = {budget:.1f} µs")
    if len(sys.argv) > 2:
        s = medians(sys.argv[2])
        start = s["StartUpToTheFirstFrame"] / 1000
        nothing = s["StartProcessThatDoesNothing"] / 1000
        start_cpu = s["StartUpToTheFirstFrame cpu"] / 1000
        nothing_cpu = s["StartProcessThatDoesNothing cpu"] / 1000
        print("\n| start-up | median ms (wall) | processor ms | ratio | goal |")
        print("|---|---:|---:|---:|---:|")
        print(f"| start a process that does nothing | {nothing:.1f} | {nothing_cpu:.1f} | | |")
        mark = "≤ 100 ✓" if start <= 100 else "≤ 100 ✗"
        print(f"| start-up to the first frame | {start:.1f} | {start_cpu:.1f} "
              f"| {start / nothing:.0f}× nothing | {mark} |")


if __name__ == "__main__":
    main()
