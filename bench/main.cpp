// The main of fh_bench: socket writes to a closed peer and file writes past the
// file-size limit must fail, not end the process; the program logger stays unset
// (logging costs nothing here).
#include "platform/WriteFailureSignals.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    WriteFailureSignals::ignore();

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
