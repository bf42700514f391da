#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/common/chart_data.h"
#include "core/store/history.h"

namespace qv {

// Probability that a random box of `pool_size` numbers out of 49 holds at
// least `hits_needed` of the 6 drawn numbers. The numerator is summed exactly
// in integers and divided once.
double _hypergeom_at_least(int pool_size, int hits_needed);

// "Lectura" of a window: no clear signal while |delta| < 0.12.
std::string _backtest_verdict(double delta);

// The windows the back-test runs for a Sorvenc window: 4, 5, 6 and that
// window, ascending, without duplicates.
std::vector<long long> backtest_windows(long long sorvenc_window);

// One window of the back-test: a case for each draw after the first W, the
// box of the numbers none of the W draws before it had, and its hits.
struct BacktestWindow {
    struct Example {
        std::string date;
        int hits;
        std::vector<int> numbers;
        int box_size;
    };
    long long window = 0;
    std::size_t cases = 0;
    std::array<long long, DRAW_SIZE + 1> distribution{};  // cases by hits
    long long sum_hits = 0, sum_box = 0;
    // Sums over the cases of E(K), P3(K) and P4(K) of the case's box size K.
    double sum_expected = 0, sum_p3 = 0, sum_p4 = 0;
    // The last SHOWN_EXAMPLES cases with 4 or more hits, in history order.
    static constexpr std::size_t SHOWN_EXAMPLES = 8;
    std::vector<Example> examples;

    double average_hits() const;
    double expected_hits() const;  // the mean of E(K)
};

// Nothing when the history has no more draws than the window.
std::optional<BacktestWindow> run_backtest_window(const std::vector<DrawRecord> &draws, long long window);

// A window of the report and the digits its headings name it by: a typed
// window too long for any integer keeps the digits typed.
struct NamedBacktestWindow {
    long long count = 0;
    std::string digits;
};

// The windows for the Sorvenc window as typed on the generator screen: 4, 5,
// 6 and that window, as above. Fails with the strategy's messages when the
// text is no whole number of at least 1.
std::vector<NamedBacktestWindow> backtest_windows(const std::string &typed_window);

// The back-test of the not-drawn box over `draws` (oldest first), one section
// per window in the order given. Fails with "No hi ha sorteigs guardats." on
// an empty history.
std::string build_ombrel_backtest_report(const std::vector<DrawRecord> &draws, const std::string &game,
                                         const std::vector<long long> &windows = {4, 5, 6});
// The same with each window named by its digits.
std::string build_named_backtest_report(const std::vector<DrawRecord> &draws, const std::string &game,
                                        const std::vector<NamedBacktestWindow> &windows);

// "Encerts dins la caixa: observat i esperat": per window that has cases, the
// report's average hits ("Observat") beside the chance expectation.
ChartData backtest_chart(const std::vector<DrawRecord> &draws, const std::vector<long long> &windows);

// The report and the chart of one back-test, each window run once.
struct BacktestOutcome {
    std::string report;
    ChartData chart;
};
BacktestOutcome run_named_backtest(const std::vector<DrawRecord> &draws, const std::string &game,
                                   const std::vector<NamedBacktestWindow> &windows);

}  // namespace qv
