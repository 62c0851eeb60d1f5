# Sourced by the benches: the figures of a row. Run files hold one line a
# run, "wall_seconds peak_kB processor_seconds", as scripts/bench_timer.c
# prints them.

# median: the median of the numbers on standard input (0 for none).
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2];
                                        else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# median_ci: the 95% confidence interval of the median of the numbers on
# standard input, "LOW HIGH" ("- -" under six numbers). Distribution-free:
# the k-th lowest and k-th highest number, k the largest count with at most
# a 2.5% chance that fewer than k of n numbers fall under the median.
median_ci() {
    sort -g | awk '{ v[NR] = $1 } END {
        n = NR; k = 0; p = 0.5 ^ n; cum = p
        for (i = 1; cum <= 0.025 && i <= n; i++) { k = i; p = p * (n - i + 1) / i; cum += p }
        if (k == 0) print "- -"; else print v[k], v[n + 1 - k] }'
}

# builds_differ OURS.runs PEER.runs: the line under a row measured against
# another build: the 95% confidence intervals of the medians of the
# run-by-run ratios (wall and processor time), and whether the difference
# of the builds is larger than the spread of their runs ("SLOWER": either
# interval above 1.0; "faster": both under it).
builds_differ() {
    local wall_ci cpu_ci
    wall_ci=$(paste "$1" "$2" | awk '{ print ($4 > 0 ? $1 / $4 : 0) }' | median_ci)
    cpu_ci=$(paste "$1" "$2" | awk '{ print ($6 > 0 ? $3 / $6 : 0) }' | median_ci)
    echo "$wall_ci $cpu_ci" | awk '{
        if ($1 == "-") { print "    95% interval of the medians: too few runs"; exit }
        v = "no difference measured"
        if ($1 > 1 || $3 > 1) v = "SLOWER"; else if ($2 < 1 && $4 < 1) v = "faster"
        printf "    95%% interval of the median ratio: wall %.2f-%.2f, cpu %.2f-%.2f: %s\n", $1, $2, $3, $4, v }'
}
