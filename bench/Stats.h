#pragma once
#include <cstddef>
#include <vector>

// Median, smallest and largest of a set of samples. An empty set gives all
// zeros and count 0. The median of an even count is the mean of the two
// middle values.
struct Summary {
    double median = 0.0;
    double min = 0.0;
    double max = 0.0;
    double mean = 0.0;
    std::size_t count = 0;
};

Summary summarize(std::vector<double> samples);
