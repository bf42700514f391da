#include "store/history.h"

#include <algorithm>

#include "common/error.h"
#include "common/text.h"

namespace qv {

std::mutex SELAE_UPDATE_LOCK;

fs::path get_game_filename(const std::string &game) {
    if (game == "Bonoloto") return BONOLOTO_FILE();
    if (game == "Primitiva") return PRIMITIVA_FILE();
    throw AppError("Joc no reconegut: " + game);
}

namespace {

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Reads 1..max_digits ASCII digits at s[i..]; -1 when there are none or more.
int read_digits(const std::string &s, size_t &i, size_t min_digits, size_t max_digits) {
    size_t start = i;
    int v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < max_digits) v = v * 10 + (s[i++] - '0');
    if (i - start < min_digits) return -1;
    if (i < s.size() && s[i] >= '0' && s[i] <= '9') return -1;
    return v;
}

bool split_date(const std::string &s, int &d, int &m, int &y) {
    size_t i = 0;
    d = read_digits(s, i, 1, 2);
    if (d < 0 || i >= s.size() || s[i++] != '/') return false;
    m = read_digits(s, i, 1, 2);
    if (m < 0 || i >= s.size() || s[i++] != '/') return false;
    y = read_digits(s, i, 4, 4);
    return y >= 0 && i == s.size();
}

}  // namespace

bool validate_date(const std::string &date_text) {
    int d, m, y;
    if (!split_date(date_text, d, m, y)) return false;
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int max_day = days[m - 1] + (m == 2 && is_leap(y) ? 1 : 0);
    return d <= max_day;
}

int date_sort_key(const std::string &date_text) {
    int d = 0, m = 0, y = 0;
    split_date(date_text, d, m, y);
    return y * 10000 + m * 100 + d;
}

std::vector<int> parse_numbers_text(const std::string &text, int min_count, int max_count) {
    const auto fields = split_ws(replace_all(text, ",", " "));
    const auto n = static_cast<int>(fields.size());
    if (n < min_count || n > max_count)
        throw AppError("Cal introduir entre " + std::to_string(min_count) + " i " + std::to_string(max_count) +
                       " números.");
    std::vector<long long> values;
    for (const auto &f : fields) {
        auto v = parse_whole_number(f);
        if (!v) throw AppError("Tots els valors han de ser números enters.");
        values.push_back(*v);
    }
    for (long long v : values)
        if (v < MIN_NUMBER || v > MAX_NUMBER) throw AppError("Tots els números han d'estar entre 1 i 49.");
    std::vector<int> nums(values.begin(), values.end());
    std::sort(nums.begin(), nums.end());
    if (std::adjacent_find(nums.begin(), nums.end()) != nums.end())
        throw AppError("Els números no poden estar repetits.");
    return nums;
}

std::string format_numbers(const std::vector<int> &numbers) {
    std::string out;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i) out.push_back(' ');
        int n = numbers[i];
        if (n >= 0 && n < 10) out.push_back('0');
        out += std::to_string(n);
    }
    return out;
}

std::optional<DrawRecord> parse_draw_line(std::string_view line) {
    const auto fields = split_ws(line);
    if (fields.size() != 7 || !validate_date(fields[0])) return std::nullopt;
    std::vector<int> nums;
    nums.reserve(6);
    for (size_t i = 1; i < 7; ++i) {
        auto v = parse_whole_number(fields[i]);
        if (!v || *v < MIN_NUMBER || *v > MAX_NUMBER) return std::nullopt;
        nums.push_back(static_cast<int>(*v));
    }
    std::sort(nums.begin(), nums.end());
    if (std::adjacent_find(nums.begin(), nums.end()) != nums.end()) return std::nullopt;
    return DrawRecord{fields[0], std::move(nums)};
}

void sort_draws_by_date(std::vector<DrawRecord> &draws) {
    std::vector<std::pair<int, size_t>> keys;
    keys.reserve(draws.size());
    bool sorted = true;
    for (size_t i = 0; i < draws.size(); ++i) {
        keys.emplace_back(date_sort_key(draws[i].date), i);
        if (i && keys[i].first < keys[i - 1].first) sorted = false;
    }
    if (sorted) return;  // the usual case: a file written by the program
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<DrawRecord> out;
    out.reserve(draws.size());
    for (const auto &k : keys) out.push_back(std::move(draws[k.second]));
    draws = std::move(out);
}

std::vector<DrawRecord> load_draws(const fs::path &filename) {
    std::error_code ec;
    if (!fs::exists(filename, ec)) return {};
    const std::string bytes = read_file_bytes(filename);
    if (!is_valid_utf8(bytes))
        throw AppError("No s'ha pogut llegir " + filename.string() + ": el fitxer no és text UTF-8 vàlid.");
    std::vector<DrawRecord> draws;
    size_t start = 0;
    const size_t n = bytes.size();
    while (start < n) {
        size_t end = start;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        if (auto rec = parse_draw_line(std::string_view(bytes).substr(start, end - start))) draws.push_back(std::move(*rec));
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }
    sort_draws_by_date(draws);
    return draws;
}

std::string draws_text(const std::vector<DrawRecord> &draws) {
    std::vector<DrawRecord> sorted = draws;
    sort_draws_by_date(sorted);
    std::string text;
    text.reserve(sorted.size() * 28);
    for (const auto &d : sorted) {
        text += d.date;
        for (int x : d.numbers) {
            text.push_back(' ');
            text += std::to_string(x);
        }
        text.push_back('\n');
    }
    return text;
}

void save_draws(const fs::path &filename, const std::vector<DrawRecord> &draws) {
    const std::string text = draws_text(draws);
    backup_file(filename);
    atomic_write_text(filename, text);
}

bool draw_exists(const fs::path &filename, const std::string &date, const std::vector<int> &numbers) {
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    for (const auto &d : load_draws(filename))
        if (d.date == date && d.numbers == sorted) return true;
    return false;
}

std::optional<DrawRecord> draw_for_date(const fs::path &filename, const std::string &date) {
    for (auto &d : load_draws(filename))
        if (d.date == date) return d;
    return std::nullopt;
}

bool delete_draw(const fs::path &filename, const std::string &date, const std::vector<int> &numbers) {
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    auto draws = load_draws(filename);
    const auto before = draws.size();
    std::erase_if(draws, [&](const DrawRecord &d) { return d.date == date && d.numbers == sorted; });
    if (draws.size() == before) return false;
    save_draws(filename, draws);
    return true;
}

DataSignature data_signature(const std::vector<DrawRecord> &draws) {
    if (draws.empty()) return {};
    return {draws.size(), draws.back().date, draws.back().numbers};
}

std::string latest_draw_label(const std::string &game) {
    const auto draws = load_draws(get_game_filename(game));
    if (draws.empty()) return "Sense sorteigs guardats";
    return draws.back().date + "  ·  " + format_numbers(draws.back().numbers) + "  ·  " +
           std::to_string(draws.size()) + " registres";
}

}  // namespace qv
