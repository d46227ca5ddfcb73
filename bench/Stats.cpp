/*
 * Sorts its own copy of the samples, so the caller's order stays as it was.
 */
#include "bench/Stats.h"

#include <algorithm>
#include <numeric>

Summary summarize(std::vector<double> samples)
{
    Summary s;
    s.count = samples.size();
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    const std::size_t half = samples.size() / 2;
    // With 4 samples half is 2 and indices 1 and 2 are averaged.
    s.median = samples.size() % 2 == 1 ? samples[half] : 0.5 * (samples[half - 1] + samples[half]);
    s.min = samples.front();
    s.max = samples.back();
    s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    return s;
}
