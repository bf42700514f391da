#pragma once
#include <string>
#include <vector>

#include "store/history.h"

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

// A window of the report and the digits its headings name it by: a typed
// window too long for any integer keeps the digits typed.
struct BacktestWindow {
    long long count = 0;
    std::string digits;
};

// The windows for the Sorvenc window as typed on the generator screen: 4, 5,
// 6 and that window, as above. Fails with the strategy's messages when the
// text is no whole number of at least 1.
std::vector<BacktestWindow> backtest_windows(const std::string &typed_window);

// The back-test of the not-drawn box over `draws` (oldest first), one section
// per window in the order given. Fails with "No hi ha sorteigs guardats." on
// an empty history.
std::string build_ombrel_backtest_report(const std::vector<DrawRecord> &draws, const std::string &game,
                                         const std::vector<long long> &windows = {4, 5, 6});
// The same with each window named by its digits.
std::string build_named_backtest_report(const std::vector<DrawRecord> &draws, const std::string &game,
                                        const std::vector<BacktestWindow> &windows);

}  // namespace qv
