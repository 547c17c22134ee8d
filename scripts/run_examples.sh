#!/usr/bin/env bash
# Runs the gallery of experiments in examples/ (all but the quick start), each in its own
# octave-cli with the plug-ins of a build on the path, writing their pictures into one folder.
# Among them fox_li (a resonator's lowest mode by Fox-Li iteration) and parallel_sweep (a
# through-focus scan on all cores with the parallel package). The plots are drawn headless
# with Octave's gnuplot toolkit (Debian packages gnuplot-nox and fonts-freefont-otf) and the
# sweep needs octave-parallel; scripts/setup.sh installs all three.
#
#   scripts/run_examples.sh [build-dir] [output-dir]
#
# build-dir defaults to build/ in the source tree, output-dir to <build-dir>/gallery. Prints
# what each experiment checks and the list of pictures; exits non-zero if any experiment
# fails (a physics number out of tolerance, or an error). With RV_SAMPLING_WARNINGS=error in
# the environment a sampling warning of a propagator (identifier rayvault:sampling) is an
# error too: every experiment of the gallery is sampled well enough to run without one.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/gallery}"

if [ ! -d "$build/mex" ]; then
    echo "run_examples: no plug-ins in $build/mex (build first: scripts/build.sh)" >&2
    exit 2
fi
mkdir -p "$out" || exit 2
build="$(cd "$build" && pwd)"
out="$(cd "$out" && pwd)"

# Octave string literals: a single quote is written twice.
quote() { printf "%s" "$1" | sed "s/'/''/g"; }

# No window system: the plots go to files through gnuplot even where a display is set.
octave=(octave-cli --no-gui --no-window-system --norc --quiet)
runner=()
if command -v timeout > /dev/null 2>&1; then
    runner=(timeout 600)
fi

failed=()
count=0
for script in "$root"/examples/*.m; do
    name="$(basename "$script" .m)"
    [ "$name" = quickstart ] && continue
    count=$((count + 1))
    echo "== $name"
    log="$out/$name.log"
    start=$(date +%s)
    code="addpath('$(quote "$build/mex")'); outdir = '$(quote "$out")';"
    if [ "${RV_SAMPLING_WARNINGS:-}" = error ]; then
        code="$code warning('error', 'rayvault:sampling');"
    fi
    code="$code run('$(quote "$script")');"
    (cd "$out" && "${runner[@]}" "${octave[@]}" --eval "$code") > "$log" 2>&1
    status=$?
    # Octave 7 reports a harmless exception while it unloads plug-ins at exit.
    grep -v "ignoring const execution_exception& while preparing to exit" "$log"
    if [ $status -ne 0 ]; then
        echo "FAILED: $name (exit status $status, $(($(date +%s) - start)) s)"
        failed+=("$name")
    else
        echo "ok: $name ($(($(date +%s) - start)) s)"
    fi
done

echo
echo "Pictures in $out:"
ls -1 "$out"/*.png 2> /dev/null | sed 's/^/  /'

if [ ${#failed[@]} -ne 0 ]; then
    echo "${#failed[@]} of $count experiments failed: ${failed[*]}" >&2
    exit 1
fi
echo "All $count experiments passed."
