/* Runs a command once and prints "wall_seconds peak_kB processor_seconds".
 *
 *     bench_timer OUTPUT_FILE COMMAND [ARGS...]
 *
 * The benches build it with the system's C compiler. It does what
 * /usr/bin/time does (fork, exec, wait4) with a nanosecond clock read just
 * before the fork and just after the wait: wall time is the command's whole
 * process, its start and exit included, and nothing of the bench's own
 * processes. Processor time (user + system) and peak resident memory are
 * those wait4 reports for the command; this program is small, so the peak
 * is the command's own. The command's standard output and error go to
 * OUTPUT_FILE. The status is the command's (1 when a signal ended it, 127
 * when it could not be started).
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Seconds(struct timeval tv) { return (double)tv.tv_sec + (double)tv.tv_usec / 1e6; }

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: bench_timer OUTPUT_FILE COMMAND [ARGS...]\n");
        return 2;
    }
    int log = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) {
        perror(argv[1]);
        return 2;
    }
    struct timespec started, ended;
    clock_gettime(CLOCK_MONOTONIC, &started);
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 2;
    }
    if (pid == 0) {
        dup2(log, 1);
        dup2(log, 2);
        execvp(argv[2], argv + 2);
        perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) < 0) {
        perror("wait4");
        return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &ended);
    double wall = (double)(ended.tv_sec - started.tv_sec) + (double)(ended.tv_nsec - started.tv_nsec) / 1e9;
    printf("%.6f %ld %.6f\n", wall, usage.ru_maxrss, Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
