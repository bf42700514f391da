#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Spanish month names, lower case, by month number: SELAE_MONTHS[3] is
// "marzo". Index 0 is empty.
inline constexpr std::array<std::string_view, 13> SELAE_MONTHS = {
    "",      "enero",  "febrero", "marzo",      "abril",   "mayo",      "junio",
    "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"};

// 1..12 for an exact Spanish month name (trimmed, any case), else nothing.
std::optional<int> _month_number_from_spanish(std::string_view name);

// Decodes HTML character references (named, decimal, hexadecimal) by the
// HTML5 rules for text content.
std::string _html_unescape(std::string_view text);

// One line of plain text from an HTML page: script and style elements and
// every tag become a space, references are decoded, white space runs become
// one space and the ends are trimmed.
std::string _html_to_plain_text(std::string_view source);

}  // namespace qv
