#pragma once
// Long made-up histories for the benchmarks that must show how a cost grows
// with the number of draws: one draw a day from 1 January 1000, six distinct
// numbers from a fixed-seed generator, so every run sees the same draws.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/store/history.h"

namespace qv::bench {

inline std::vector<DrawRecord> synthetic_draws(size_t count) {
    static const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<DrawRecord> draws;
    draws.reserve(count);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {  // splitmix64
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    int day = 1, month = 1, year = 1000;
    char date[40];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(date, sizeof date, "%02d/%02d/%04d", day, month, year);
        uint64_t mask = 0;
        while (__builtin_popcountll(mask) < DRAW_SIZE) mask |= uint64_t{1} << (1 + next() % MAX_NUMBER);
        std::vector<int> numbers;
        for (int n = MIN_NUMBER; n <= MAX_NUMBER; ++n)
            if (mask >> n & 1) numbers.push_back(n);
        draws.emplace_back(date, numbers);
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        if (++day > month_days[month - 1] + (month == 2 && leap ? 1 : 0)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return draws;
}

// The same draws as a history file in the temporary directory, written once
// per size and removed when the program ends.
inline std::filesystem::path synthetic_history_file(size_t count) {
    struct Files {
        std::map<size_t, std::filesystem::path> paths;
        ~Files() {
            std::error_code ec;
            for (const auto &[n, p] : paths) std::filesystem::remove(p, ec);
        }
    };
    static Files files;
    auto it = files.paths.find(count);
    if (it != files.paths.end()) return it->second;
    const auto path = std::filesystem::temp_directory_path() /
                      ("quirvell_bench_" + std::to_string(::getpid()) + "_" + std::to_string(count) + ".txt");
    std::ofstream(path, std::ios::binary) << draws_text(synthetic_draws(count));
    files.paths.emplace(count, path);
    return path;
}

}  // namespace qv::bench
