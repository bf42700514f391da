#include "core/analysis/stats_text.h"

#include <algorithm>
#include <array>

#include "core/analysis/analysis.h"
#include "core/common/rounding.h"
#include "core/common/tr.h"

namespace qv {

namespace {

std::string numbers_or_none(const std::vector<int> &numbers) {
    return numbers.empty() ? tr_("Cap") : format_numbers(numbers);
}

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

std::string build_stats_text(const std::vector<DrawRecord> &draws, const std::string &game) {
    const AnalysisResult recent =
        calculate_analysis(draws, game, std::min<long long>(STATS_RECENT_WINDOW, static_cast<long long>(draws.size())));

    std::array<long long, MAX_NUMBER + 1> freq{};
    std::vector<int> first_counted;  // numbers in the order they first came out
    long long total = 0;
    for (const DrawRecord &d : draws) {
        for (int n : d.numbers()) {
            if (n < MIN_NUMBER || n > MAX_NUMBER) continue;
            if (freq[static_cast<size_t>(n)]++ == 0) first_counted.push_back(n);
            total += n;
        }
    }
    auto count_of = [&](int n) { return freq[static_cast<size_t>(n)]; };

    std::vector<int> most = first_counted;
    std::stable_sort(most.begin(), most.end(), [&](int a, int b) { return count_of(a) > count_of(b); });
    if (most.size() > 12) most.resize(12);

    std::vector<int> least = first_counted;
    std::sort(least.begin(), least.end(),
              [&](int a, int b) { return count_of(a) != count_of(b) ? count_of(a) < count_of(b) : a < b; });
    if (least.size() > 12) least.resize(12);

    std::vector<int> never;
    for (int n = MIN_NUMBER; n <= MAX_NUMBER; ++n)
        if (count_of(n) == 0) never.push_back(n);

    const double mean = static_cast<double>(total) / static_cast<double>(draws.size());

    std::string out;
    auto line = [&](const std::string &s) { out += s + "\n"; };
    // TRANSLATORS: {count} is how many draws a number came out in.
    const std::string times = tr_("{count} vegades");
    auto freq_line = [&](int n) {
        line("  " + two_digits(n) + " -> " + format_named(times, {{"count", count_of(n)}}));
    };

    line(tr_f("JOC: {game}", {{"game", game}}));
    line(tr_f("TOTAL DE SORTEIGS: {count}", {{"count", draws.size()}}));
    // TRANSLATORS: the spaces before {numbers} line them up with the next line's.
    line(tr_f("PRIMER SORTEIG GUARDAT: {date}   {numbers}",
              {{"date", draws.front().date()}, {"numbers", format_numbers(draws.front().numbers())}}));
    line(tr_f("ÚLTIM SORTEIG GUARDAT:  {date}   {numbers}",
              {{"date", draws.back().date()}, {"numbers", format_numbers(draws.back().numbers())}}));
    line(tr_f("SUMA MITJANA DELS 6 NÚMEROS: {mean}", {{"mean", format_fixed(mean, 2)}}));
    line("");
    line(tr_("12 MÉS FREQÜENTS EN TOT L'HISTORIAL:"));
    for (int n : most) freq_line(n);
    line("");
    line(tr_("12 MENYS FREQÜENTS EN TOT L'HISTORIAL:"));
    for (int n : least) freq_line(n);
    line("");
    line(tr_("NÚMEROS MAI SORTITS EN ELS REGISTRES GUARDATS:"));
    line("  " + numbers_or_none(never));
    line("");
    line(tr_f("ANÀLISI RECENT (finestra fins a {count} sorteigs):", {{"count", STATS_RECENT_WINDOW}}));
    // TRANSLATORS: the spaces after each colon line the lists up one under another.
    line("  " + tr_f("Sortits:   {numbers}", {{"numbers", numbers_or_none(recent.sortits)}}));
    line("  " + tr_f("Repetits:  {numbers}", {{"numbers", numbers_or_none(recent.repetits)}}));
    // TRANSLATORS: no space before {none}, the word for an empty list ("Cap").
    line("  " + (recent.no_sortits.empty()
                     ? tr_f("No sortits:{none}", {{"none", tr_("Cap")}})
                     : tr_f("No sortits: {numbers}", {{"numbers", format_numbers(recent.no_sortits)}})));
    line("  " + tr_f("Calents:   {numbers}", {{"numbers", numbers_or_none(recent.hot_numbers)}}));
    line("  " + tr_f("Freds:     {numbers}", {{"numbers", numbers_or_none(recent.cold_numbers)}}));
    line("  " + tr_f("Vençuts:   {numbers}", {{"numbers", numbers_or_none(recent.overdue_numbers)}}));
    return out;
}

}  // namespace qv
