/*
 * Formats one prefixed line per call; numbers keep nine significant digits, so 1234567891 prints
 * as 1.23456789e+09.
 */
#include "bench/Report.h"

#include <cstdio>

void report(const std::string& key, double value)
{
    std::printf("%s%s %.9g\n", ReportPrefix, key.c_str(), value);
}

void reportText(const std::string& key, const std::string& text)
{
    std::printf("%s%s %s\n", ReportPrefix, key.c_str(), text.c_str());
}
