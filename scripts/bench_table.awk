# Assembles the summary table of scripts/bench.sh from the result lines the benchmarks printed
# in the same run (any number of log files):
#   RVBENCH <row> <Rayvault min s> <Rayvault median s> <other min s> <other median s>
#   RVINFO <key> <text>
# Each table row compares Rayvault with the alternative a user has (for the speed-ups: the same
# call on one thread) as other time / Rayvault time, so that above 1 Rayvault is faster.
#   awk -v nproc=P -v threads=T -v full=1 -v elapsed=S -v built=B -f scripts/bench_table.awk LOG...
# full=1 lists every row, "not measured" where a line is missing; otherwise only the rows the
# run has. A row whose line appears more than once takes the last one.

function def(id, what, kind, x) {
    n_rows++
    row_id[n_rows] = id
    row_what[n_rows] = what
    row_kind[n_rows] = kind  # faster: at least x times faster; within: at most x times slower
    row_x[n_rows] = x
}

function ms(s, v) {
    v = s * 1e3
    if (v < 10) return sprintf("%.3f", v)
    if (v < 100) return sprintf("%.2f", v)
    if (v < 1000) return sprintf("%.1f", v)
    return sprintf("%.0f", v)
}

function rule(width, i, r) {
    r = ""
    for (i = 0; i < width; i++) r = r "-"
    print r
}

/^RVBENCH / && NF >= 6 {
    rv_min[$2] = $3
    rv_med[$2] = $4
    alt_min[$2] = $5
    alt_med[$2] = $6
    seen[$2] = 1
}

/^RVINFO / && NF >= 3 {
    key = $2
    sub(/^RVINFO [^ ]+ /, "")
    info[key] = $0
}

END {
    T = ("kernel_threads" in info) ? info["kernel_threads"] : threads
    P = nproc + 0

    for (i = 0; i < 3; i++) {
        N = 1024 * 2 ^ i
        def("forvard_octave_" N, "RVForvard from Octave, N=" N ", " T " thr; Octave fft2 + cached H",
            "faster", 1.5)
    }
    for (i = 0; i < 2; i++) {
        N = 1024 * 2 ^ i
        def("forvard_kernel_" N "_1", "RVForvard kernel, N=" N ", 1 thr; FFTW_MEASURE C, 1 thr",
            "within", 1.5)
        def("forvard_kernel_" N "_all", "RVForvard kernel, N=" N ", " T " thr; FFTW_MEASURE C, " \
            T " thr", "within", 1.5)
    }
    split("256 512 1024 2048 4096 1021 2049", sizes, " ")
    for (layout = 1; layout <= 2; layout++)
        for (i = 1; i <= 7; i++) {
            N = sizes[i]
            id = (layout == 1 ? "fftn_separate_" : "fftn_block_") N
            what = "fftn N=" N ", 1 thr, " (layout == 1 ? "separate re/im" : "re/im in one block") \
                "; FFTW_MEASURE"
            # The target is set for the engine's own layout of a pair of work arrays (one block
            # from work_pair); two separate power-of-two allocations show the cache aliasing
            # that this layout avoids, for comparison only.
            def(id, what, layout == 1 ? "info" : "within", N == 1021 || N == 2049 ? 3 : 1.25)
        }
    for (i = 0; i < 3; i++) {
        N = 512 * 2 ^ i
        def("fresnel_octave_" N, "RVFresnel, N=" N ", " T " thr; Octave FFT convolution", "faster",
            3)
    }
    for (i = 0; i < 3; i++) {
        N = 256 * 2 ^ i
        def("steps_octave_" N, "RVSteps, N=" N ", 20 steps, " T " thr; Octave vectorised ADI",
            "faster", 6)
    }
    def("forward_octave_512", "RVForward, N=N'=512, " T " thr; Fresnel factors + 2 BLAS products",
        "faster", 1.5)
    split("forvard RVForvard 2048 fresnel RVFresnel 2048 steps RVSteps 512", cmd, " ")
    for (c = 1; c <= 9; c += 3)
        for (t = 2; t <= 8; t *= 2) {
            what = cmd[c + 1] ", N=" cmd[c + 2] ", " t " thr; the same on 1 thr"
            if (P > 0 && t > P) what = what " (only " P " cores)"
            def("speedup_" cmd[c] "_" t, what, "speedup", 0)
        }
    def("circ_aperture_2048", "RVCircAperture from Octave, N=2048; F .* M", "within", 1.5)

    print ""
    print "==== Performance targets, measured in this run"
    line = "nproc " nproc "; threads used by Rayvault: " T
    if (ENVIRON["RAYVAULT_THREADS"] != "") line = line " (RAYVAULT_THREADS=" ENVIRON["RAYVAULT_THREADS"] ")"
    if ("octave_fftw_threads" in info) line = line "; Octave's FFTW threads: " info["octave_fftw_threads"]
    print line
    if ("octave_blas" in info) print "Octave's BLAS: " info["octave_blas"]
    if (elapsed != "")
        printf "run time: %d min %d s, of which %d s set-up and build\n", int(elapsed / 60),
            elapsed % 60, built
    print "times in ms, min and median of repetitions alternating with the other side;"
    print "ratio = other time / Rayvault time (above 1: Rayvault faster), of the minima and of the"
    print "medians; a target is met when the ratio of the minima reaches it"
    # the rows to print, then the width of the first column
    n_out = 0
    width = length("Rayvault; other")
    for (r = 1; r <= n_rows; r++) {
        id = row_id[r]
        kind = row_kind[r]
        x = row_x[r]
        if (kind == "faster") target = sprintf("%gx faster", x)
        else if (kind == "within") target = sprintf("within %gx", x)
        else target = "-"
        if (id in seen) {
            a = rv_min[id] + 0
            b = alt_min[id] + 0
            am = rv_med[id] + 0
            bm = alt_med[id] + 0
            ratio = a > 0 ? b / a : 0
            ratio_med = am > 0 ? bm / am : 0
            if (kind == "faster") met = ratio >= x ? "met" : "not met"
            else if (kind == "within") met = ratio * x >= 1 ? "met" : "not met"
            else met = "-"
            cells = sprintf("%9s %9s %9s %9s %6.2f %6.2f  %-13s %s", ms(a), ms(am), ms(b), ms(bm),
                            ratio, ratio_med, target, met)
        } else if (full == 1) {
            cells = sprintf("%-53s %s", "not measured", target)
        } else {
            continue
        }
        n_out++
        out_what[n_out] = row_what[r]
        out_cells[n_out] = cells
        if (length(row_what[r]) > width) width = length(row_what[r])
    }
    if (n_out == 0) {
        print "(no row of the table in the benchmarks that ran)"
        exit
    }
    rule(width + 74)
    printf "%-" width "s %9s %9s %9s %9s %6s %6s  %-13s %s\n", "Rayvault; other", "RV min",
        "RV med", "oth min", "oth med", "ratio", "(med)", "target", "met"
    rule(width + 74)
    for (r = 1; r <= n_out; r++) printf "%-" width "s %s\n", out_what[r], out_cells[r]
    rule(width + 74)
}
