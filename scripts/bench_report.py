#!/usr/bin/env python3
"""Writes docs/bench.md from one run's JSON (build/bench-results): every benchmark's time and counters,
the ratios the budgets are set on, the peers' figures, and a log-log plot (gnuplot) of the cut's and the
physics step's growth against size."""
import glob, json, os, subprocess, sys

results_dir, markdown, plot = sys.argv[1], sys.argv[2], sys.argv[3]

runs = {}
for path in sorted(glob.glob(os.path.join(results_dir, "*.json"))):
    if path.endswith("processes.json"):
        continue
    with open(path) as f:
        data = json.load(f)
    # Each repetition's own row where the file has them: the fastest counts (the one a drift of the
    # machine's speed disturbed least); a file of aggregates alone gives its median.
    repeated = any(b.get("run_type") == "iteration" for b in data.get("benchmarks", []))
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" and (repeated or b.get("aggregate_name") != "median"):
            continue
        name = b.get("run_name", b["name"])
        if name.endswith("/real_time"):   # what UseRealTime() adds: the names stay as the programs give them
            name = name[: -len("/real_time")]
        # A repetition that broke its budget marks the benchmark whatever the others measured.
        if "error_occurred" in b:
            runs[name] = {"error": b.get("error_message", "error"), "program": os.path.basename(path)}
            continue
        if "error" in runs.get(name, {}):
            continue
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
        skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
                "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
                "aggregate_name", "aggregate_unit"}
        counters = {k: v for k, v in b.items() if k not in skip and isinstance(v, (int, float))}
        time = b["real_time"] * scale
        slowest = max(time, runs.get(name, {}).get("slowest", time))
        if name in runs and "us" in runs[name] and runs[name]["us"] <= time:
            runs[name]["slowest"] = slowest
            continue
        runs[name] = {"us": time, "slowest": slowest, "counters": counters, "program": os.path.basename(path)}
processes = {}
if os.path.exists(os.path.join(results_dir, "processes.json")):
    with open(os.path.join(results_dir, "processes.json")) as f:
        processes = json.load(f)


read = []   # the benchmarks the budgets read, in order


def us(name):
    if name not in read:
        read.append(name)
    r = runs.get(name)
    return r["us"] if r and "us" in r else None


def ratio(a, b):
    x, y = (a if isinstance(a, float) else us(a)), (b if isinstance(b, float) else us(b))
    return x / y if x and y else None


def fmt(v, digits=3):
    return "—" if v is None else f"{v:.{digits}g}"


# (what, measured, bound) — the budgets of the performance work, each read from this one run.
sizes = [12, 1280, 5120, 20480, 81920]
budgets = [
    ("box cut, µs", us("PlaneCutAxis/12"), 2),
    ("box cut / signed-distance pass", ratio("PlaneCutAxis/12", "SignedDistancePass/12"), 60),
    ("1,280-triangle cut, µs", us("PlaneCutTilted/1280"), 30),
    ("1,280-triangle cut / pass", ratio("PlaneCutTilted/1280", "SignedDistancePass/1280"), 35),
    ("axis cut 81,920 / 1,280", ratio("PlaneCutAxis/81920", "PlaneCutAxis/1280"), 70),
    ("tilted cut 81,920 / 1,280", ratio("PlaneCutTilted/81920", "PlaneCutTilted/1280"), 70),
    ("physics cloud 10k / 1k", ratio("PhysicsStepCloud/10000", "PhysicsStepCloud/1000"), 13),
    ("busy song frame / clear-only frame", ratio("RenderFrame/BusySong", "RenderFrame/ClearOnly"), 2),
    ("song first frame / title first frame (process)",
     ratio(processes.get("first_frame_newage1_ms", 0.0) or None, processes.get("first_frame_title_ms", 0.0) or None)
     if processes else None, 1.5),
    ("whole NewAge1 run, × real time (process; at least)", processes.get("whole_newage1_x_real_time"), 1000),
    ("whole NewAge1 run, × real time (in one process, warm; at least)",
     runs.get("SongSimulation/NewAge1", {}).get("counters", {}).get("x_real_time"), 1000),
    ("NewAge1 scene load / title scene load (in one process, warm; no bound)",
     ratio("SceneLoad/NewAge1", "SceneLoad/Title"), None),
]

lines = ["# Benchmarks", "",
         "Made by `make bench` (scripts/bench): every program under bench/ in one run, then "
         "scripts/bench_processes.py for the whole-process figures. Rerun it to refresh this page; the "
         "JSON stays in build/bench-results. Times are wall clock on the machine that ran it, each the "
         "fastest of five repetitions taken in random order across its program's benchmarks, so read "
         "the ratios, which were measured side by side.", "",
         "## Budgets", "", "| what | measured | bound | |", "|---|---|---|---|"]
for what, value, bound in budgets:
    at_least = "at least" in what
    ok = None if value is None or bound is None else (value >= bound if at_least else value <= bound)
    lines.append(f"| {what} | {fmt(value)} | {'—' if bound is None else bound} | "
                 f"{'—' if ok is None else ('ok' if ok else 'over')} |")
# How steady the machine was: a budget read from repetitions that lay far apart says little.
spreads = [(n, runs[n]["slowest"] / runs[n]["us"]) for n in read
           if n in runs and runs[n].get("us") and runs[n].get("slowest")]
if spreads:
    lines += ["", "Slowest over fastest repetition, for the benchmarks the budgets read: " +
              ", ".join(f"{n} {v:.2f}" for n, v in spreads) +
              ". Far above 1, the machine's speed drifted during the run: run it again before reading much "
              "into a budget."]
lines += ["", "## The cut against size", "",
          "| triangles | pass µs | axis cut µs | ratio | tilted cut µs | ratio | allocs per warm cut |",
          "|---|---|---|---|---|---|---|"]
for n in sizes:
    p, a, t = us(f"SignedDistancePass/{n}"), us(f"PlaneCutAxis/{n}"), us(f"PlaneCutTilted/{n}")
    allocs = runs.get(f"PlaneCutAxis/{n}", {}).get("counters", {}).get("allocs")
    lines.append(f"| {n} | {fmt(p)} | {fmt(a)} | {fmt(ratio(a, p) if a and p else None)} | {fmt(t)} | "
                 f"{fmt(ratio(t, p) if t and p else None)} | {fmt(allocs)} |")
lines += ["", "Peers, as measured side by side on the development machine (quoted, not rerun here): the box "
          "cut took three.js's cutByPlane 40 µs and CGAL's clip 200–1000 µs; the 1,280-triangle icosphere "
          "three.js 28–40 ms and CGAL 3.7–5.8 ms.", ""]
if processes:
    lines += ["## Whole processes (headless, best of several)", "", "| what | value |", "|---|---|"]
    lines += [f"| {k} | {v:.1f} |" for k, v in processes.items()]
    lines.append("")
lines += ["## Every benchmark", "", "| benchmark | µs | counters | program |", "|---|---|---|---|"]
for name, r in runs.items():
    if "error" in r:
        lines.append(f"| {name} | error: {r['error']} | | {r['program']} |")
        continue
    counters = ", ".join(f"{k}={v:.4g}" for k, v in sorted(r["counters"].items()))
    lines.append(f"| {name} | {r['us']:.4g} | {counters} | {r['program']} |")
lines += ["", "![growth](bench.png)", ""]
with open(markdown, "w") as f:
    f.write("\n".join(lines))

# The growth plot: each series' time against its size, log-log.
series = {"cut, axis plane": "PlaneCutAxis/", "cut, tilted plane": "PlaneCutTilted/",
          "signed-distance pass": "SignedDistancePass/", "physics, cloud": "PhysicsStepCloud/",
          "physics, lanes": "PhysicsStepLanes/"}
data_path = os.path.join(results_dir, "growth.dat")
blocks = []
with open(data_path, "w") as f:
    for title, prefix in series.items():
        points = sorted((int(n[len(prefix):]), r["us"]) for n, r in runs.items()
                        if n.startswith(prefix) and n[len(prefix):].isdigit() and "us" in r)
        if not points:
            continue
        f.write(f"# {title}\n" + "".join(f"{x} {y}\n" for x, y in points) + "\n\n")
        blocks.append(title)
if blocks:
    plots = ", ".join(f"'{data_path}' index {i} with linespoints title '{t}'" for i, t in enumerate(blocks))
    script = (f"set terminal pngcairo size 900,600\nset output '{plot}'\nset logscale xy\n"
              f"set xlabel 'size (triangles or colliders)'\nset ylabel 'time (µs)'\nset key left top\n"
              f"set grid\nplot {plots}\n")
    try:
        subprocess.run(["gnuplot"], input=script.encode(), check=True)
    except (OSError, subprocess.CalledProcessError) as e:
        print(f"bench_report: no plot ({e}); install gnuplot-nox (scripts/install-deps)", file=sys.stderr)
print(f"bench_report: wrote {markdown}")
