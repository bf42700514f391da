#include "core/analysis/analysis_charts.h"

#include <algorithm>
#include <array>
#include <boost/math/distributions/chi_squared.hpp>

#include "core/common/error.h"
#include "core/common/rounding.h"
#include "core/common/tr.h"

namespace qv {

namespace {

constexpr const char *EXPECTED_COLOR = "chart_expected";

std::array<long long, MAX_NUMBER + 1> history_counts(const std::vector<DrawRecord> &draws) {
    if (draws.empty()) throw AppError(tr_("No hi ha sorteigs guardats."));
    std::array<long long, MAX_NUMBER + 1> counts{};
    for (const DrawRecord &d : draws)
        for (int n : d.numbers())
            if (n >= MIN_NUMBER && n <= MAX_NUMBER) ++counts[static_cast<size_t>(n)];
    return counts;
}

// The count that chance would give each number over `draws` draws.
ChartLine chance_line(long long draws) {
    const double expected = 6.0 * static_cast<double>(draws) / MAX_NUMBER;
    // TRANSLATORS: {count} is how many times each number would come out by chance, such as "12.24".
    return {tr_f("Esperat per atzar: {count}", {{"count", format_fixed(expected, 2)}}), expected, EXPECTED_COLOR};
}

bool contains(const std::vector<int> &v, int n) { return std::find(v.begin(), v.end(), n) != v.end(); }

ChartPoint count_point(int n, long long value, const std::string &category) {
    return {std::to_string(n), static_cast<double>(value), std::to_string(value), category};
}

}  // namespace

ChartData window_frequency_chart(const AnalysisResult &result) {
    // A point's category is the name of its series, so both take one text.
    const std::string hot = tr_("Calents");
    const std::string cold = tr_("Freds");
    const std::string other = tr_("Altres sortits");
    const std::string none = tr_("No sortits");
    ChartData c;
    c.title = tr_f("Aparicions als últims {count} sorteigs", {{"count", result.draw_count}});
    c.x_title = tr_("Número");
    c.y_title = tr_("Aparicions");
    c.series = {{hot, "chart_hot"}, {cold, "chart_cold"}, {other, "chart_other"}, {none, "chart_none"}};
    for (int n = MIN_NUMBER; n <= MAX_NUMBER; ++n) {
        const auto it = result.frequencies.find(n);
        const long long count = it == result.frequencies.end() ? 0 : it->second;
        // A window of one draw makes every drawn number both hot and cold: hot wins.
        const std::string &category = contains(result.hot_numbers, n)    ? hot
                                      : contains(result.cold_numbers, n) ? cold
                                      : count > 0                        ? other
                                                                         : none;
        c.points.push_back(count_point(n, count, category));
    }
    c.reference = chance_line(result.draw_count);
    return c;
}

ChartData draws_since_chart(const AnalysisResult &result) {
    const std::string overdue = tr_("Endarrerits");
    const std::string other = tr_("Altres");
    ChartData c;
    c.title = tr_("Sorteigs des de l'última aparició");
    c.x_title = tr_("Número");
    c.y_title = tr_("Sorteigs");
    c.series = {{overdue, "chart_overdue"}, {other, "chart_plain"}};
    for (int n = MIN_NUMBER; n <= MAX_NUMBER; ++n) {
        const auto it = result.draws_since_seen.find(n);
        const long long since = it == result.draws_since_seen.end() ? 0 : it->second;
        c.points.push_back(count_point(n, since, contains(result.overdue_numbers, n) ? overdue : other));
    }
    return c;
}

ChartData history_frequency_chart(const std::vector<DrawRecord> &draws) {
    const auto counts = history_counts(draws);
    const std::string seen = tr_("Aparicions");
    ChartData c;
    c.title = tr_("Freqüència de cada número a tot l'historial");
    c.x_title = tr_("Número");
    c.y_title = seen;
    c.series = {{seen, "chart_plain"}};
    for (int n = MIN_NUMBER; n <= MAX_NUMBER; ++n)
        c.points.push_back(count_point(n, counts[static_cast<size_t>(n)], seen));
    c.reference = chance_line(static_cast<long long>(draws.size()));
    return c;
}

UniformityTest uniformity_test(const std::vector<DrawRecord> &draws) {
    const auto counts = history_counts(draws);
    const double expected = 6.0 * static_cast<double>(draws.size()) / MAX_NUMBER;
    double t = 0;
    for (int n = MIN_NUMBER; n <= MAX_NUMBER; ++n) {
        const double d = static_cast<double>(counts[static_cast<size_t>(n)]) - expected;
        t += d * d / expected;
    }
    UniformityTest test;
    test.statistic = t * 48.0 / 43.0;
    const boost::math::chi_squared_distribution<double> chi2(test.degrees);
    test.p_value = boost::math::cdf(boost::math::complement(chi2, test.statistic));
    return test;
}

std::string uniformity_line(const UniformityTest &test) {
    const std::string verdict = test.p_value >= 0.05
                                    ? tr_("Les freqüències són compatibles amb l'atzar.")
                                    : tr_("Desviació significativa al 5 %: passa per atzar una vegada de cada vint.");
    // TRANSLATORS: {statistic} and {p} are decimal numbers; {verdict} is the sentence that reads them.
    return tr_f("Prova d'uniformitat: χ² = {statistic}, {degrees} graus de llibertat, p = {p}. {verdict}",
                {{"statistic", format_fixed(test.statistic, 2)},
                 {"degrees", test.degrees},
                 {"p", format_fixed(test.p_value, 3)},
                 {"verdict", verdict}});
}

}  // namespace qv
