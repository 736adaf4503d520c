#!/bin/sh
# Start-up of `kelvara` against a bare Qt window of the same size (1280 × 720),
# alternated in one run on a private Xvfb display: from process start to the
# first mapped window, the peak resident memory at that moment (VmHWM, read
# when the window is mapped), and for kelvara the time until the splash's
# logo is first visible. Prints the medians and the ratios. Run by hand,
# never by ctest:
#
#   bench/startup.sh [runs=15] [build directory=build] [other build directory]
#
# With another build directory, its kelvara is alternated too (before/after).
#
# kelvara is pointed at an unreachable server (127.0.0.1 port 9: the
# connection is refused at once), with a fresh data folder per run (a first
# start, signed out) and the system credential store in use; it runs once
# with a private D-Bus session bus (dbus-run-session) with no desktop
# services behind it, so that the portal and the credential store are asked
# as on a desktop, and once with no session bus at all. One run of each is
# made first and not counted.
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

# One run of `what`: "app" (with the session bus), "nobus" (without one),
# "other" (the other build's kelvara, with the bus) or "bare"; appends
# "<ms> <KiB> [<logo ms>]" to $work/<what>, and what the program said to
# $work/errors when it showed no window.
run_one() {
    case "$1" in
    bare)
        "$probe" "$bare" >>"$work/$1" 2>"$work/said" || cat "$work/said" >>"$work/errors"
        return ;;
    other) exe=$other/kelvara ;;
    *) exe=$program ;;
    esac
    data=$(mktemp -d "$work/data.XXXXXX")
    if [ "$1" = nobus ]; then
        env -u DBUS_SESSION_BUS_ADDRESS VELORANE_DATA_DIR="$data" "$probe" --until-logo "$exe" \
            >>"$work/$1" 2>"$work/said" || cat "$work/said" >>"$work/errors"
    else
        VELORANE_DATA_DIR="$data" "$probe" --until-logo "$exe" >>"$work/$1" 2>"$work/said" ||
            cat "$work/said" >>"$work/errors"
    fi
    rm -rf "$data"
}

kinds="app nobus bare"
[ -n "$other" ] && kinds="$kinds other"
for kind in $kinds; do run_one "$kind"; done
: >"$work/errors"
for kind in $kinds; do : >"$work/$kind"; done
i=0
while [ "$i" -lt "$runs" ]; do
    for kind in $kinds; do run_one "$kind"; done
    i=$((i + 1))
done

median() {  # column $2 of file $1
    sort -n -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
bare_ms=$(median "$work/bare" 1)
bare_kib=$(median "$work/bare" 2)
echo "runs: $(wc -l <"$work/app") kelvara with a session bus, $(wc -l <"$work/nobus") without, $(wc -l <"$work/bare") bare window"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
[ -s "$work/errors" ] && { echo "failures:"; sed 's/^/  /' "$work/errors"; }
printf 'bare Qt window        first map %7.1f ms                   peak RSS %6.1f MiB\n' "$bare_ms" "$(echo "$bare_kib" | awk '{ print $1 / 1024 }')"
for kind in app nobus other; do
    [ -s "$work/$kind" ] || continue
    case "$kind" in
    app) label="kelvara, session bus " ;;
    nobus) label="kelvara, no bus      " ;;
    other) label="other build, bus     " ;;
    esac
    awk -v a="$(median "$work/$kind" 1)" -v b="$bare_ms" -v am="$(median "$work/$kind" 2)" -v bm="$bare_kib" \
        -v logo="$(median "$work/$kind" 3)" -v label="$label" 'BEGIN {
        printf "%s first map %7.1f ms (%.2fx)   peak RSS %6.1f MiB (%.2fx)   logo visible %7.1f ms\n",
            label, a, a / b, am / 1024, am / bm, logo
    }'
done
