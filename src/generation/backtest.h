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

// The back-test of the not-drawn box over `draws` (oldest first), one section
// per window in the order given. Fails with "No hi ha sorteigs guardats." on
// an empty history.
std::string build_ombrel_backtest_report(const std::vector<DrawRecord> &draws, const std::string &game,
                                         const std::vector<long long> &windows = {4, 5, 6});

}  // namespace qv
