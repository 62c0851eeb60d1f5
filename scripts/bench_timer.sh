# Sourced by the benches: build_timer DIR builds scripts/bench_timer.c into
# DIR and sets $timer to it. Every timed run goes through "$timer" LOG COMMAND...
build_timer() {
    local c_compiler
    c_compiler=$(command -v cc || command -v gcc || true)
    [ -n "$c_compiler" ] || { echo "$(basename "$0"): a C compiler (cc) is needed to build the timer" >&2; exit 2; }
    timer="$1/bench_timer"
    "$c_compiler" -O2 -o "$timer" "$(dirname "${BASH_SOURCE[0]}")/bench_timer.c"
}
