#include "core/generation/backtest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/common/error.h"
#include "core/common/text.h"
#include "core/common/tr.h"
#include "core/generation/generator_run.h"

namespace qv {

namespace {

constexpr std::int64_t ALL_DRAWS = 13983816;  // C(49, 6)

std::int64_t choose(int n, int k) {
    if (k < 0 || n < 0 || k > n) return 0;
    k = std::min(k, n - k);
    std::int64_t r = 1;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;  // exact at every step
    return r;
}

std::string fmt(const char *format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string fmt_int(const char *format, long long v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

}  // namespace

std::optional<BacktestWindow> run_backtest_window(const std::vector<DrawRecord> &draws, long long w) {
    const std::size_t h_count = draws.size();
    if (w < 0 || static_cast<unsigned long long>(w) >= h_count) return std::nullopt;
    const std::size_t window = static_cast<std::size_t>(w);
    BacktestWindow r;
    r.window = w;
    r.cases = h_count - window;

    // How often each number occurs in the current window of draws i-W .. i-1.
    std::array<int, MAX_NUMBER + 1> seen{};
    for (std::size_t j = 0; j < window; ++j)
        for (int x : draws[j].numbers())
            if (x >= MIN_NUMBER && x <= MAX_NUMBER) ++seen[x];

    // The chance of a box depends on its size only.
    std::array<double, MAX_NUMBER + 1> p3{}, p4{};
    for (int k = 0; k <= MAX_NUMBER; ++k) {
        p3[k] = _hypergeom_at_least(k, 3);
        p4[k] = _hypergeom_at_least(k, 4);
    }

    // A case per draw and only the last few examples shown: the cases build
    // nothing, and the examples are kept as draw, hits and box until the end.
    struct Found {
        std::size_t draw = 0;
        int hits = 0;
        std::array<int, DRAW_SIZE> numbers{};
        int box_size = 0;
    };
    std::array<Found, BacktestWindow::SHOWN_EXAMPLES> last{};
    std::size_t found = 0;
    for (std::size_t i = window; i < h_count; ++i) {
        int box_size = 0;
        for (int x = MIN_NUMBER; x <= MAX_NUMBER; ++x)
            if (!seen[x]) ++box_size;
        std::array<int, DRAW_SIZE> hits{};
        int h = 0;
        for (int x : draws[i].numbers())  // ascending, so the hits are too
            if (x >= MIN_NUMBER && x <= MAX_NUMBER && !seen[x]) hits[h++] = x;
        ++r.distribution[h];
        r.sum_hits += h;
        r.sum_box += box_size;
        r.sum_expected += 6.0 * box_size / 49.0;
        r.sum_p3 += p3[box_size];
        r.sum_p4 += p4[box_size];
        if (h >= 4) last[found++ % last.size()] = {i, h, hits, box_size};
        // Slide the window: draw i enters, draw i-W leaves.
        for (int x : draws[i].numbers())
            if (x >= MIN_NUMBER && x <= MAX_NUMBER) ++seen[x];
        for (int x : draws[i - window].numbers())
            if (x >= MIN_NUMBER && x <= MAX_NUMBER) --seen[x];
    }
    for (std::size_t k = found > last.size() ? found - last.size() : 0; k < found; ++k) {
        const Found &f = last[k % last.size()];
        r.examples.push_back({draws[f.draw].date(), f.hits,
                              std::vector<int>(f.numbers.begin(), f.numbers.begin() + f.hits), f.box_size});
    }
    return r;
}

namespace {

void add_window_section(std::vector<std::string> &lines, const NamedBacktestWindow &named,
                        const std::optional<BacktestWindow> &run) {
    if (!run) {
        lines.push_back(
            tr_f("FINESTRA {window}: no hi ha prou sorteigs per comprovar-la.", {{"window", named.digits}}));
        lines.push_back("");
        return;
    }
    const std::size_t n = run->cases;
    const auto &distribution = run->distribution;
    const auto &examples = run->examples;
    const long long sum_box = run->sum_box;
    const double sum_p3 = run->sum_p3, sum_p4 = run->sum_p4;

    const double cases = static_cast<double>(n);
    const double avg_box = static_cast<double>(sum_box) / cases;
    const double avg_hits = run->average_hits();
    const double expected_hits = run->expected_hits();
    const double delta = avg_hits - expected_hits;
    const double obs3 =
        static_cast<double>(distribution[3] + distribution[4] + distribution[5] + distribution[6]) / cases;
    const double obs4 = static_cast<double>(distribution[4] + distribution[5] + distribution[6]) / cases;
    const double exp3 = sum_p3 / cases;
    const double exp4 = sum_p4 / cases;

    // TRANSLATORS: {share} is "3 o més bons" or "4 o més bons"; the others are percentages, such as " 12.5".
    const std::string share_pattern =
        tr_("{share}: real {observed}%  | atzar esperat {expected}%  | dif. {difference} punts");
    auto share_line = [&](const std::string &head, double observed, double expected) {
        const double obs_pct = observed * 100.0;
        const double exp_pct = expected * 100.0;
        return format_named(share_pattern, {{"share", head},
                                            {"observed", fmt("%5.1f", obs_pct)},
                                            {"expected", fmt("%5.1f", exp_pct)},
                                            {"difference", fmt("%+5.1f", obs_pct - exp_pct)}});
    };

    lines.push_back(tr_f("FINESTRA DE {window} SORTEIGS", {{"window", named.digits}}));
    lines.push_back(std::string(76, '-'));
    lines.push_back(tr_f("Casos comprovats: {count}", {{"count", n}}));
    lines.push_back(tr_f("Mida mitjana caixa NO SORTITS: {size} números", {{"size", fmt("%.2f", avg_box)}}));
    // TRANSLATORS: "bons" are the drawn numbers that were in the box. The spaces line the figures up.
    lines.push_back(tr_f("Mitjana real de bons dins la caixa: {average} de 6", {{"average", fmt("%.3f", avg_hits)}}));
    lines.push_back(
        tr_f("Mitjana esperable per atzar:       {average} de 6", {{"average", fmt("%.3f", expected_hits)}}));
    lines.push_back(tr_f("Diferència Sorvenc - atzar:           {difference}", {{"difference", fmt("%+.3f", delta)}}));
    lines.push_back(share_line(tr_("3 o més bons"), obs3, exp3));
    lines.push_back(share_line(tr_("4 o més bons"), obs4, exp4));
    lines.push_back("");
    lines.push_back(tr_f("Lectura: {verdict}", {{"verdict", _backtest_verdict(delta)}}));
    lines.push_back("");
    lines.push_back(tr_("Distribució real:"));
    // TRANSLATORS: {hits} drawn numbers in the box in {cases} of the cases ({share} per cent, such as " 12.5").
    const std::string distribution_pattern = tr_("  {hits} bons dins la caixa: {cases} casos ({share}%)");
    for (int h = 0; h <= DRAW_SIZE; ++h)
        lines.push_back(format_named(distribution_pattern,
                                     {{"hits", h},
                                      {"cases", fmt_int("%4lld", distribution[h])},
                                      {"share", fmt("%5.1f", static_cast<double>(distribution[h]) / cases * 100.0)}}));
    if (!examples.empty()) {
        lines.push_back("");
        lines.push_back(tr_("Últims exemples amb 4, 5 o 6 bons dins la caixa:"));
        // TRANSLATORS: one past draw: its date, how many of its numbers were in the box, its numbers, the box's size.
        const std::string example_pattern = tr_("  {date}: {hits} bons -> {numbers}   caixa={size}");
        const std::size_t first =
            examples.size() > BacktestWindow::SHOWN_EXAMPLES ? examples.size() - BacktestWindow::SHOWN_EXAMPLES : 0;
        for (std::size_t e = first; e < examples.size(); ++e) {
            const auto &ex = examples[e];
            lines.push_back(format_named(example_pattern, {{"date", ex.date},
                                                           {"hits", ex.hits},
                                                           {"numbers", format_numbers(ex.numbers)},
                                                           {"size", ex.box_size}}));
        }
    }
    lines.push_back("");
}

}  // namespace

double _hypergeom_at_least(int pool_size, int hits_needed) {
    const int k = pool_size;
    std::int64_t numerator = 0;
    for (int h = std::max(hits_needed, 0); h <= DRAW_SIZE; ++h) {
        if (h > k || DRAW_SIZE - h > MAX_NUMBER - k) continue;
        numerator += choose(k, h) * choose(MAX_NUMBER - k, DRAW_SIZE - h);
    }
    return static_cast<double>(numerator) / static_cast<double>(ALL_DRAWS);
}

std::string _backtest_verdict(double delta) {
    if (std::fabs(delta) < 0.12)
        return tr_("SENSE SENYAL CLAR: el resultat és molt semblant al que tocaria per atzar.");
    if (delta > 0) return tr_("SENYAL POSITIU A VIGILAR: supera l'atzar en aquesta mostra, però cal més historial.");
    return tr_("SENYAL NEGATIU: en aquesta mostra queda per sota de l'atzar.");
}

std::vector<long long> backtest_windows(long long sorvenc_window) {
    std::vector<long long> w = {4, 5, 6, sorvenc_window};
    std::sort(w.begin(), w.end());
    w.erase(std::unique(w.begin(), w.end()), w.end());
    return w;
}

std::vector<NamedBacktestWindow> backtest_windows(const std::string &typed_window) {
    const long long count = parse_ombrel_window_count(typed_window);
    std::vector<NamedBacktestWindow> out;
    for (long long w : backtest_windows(count))
        out.push_back({w, w == count ? ombrel_window_digits(typed_window) : std::to_string(w)});
    return out;
}

std::string build_ombrel_backtest_report(const std::vector<DrawRecord> &draws, const std::string &game,
                                         const std::vector<long long> &windows) {
    std::vector<NamedBacktestWindow> named;
    for (long long w : windows) named.push_back({w, std::to_string(w)});
    return build_named_backtest_report(draws, game, named);
}

namespace {

using WindowRuns = std::vector<std::optional<BacktestWindow>>;

WindowRuns run_windows(const std::vector<DrawRecord> &draws, const std::vector<long long> &counts) {
    WindowRuns runs;
    for (long long w : counts) runs.push_back(run_backtest_window(draws, w));
    return runs;
}

std::vector<long long> counts_of(const std::vector<NamedBacktestWindow> &windows) {
    std::vector<long long> counts;
    for (const auto &w : windows) counts.push_back(w.count);
    return counts;
}

std::string report_of_runs(const std::vector<DrawRecord> &draws, const std::string &game,
                           const std::vector<NamedBacktestWindow> &windows, const WindowRuns &runs) {
    std::vector<std::string> lines = {
        tr_("PROVA ESTRATÈGIA SORVENC - CAIXA DE NO SORTITS"),
        std::string(76, '='),
        tr_f("Joc: {game}", {{"game", game}}),
        tr_f("Sorteigs guardats: {count}", {{"count", draws.size()}}),
        tr_f("Període: {first} -> {last}", {{"first", draws.front().date()}, {"last", draws.back().date()}}),
        "",
        // TRANSLATORS: three lines of about 75 characters at most.
        tr_("Aquesta prova no pregunta si la caixa 'sembla bona'.\n"
            "La compara amb una caixa aleatòria de la mateixa mida. Si no supera l'atzar,\n"
            "no li regalarem cap medalla. L'atzar ja té prou ego. 😄"),
        "",
    };
    for (size_t i = 0; i < windows.size(); ++i) add_window_section(lines, windows[i], runs[i]);
    lines.push_back(tr_("CONCLUSIÓ CORRECTA"));
    // TRANSLATORS: lines of about 100 characters at most, each indented by two spaces.
    lines.push_back(
        tr_("  El sorteig és aleatori. Aquesta prova mesura una regla; no converteix la regla en predicció.\n"
            "  Si amb més dades la caixa supera de forma persistent el control aleatori, tindrem alguna cosa a "
            "estudiar.\n"
            "  Si no, cap drama: millor descobrir-ho aquí que pagant butlletes."));
    return join(lines, "\n");
}

ChartData chart_of_runs(const std::vector<long long> &counts, const WindowRuns &runs) {
    ChartData c;
    // A point's category is the name of its series, so both take one text.
    const std::string observed = tr_("Observat");
    const std::string expected = tr_("Esperat per atzar");
    // TRANSLATORS: {window} is a number of draws.
    const std::string window_label = tr_("Finestra {window}");
    c.title = tr_("Encerts dins la caixa: observat i esperat");
    c.y_title = tr_("Bons per sorteig");
    c.series = {{observed, "chart_observed"}, {expected, "chart_expected"}};
    c.grouped = true;
    c.value_decimals = 1;
    for (size_t i = 0; i < counts.size(); ++i) {
        const auto &run = runs[i];
        if (!run) continue;
        const std::string label = format_named(window_label, {{"window", counts[i]}});
        // The same figures, written the same way, as the report's two average lines.
        c.points.push_back({label, run->average_hits(), fmt("%.3f", run->average_hits()), observed});
        c.points.push_back({label, run->expected_hits(), fmt("%.3f", run->expected_hits()), expected});
    }
    return c;
}

}  // namespace

std::string build_named_backtest_report(const std::vector<DrawRecord> &draws, const std::string &game,
                                        const std::vector<NamedBacktestWindow> &windows) {
    if (draws.empty()) throw AppError(tr_("No hi ha sorteigs guardats."));
    return report_of_runs(draws, game, windows, run_windows(draws, counts_of(windows)));
}

BacktestOutcome run_named_backtest(const std::vector<DrawRecord> &draws, const std::string &game,
                                   const std::vector<NamedBacktestWindow> &windows) {
    if (draws.empty()) throw AppError(tr_("No hi ha sorteigs guardats."));
    const std::vector<long long> counts = counts_of(windows);
    const WindowRuns runs = run_windows(draws, counts);
    return {report_of_runs(draws, game, windows, runs), chart_of_runs(counts, runs)};
}

double BacktestWindow::average_hits() const { return static_cast<double>(sum_hits) / static_cast<double>(cases); }

double BacktestWindow::expected_hits() const { return sum_expected / static_cast<double>(cases); }

ChartData backtest_chart(const std::vector<DrawRecord> &draws, const std::vector<long long> &windows) {
    return chart_of_runs(windows, run_windows(draws, windows));
}

}  // namespace qv
