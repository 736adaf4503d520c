#!/bin/sh
# Start-up of `kelvara` against a bare Qt window of the same size (1280 × 720),
# alternated in one run on a private Xvfb display: from process start to the
# first mapped window, and the peak resident memory at that moment (VmHWM,
# read when the window is mapped). Prints the medians and the ratios. Run by
# hand, never by ctest:
#
#   bench/startup.sh [runs=15] [build directory=build] [other build directory]
#
# With another build directory, its kelvara is alternated too (before/after).
#
# kelvara is pointed at an unreachable server (127.0.0.1 port 9: the
# connection is refused at once), with a fresh data folder per run (a first
# start, signed out), the system credential store in use and a private D-Bus
# session bus (dbus-run-session) with no desktop services behind it, so that
# the portal and the credential store are asked as on a desktop. One run of
# each is made first and not counted.
#
# Measured on the development machine (8 cores, shared with other builds
# running at a load of about 12, so every figure is inflated), 11 runs each,
# alternated in one run:
#   bare Qt window                           170 ms   22.4 MiB
#   kelvara, all start-up before the frame   469 ms   40.9 MiB   2.75x  1.82x
#   kelvara, network, D-Bus and credential
#   store deferred past the first frame      485 ms   38.1 MiB   2.85x  1.70x
# The deferral saves memory at the first frame but no measurable time: most
# of the gap lies before the application library's start-up runs (the host
# program, Qt's platform plug-in and the libraries the application library
# loads: Network, D-Bus, the keychain, SQLite, ICU).
set -eu

runs=${1:-15}
build=$(cd "${2:-build}" && pwd)
other=${3:+$(cd "$3" && pwd)}
probe="$build/bench/startup_probe"
bare="$build/bench/bare_window"
program="$build/kelvara"
for f in "$probe" "$bare" "$program"; do
    [ -x "$f" ] || { echo "missing $f (build first: cmake --build $build)" >&2; exit 2; }
done

if [ -z "${VELORANE_STARTUP_INNER:-}" ]; then
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }
    work=$(mktemp -d)
    trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
    # Xvfb picks a free display and writes its number to the pipe.
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    display=$(head -n1 "$work/display")
    export DISPLAY=":$display" VELORANE_STARTUP_INNER=1 VELORANE_STARTUP_WORK="$work"
    if command -v dbus-run-session >/dev/null; then
        dbus-run-session -- "$0" "$runs" "$build" $other 2>&1 | grep -v 'Failed to set fd limit' || true
    else
        "$0" "$runs" "$build" $other
    fi
    exit
fi

work=$VELORANE_STARTUP_WORK
export QT_QPA_PLATFORM=xcb
export VELORANE_API_BASE_URL=http://127.0.0.1:9/api/app/v1
unset VELORANE_NO_KEYCHAIN VELORANE_TEST_RUN 2>/dev/null || true

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# One run of `what` ("app" or "bare"); appends "<ms> <KiB>" to $work/<what>,
# and what the program said to $work/errors when it showed no window.
run_one() {
    if [ "$1" = app ] || [ "$1" = other ]; then
        exe=$program
        [ "$1" = other ] && exe=$other/kelvara
        data=$(mktemp -d "$work/data.XXXXXX")
        VELORANE_DATA_DIR="$data" "$probe" "$exe" >>"$work/$1" 2>"$work/said" || cat "$work/said" >>"$work/errors"
        rm -rf "$data"
    else
        "$probe" "$bare" >>"$work/$1" 2>"$work/said" || cat "$work/said" >>"$work/errors"
    fi
}

run_one app
run_one bare
: >"$work/errors"
: >"$work/app"
: >"$work/bare"
: >"$work/other"
i=0
while [ "$i" -lt "$runs" ]; do
    run_one app
    run_one bare
    [ -n "$other" ] && run_one other
    i=$((i + 1))
done

median() {  # column $2 of file $1
    sort -n -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
app_ms=$(median "$work/app" 1)
bare_ms=$(median "$work/bare" 1)
app_kib=$(median "$work/app" 2)
bare_kib=$(median "$work/bare" 2)
echo "runs: $(wc -l <"$work/app") kelvara, $(wc -l <"$work/bare") bare window"
[ -s "$work/errors" ] && { echo "failures:"; sed 's/^/  /' "$work/errors"; }
awk -v a="$app_ms" -v b="$bare_ms" -v am="$app_kib" -v bm="$bare_kib" 'BEGIN {
    printf "first mapped window  kelvara %7.1f ms   bare %7.1f ms   ratio %.2fx\n", a, b, a / b
    printf "peak RSS at the map  kelvara %7.1f MiB  bare %7.1f MiB  ratio %.2fx\n", am / 1024, bm / 1024, am / bm
}'
if [ -n "$other" ]; then
    awk -v a="$(median "$work/other" 1)" -v b="$bare_ms" -v am="$(median "$work/other" 2)" -v bm="$bare_kib" 'BEGIN {
        printf "%s: first mapped window %.1f ms (%.2fx), peak RSS %.1f MiB (%.2fx)\n", "'"$other"'", a, a / b, am / 1024, am / bm
    }'
fi
