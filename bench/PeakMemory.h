#pragma once
// The process's peak resident memory so far, in MB.
#include <sys/resource.h>

inline double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}
