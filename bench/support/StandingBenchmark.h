#pragma once

namespace velt::bench
{
/** Runs the standing benchmark's scenarios and prints one line per case; the
    command-line options are velt-bench's (see bench/README.md). Returns the exit code. */
int runStandingBenchmark (int argc, char** argv);
}
