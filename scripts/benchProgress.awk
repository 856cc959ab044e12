# Reads a benchmark run's output with Google Benchmark's log at level 2 (--v=2) and prints a
# line as each benchmark's run starts: "  k/total name". Each repetition is a run of its own, so
# that with random interleaving a family's runs show one by one. Nothing else is printed.
# Usage: awk -v total=N -f benchProgress.awk
#
# The library logs "Running NAME for N" before each trial: a run grows N from 1 until the trial
# lasts long enough, and a repetition after the first goes straight to the N found then. So a
# run starts where the name changes, where N is 1, or where N is the last N of the same name.
/^-- LOG\(2\): Running / {
    name = $4
    iterations = $NF
    if (name != last || iterations == 1 || iterations == previous[name]) {
        started++
        printf "  %d/%d %s\n", started, total, name
        fflush()
    }
    last = name
    previous[name] = iterations
}
