#pragma once

#include <benchmark/benchmark.h>
#include <functional>

// Google Benchmark's run, once the program's Qt application exists. prepare builds what the
// cases share (a generated book) before any case is timed, and may print what it built.
inline int runBenchmarks(int& argc, char** argv, const std::function<void()>& prepare = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
