#!/usr/bin/env python3
"""Times what a player waits for, as whole headless processes: a scene's first frame (the title and
NewAge1) and a whole NewAge1 autoplay run to Result. Best of five; writes JSON to the path given."""
import json, subprocess, sys, tempfile, time

CLEAVE = "build/cleave"
SONG_SECONDS = 111.0   # NewAge1's clip: the whole run to Result is this long in game time


def best(args, runs=5):
    times = []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as data:
            start = time.perf_counter()
            subprocess.run([CLEAVE, "--headless", "--data-dir", data] + args, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times.append(time.perf_counter() - start)
    return min(times)


def main():
    title = best(["--seconds", "0"])
    song = best(["--scene", "NewAge1", "--seconds", "0"])
    whole = best(["--scene", "NewAge1", "--autoplay", "--until-scene", "Result"], runs=3)
    result = {"first_frame_title_ms": title * 1000, "first_frame_newage1_ms": song * 1000,
              "whole_newage1_ms": whole * 1000, "whole_newage1_x_real_time": SONG_SECONDS / whole}
    with open(sys.argv[1], "w") as f:
        json.dump(result, f, indent=1)
    for k, v in result.items():
        print(f"{k} = {v:.1f}")


if __name__ == "__main__":
    main()
