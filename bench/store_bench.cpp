// Reading and writing the full real Bonoloto history (9,361 draws), and
// reading made-up histories of 10k, 100k and 1M draws beside a tight parse of
// the same file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/store/data_dir.h"
#include "core/store/history.h"
#include "synthetic_history.h"

namespace {

const std::filesystem::path kHistory = std::filesystem::path(QV_BENCH_FIXTURES) / "bonoloto_history.txt";

std::filesystem::path history_for(int64_t draws) {
    return draws == 0 ? kHistory : qv::bench::synthetic_history_file(static_cast<size_t>(draws));
}

void BM_load_draws(benchmark::State &state) {
    const auto file = history_for(state.range(0));
    size_t n = 0, held = 0;
    for (auto _ : state) {
        auto draws = qv::load_draws(file);
        n = draws.size();
        held = draws.capacity() * sizeof(qv::DrawRecord);
        benchmark::DoNotOptimize(draws);
    }
    state.counters["draws"] = static_cast<double>(n);
    // What the loaded history keeps: one array, no block per draw.
    state.counters["bytes_per_draw"] = n ? static_cast<double>(held) / static_cast<double>(n) : 0.0;
}

// The reference for load_draws: the same compact records from a well-formed
// file, with the least work plain code can do. One read of the whole file,
// room for a record a line, each line scanned once in place (date, six whole
// numbers, white space between), the numbers sorted and checked in a fixed
// array of bytes; then the same stable date order. It does not check UTF-8
// and knows nothing of white space outside ASCII.
struct Cursor {
    const char *p, *end;
    bool at_blank() const { return p < end && (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f'); }
    bool at_digit() const { return p < end && *p >= '0' && *p <= '9'; }
    void skip_blanks() {
        while (at_blank()) ++p;
    }
    // min..max digits; -1 otherwise. `count` says how many.
    int digits(int min, int max, int &count) {
        int v = 0;
        for (count = 0; at_digit(); ++p, ++count) {
            if (count == max) return -1;
            v = v * 10 + (*p - '0');
        }
        return count >= min ? v : -1;
    }
};

bool tight_line(const char *p, const char *end, std::vector<qv::DrawRecord> &out) {
    Cursor c{p, end};
    c.skip_blanks();
    int day_digits, month_digits, year_digits;
    const int day = c.digits(1, 2, day_digits);
    if (day < 0 || c.p == end || *c.p++ != '/') return false;
    const int month = c.digits(1, 2, month_digits);
    if (month < 0 || c.p == end || *c.p++ != '/') return false;
    const int year = c.digits(4, 4, year_digits);
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > days[month - 1] + (month == 2 && leap)) return false;
    qv::DrawNumbers nums;
    for (auto &n : nums) {
        if (!c.at_blank()) return false;
        c.skip_blanks();
        bool negative = false;
        if (c.p < end && (*c.p == '+' || *c.p == '-')) negative = *c.p++ == '-';
        if (!c.at_digit()) return false;
        long v = 0;
        while (c.at_digit()) v = std::min(v * 10 + (*c.p++ - '0'), 1000L);
        if (negative || v < 1 || v > 49) return false;
        n = static_cast<std::uint8_t>(v);
    }
    c.skip_blanks();
    if (c.p != end) return false;
    std::sort(nums.begin(), nums.end());
    for (int i = 1; i < 6; ++i)
        if (nums[i] == nums[i - 1]) return false;
    const auto form = static_cast<std::uint8_t>((day_digits == 2 ? 1 : 0) | (month_digits == 2 ? 2 : 0));
    out.emplace_back(qv::days_from_civil(year, month, day), form, nums);
    return true;
}

std::vector<qv::DrawRecord> tight_parse(const std::filesystem::path &file) {
    std::string bytes;
    if (FILE *f = std::fopen(file.c_str(), "rb")) {
        bytes.resize(std::filesystem::file_size(file));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    std::vector<qv::DrawRecord> draws;
    draws.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    const char *p = bytes.data(), *end = p + bytes.size();
    while (p < end) {
        const char *eol = p;
        while (eol < end && *eol != '\n' && *eol != '\r') ++eol;
        tight_line(p, eol, draws);
        p = eol + (eol + 1 < end && eol[0] == '\r' && eol[1] == '\n' ? 2 : 1);
    }
    auto by_day = [](const qv::DrawRecord &a, const qv::DrawRecord &b) { return a.day() < b.day(); };
    if (!std::is_sorted(draws.begin(), draws.end(), by_day)) std::stable_sort(draws.begin(), draws.end(), by_day);
    return draws;
}

void BM_tight_parse(benchmark::State &state) {
    const auto file = history_for(state.range(0));
    if (tight_parse(file) != qv::load_draws(file)) state.SkipWithError("the tight parse reads other records");
    size_t n = 0;
    for (auto _ : state) {
        auto draws = tight_parse(file);
        n = draws.size();
        benchmark::DoNotOptimize(draws);
    }
    state.counters["draws"] = static_cast<double>(n);
}

// 0: the real history; then the made-up ones.
void history_sizes(benchmark::internal::Benchmark *b) {
    for (int64_t n : {0, 10000, 100000, 1000000}) b->Arg(n);
}
BENCHMARK(BM_load_draws)->Apply(history_sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tight_parse)->Apply(history_sizes)->Unit(benchmark::kMillisecond);

void BM_save_draws(benchmark::State &state) {
    char tmpl[] = "/tmp/quirvell_bench_XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(tmpl);
    qv::set_base_dir(dir);
    qv::ensure_data_files();
    const auto draws = qv::load_draws(kHistory);
    for (auto _ : state) qv::save_draws(qv::BONOLOTO_FILE(), draws);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_save_draws)->Unit(benchmark::kMillisecond);

}  // namespace
