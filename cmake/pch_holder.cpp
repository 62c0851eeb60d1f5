// The program that makes the test executables' precompiled header; it runs
// no test of its own.
