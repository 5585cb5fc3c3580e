#pragma once

#include <cstdio>
#include <cstdlib>

// A rule every input must keep; names the broken rule, so that a finding reads at once.
#define CHECK(rule)                                                          \
    do {                                                                     \
        if (!(rule)) {                                                       \
            std::fprintf(stderr, "broken: %s (line %d)\n", #rule, __LINE__); \
            std::abort();                                                    \
        }                                                                    \
    } while (false)
