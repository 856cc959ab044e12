#!/usr/bin/env python3
"""Tables of tarvik_bench's medians, from its JSON output (--benchmark_out_format=json).

benchTables.py DIRECTORY        the tables of the README and docs/performance.md, from the
                                files scripts/bench.sh writes there (skin, growing, threads,
                                load, drawing .json); a file that is missing leaves its table out
benchTables.py --medians FILE   one short line per benchmark of one file
"""

import json
import os
import sys

# The skinning kernel sets as TARVIK_SIMD and the benchmarks' simd argument name them, in the
# order the tables show them; a set not listed here follows them.
KERNEL_ORDER = ["portable", "sse2", "avx2", "avx512", "neon"]
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def medians(path):
    """The median rows of a file: (family, arguments, row) with arguments a dict of name to int."""
    with open(path) as file:
        data = json.load(file)
    rows = []
    for row in data.get("benchmarks", []):
        if row.get("aggregate_name") != "median" or row.get("error_occurred"):
            continue
        parts = row["run_name"].split("/")
        arguments = {}
        for index, part in enumerate(parts[1:]):
            # "preset:3" for a named argument, "3" for an unnamed one, "simd:avx2" for a kernel
            # set; "real_time" is no argument.
            name, _, value = part.rpartition(":")
            if value.isdigit():
                arguments[name or f"#{index}"] = int(value)
            elif name == "simd":
                arguments[name] = value
        rows.append((parts[0], arguments, row))
    # Repetitions run in random order; the tables list them as the program registers them, the
    # kernel sets in their table's order.
    def order(value):
        if isinstance(value, int):
            return (0, value, "")
        return (1, KERNEL_ORDER.index(value) if value in KERNEL_ORDER else len(KERNEL_ORDER), value)
    rows.sort(key=lambda entry: (entry[0], sorted((k, order(v)) for k, v in entry[1].items())))
    return rows


def label(family, arguments):
    """The benchmark's name: named arguments as name:value, unnamed ones as their value."""
    return family + "".join(f"/{v}" if k.startswith("#") else f"/{k}:{v}"
                            for k, v in arguments.items())


def seconds(row):
    return row["real_time"] * UNIT_SECONDS[row["time_unit"]]


def skin_seconds(row):
    """A skinning's own time, without the pauses around the reference's turns in its row."""
    return row.get("skin_seconds", seconds(row))


def duration(value):
    """A time in seconds with three significant digits and a unit that fits."""
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6)):
        if value >= scale:
            return f"{value / scale:.3g} {unit}"
    return f"{value / 1e-9:.3g} ns"


def count(value):
    """A whole number with thin groups of three, as the tables write them."""
    return f"{int(round(value)):,}".replace(",", " ")


def per_vertex(row):
    return f"{seconds(row) / row['vertices'] * 1e9:.3g} ns/vertex"


def ratio(value):
    return f"{value:.2g}" if value < 10 else f"{value:.0f}"


def table(header, lines):
    out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    out += ["| " + " | ".join(line) + " |" for line in lines]
    return "\n".join(out)


def skin_table(rows):
    reference = {a["preset"]: r for f, a, r in rows if f == "BM_SkinReference"}
    kernels = {}
    for family, arguments, row in rows:
        if family != "BM_Skin":
            continue
        if "simd" in arguments:
            kernels.setdefault(arguments["simd"], {})[arguments["preset"]] = row
    shown = sorted(kernels, key=lambda k: (KERNEL_ORDER.index(k) if k in KERNEL_ORDER
                                            else len(KERNEL_ORDER), k))
    header = ["Preset (vertices)", "Reference"]
    for kernel in shown:
        header += [kernel, "×"]
    lines = []
    for preset in sorted(reference):
        line = [f"{preset} ({count(reference[preset]['vertices'])})",
                duration(skin_seconds(reference[preset]))]
        for kernel in shown:
            row = kernels[kernel].get(preset)
            line += [duration(skin_seconds(row)), ratio(row["x_reference"])] if row else ["—", "—"]
        lines.append(line)
    return ("Skinning on one thread against the reference (× from the same run):\n\n"
            + table(header, lines))


def growing_table(rows):
    reference = {a["sides"]: r for f, a, r in rows if f == "BM_SkinReferenceGrowing"}
    skin = {a["sides"]: r for f, a, r in rows
            if f == "BM_SkinGrowing" and a.get("threads") == 1}
    lines = []
    for sides in sorted(skin):
        row = skin[sides]
        line = [str(sides), count(row["vertices"])]
        line.append(per_vertex(reference[sides]) if sides in reference else "—")
        line += [per_vertex(row), ratio(row["x_reference"])]
        lines.append(line)
    return ("Growing meshes, one thread:\n\n"
            + table(["Sides", "Vertices", "Reference", "`skin`", "×"], lines))


def thread_table(rows):
    by_size = {}
    for family, arguments, row in rows:
        if family == "BM_SkinGrowing" and "threads" in arguments:
            by_size.setdefault(arguments["sides"], {})[arguments["threads"]] = row
    threads = sorted({t for runs in by_size.values() for t in runs})
    header = ["Vertices"] + [f"{t} thread{'s' if t > 1 else ''}" for t in threads]
    lines = []
    for sides in sorted(by_size):
        runs = by_size[sides]
        vertices = count(next(iter(runs.values()))["vertices"])
        lines.append([vertices] + [duration(seconds(runs[t])) if t in runs else "—"
                                   for t in threads])
    if by_size:
        largest = by_size[max(by_size)]
        vertices = count(next(iter(largest.values()))["vertices"])
        lines.append([f"{vertices}, × reference"]
                     + [ratio(largest[t]["x_reference"]) if t in largest else "—"
                        for t in threads])
        if 1 in largest:
            one = seconds(largest[1])
            lines.append([f"{vertices}, × one thread"]
                         + [ratio(one / seconds(largest[t])) if t in largest else "—"
                            for t in threads])
    return "Thread scaling, wall-clock time, not pinned:\n\n" + table(header, lines)


def load_table(rows):
    """Each number of competitors a line: each row's time over one thread's in the same row, and
    the threads that took part in a frame (threads:0 is the count skinning chooses by itself)."""
    by_competitors = {}
    for family, arguments, row in rows:
        if family == "BM_SkinLoaded":
            by_competitors.setdefault(arguments["competitors"], {})[arguments["threads"]] = row
    threads = sorted({t for runs in by_competitors.values() for t in runs}, key=lambda t: t or 1e9)
    header = ["Competitors", "1 thread"] + [
        "automatic" if t == 0 else f"{t} threads" for t in threads if t != 1]
    lines = []
    for competitors in sorted(by_competitors):
        runs = by_competitors[competitors]
        line = [str(competitors)]
        for t in threads:
            row = runs.get(t)
            if row is None:
                line.append("—")
            elif t == 1:
                line.append(duration(skin_seconds(row)))
            else:
                line.append(f"{row['x_one_thread']:.2f} ({row['members']:.1f})")
        lines.append(line)
    return ("Beside competitors, 269 576 vertices, wall-clock time: one thread's, and each count's "
            "time over it (threads that took part):\n\n" + table(header, lines))


def dual_table(rows):
    """Each kernel set's dual-quaternion rows against its linear-blend ones of the same run."""
    times = {label(f, a): skin_seconds(r) for f, a, r in rows}
    kernels = sorted({a["simd"] for f, a, r in rows if "simd" in a},
                     key=lambda k: (KERNEL_ORDER.index(k) if k in KERNEL_ORDER
                                    else len(KERNEL_ORDER), k))
    lines = []
    for mesh, linear, dual in (("preset 5", "BM_Skin/preset:5", "BM_SkinDualQuat/preset:5"),
                               ("269 576 vertices", "BM_SkinLarge", "BM_SkinDualQuatLarge")):
        for kernel in kernels:
            a = times.get(f"{linear}/simd:{kernel}")
            b = times.get(f"{dual}/simd:{kernel}")
            if a and b:
                lines.append([mesh, kernel, duration(a), duration(b), f"{b / a:.2f}"])
    header = ["Mesh", "Kernel set", "Linear blend", "Dual quaternion", "Ratio"]
    return "Dual quaternions beside linear blend, one thread:\n\n" + table(header, lines)


def drawing_table(rows):
    lines = []
    for family, arguments, row in rows:
        name = label(family, arguments)
        rate = f"{row['frames/s']:.0f}" if "frames/s" in row else "—"
        lines.append([f"`{name}`", duration(seconds(row)), rate])
    return "Drawing and whole frames:\n\n" + table(["Benchmark", "Time", "Frames a second"], lines)


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "--medians":
        for family, args, row in medians(arguments[1]):
            name = label(family, args)
            extra = f"  × {ratio(row['x_reference'])}" if "x_reference" in row else ""
            print(f"    {name:<40} {duration(skin_seconds(row)):>10}{extra}")
        return 0
    if len(arguments) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    directory = arguments[0]
    tables = [("skin", skin_table), ("growing", growing_table), ("dual", dual_table),
              ("threads", thread_table), ("load", load_table), ("drawing", drawing_table)]
    shown = []
    for name, make in tables:
        path = os.path.join(directory, name + ".json")
        if os.path.exists(path):
            shown.append(make(medians(path)))
    print("\n\n".join(shown))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
