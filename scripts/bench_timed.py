#!/usr/bin/env python3
"""Runs a command once under /usr/bin/time and prints
"wall_seconds peak_kB processor_seconds".

    bench_timed.py OUTPUT_FILE COMMAND [ARGS...]

Peak resident memory is /usr/bin/time's figure. Wall and processor time
(user plus system) are read to the microsecond from the usage wait4 reports
for /usr/bin/time and the command it runs (/usr/bin/time prints hundredths
only); they include /usr/bin/time's own start, a fraction of a millisecond,
as every side of a comparison does. The command's standard output and error
go to OUTPUT_FILE. The status is the command's (1 when a signal ended it).
"""
import os
import sys
import tempfile
import time


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    output, command = sys.argv[1], sys.argv[2:]
    with tempfile.NamedTemporaryFile("r", suffix=".time") as memory, open(output, "wb") as log:
        started = time.perf_counter()
        pid = os.fork()
        if pid == 0:
            try:
                os.dup2(log.fileno(), 1)
                os.dup2(log.fileno(), 2)
                os.execv("/usr/bin/time", ["/usr/bin/time", "-f", "%M", "-o", memory.name] + command)
            finally:
                os._exit(127)
        _, status, usage = os.wait4(pid, 0)
        ended = time.perf_counter()
        lines = memory.read().split()
        peak = lines[-1] if lines else "0"
    print(f"{ended - started:.6f} {peak} {usage.ru_utime + usage.ru_stime:.6f}")
    return os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 1


if __name__ == "__main__":
    sys.exit(main())
