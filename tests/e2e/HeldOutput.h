// A save held half-way: an output path that is a named pipe, read slowly.
#pragma once

#include <functional>
#include <string>

// Makes a named pipe at path and runs `run` on a thread of its own while
// this thread reads what is written into the pipe (a save writes a device or
// pipe in place). Once the first 64 kB are read, with the writer waiting on
// the full pipe in the middle of its save, `change` runs; then everything
// else written is read and thrown away, also by writers that open the pipe
// again, until `run` returns. What run returns; the pipe is removed.
// `change` runs once, at the end at the latest.
int RunWhileAnOutputIsHeld(const std::string& path, const std::function<int()>& run,
                           const std::function<void()>& change);
