# Sourced by the benches: build_timer DIR builds scripts/bench_timer.c into
# DIR and sets $timer to it. Every timed run goes through timer_run LOG COMMAND...
build_timer() {
    local c_compiler
    c_compiler=$(command -v cc || command -v gcc || true)
    [ -n "$c_compiler" ] || { echo "$(basename "$0"): a C compiler (cc) is needed to build the timer" >&2; exit 2; }
    timer="$1/bench_timer"
    "$c_compiler" -O2 -o "$timer" "$(dirname "${BASH_SOURCE[0]}")/bench_timer.c"
}

# build_libraries PROGRAM: the library folder a build's pdfhost runs with,
# its own (empty for any other program). A build copied elsewhere, an
# earlier commit's for BENCH_PEER_BUILD say, still names the folder it was
# built in, and would load that build's libraries instead of its own.
build_libraries() {
    [ "$(basename "$1")" = pdfhost ] || return 0
    (cd "$(dirname "$1")" && pwd)
}

# build_run COMMAND...: runs COMMAND, a pdfhost with its own build's libraries.
build_run() {
    LD_LIBRARY_PATH=$(build_libraries "$1") "$@"
}

# timer_run LOG COMMAND...: runs COMMAND once under the timer, a pdfhost
# with its own build's libraries; prints the timer's figures.
timer_run() {
    LD_LIBRARY_PATH=$(build_libraries "$2") "$timer" "$@"
}
