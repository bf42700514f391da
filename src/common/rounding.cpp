#include "common/rounding.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace qv {

std::string format_fixed(double x, int decimals) {
    if (decimals < 0) decimals = 0;
    // 309 integer digits at most, the sign, the point and the decimals.
    std::string buf(static_cast<size_t>(decimals) + 330, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return {};
    buf.resize(static_cast<size_t>(r.ptr - buf.data()));
    return buf;
}

double round_half_even(double x, int decimals) {
    if (!std::isfinite(x)) return x;
    // to_chars rounds the exact value correctly, ties to even; reading the
    // text back gives the double nearest to that decimal.
    const std::string text = format_fixed(x, decimals);
    double out = x;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

}  // namespace qv
