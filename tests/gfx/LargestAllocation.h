#pragma once
#include <cstddef>

// While one of these is alive, every global operator new request is measured;
// bytes() is the largest single request seen. The executable that links
// LargestAllocation.cpp replaces the global operator new and delete.
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    std::size_t bytes() const;
};
