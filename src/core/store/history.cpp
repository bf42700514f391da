#include "core/store/history.h"

#include <algorithm>
#include <array>

#include "core/common/error.h"
#include "core/common/text.h"
#include "core/common/tr.h"

namespace qv {

std::mutex SELAE_UPDATE_LOCK;

fs::path get_game_filename(const std::string &game) {
    if (game == "Bonoloto") return BONOLOTO_FILE();
    if (game == "Primitiva") return PRIMITIVA_FILE();
    throw AppError(tr_f("Joc no reconegut: {game}", {{"game", game}}));
}

namespace {

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days in month m (1..12) of year y.
int days_in_month(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[m - 1] + (m == 2 && is_leap(y) ? 1 : 0);
}

// Whether d/m/y names a day of the calendar (years 1 to 9999).
bool is_calendar_day(int d, int m, int y) { return y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= days_in_month(y, m); }

// Reads min_digits..max_digits ASCII digits at s[i..]; -1 when there are
// fewer or more.
int read_digits(std::string_view s, size_t &i, size_t min_digits, size_t max_digits) {
    size_t start = i;
    int v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < max_digits) v = v * 10 + (s[i++] - '0');
    if (i - start < min_digits) return -1;
    if (i < s.size() && s[i] >= '0' && s[i] <= '9') return -1;
    return v;
}

// Day, month and year of a valid date text, and how it writes them.
bool read_date(std::string_view s, int &d, int &m, int &y, std::uint8_t &form) {
    size_t i = 0;
    d = read_digits(s, i, 1, 2);
    form = i == 2 ? 1 : 0;
    if (d < 0 || i >= s.size() || s[i++] != '/') return false;
    const size_t month_start = i;
    m = read_digits(s, i, 1, 2);
    if (i - month_start == 2) form |= 2;
    if (m < 0 || i >= s.size() || s[i++] != '/') return false;
    y = read_digits(s, i, 4, 4);
    return y >= 0 && i == s.size() && is_calendar_day(d, m, y);
}

// The inverse of days_from_civil, for the days of years 1 to 9999: all
// unsigned, which spares the divisions their sign fix-ups.
void civil_from_days(int z, int &y, int &m, int &d) {
    const auto shifted = static_cast<unsigned>(z + 719468);
    const unsigned era = shifted / 146097;
    const unsigned doe = shifted - era * 146097;
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400) + (m <= 2 ? 1 : 0);
}

// Six numbers 1..49, distinct, into ascending bytes; false otherwise.
template <typename T>
bool pack_numbers(std::span<const T> values, DrawNumbers &out) {
    if (values.size() != static_cast<size_t>(DRAW_SIZE)) return false;
    for (size_t i = 0; i < out.size(); ++i) {
        if (values[i] < MIN_NUMBER || values[i] > MAX_NUMBER) return false;
        out[i] = static_cast<std::uint8_t>(values[i]);
    }
    std::sort(out.begin(), out.end());
    return std::adjacent_find(out.begin(), out.end()) == out.end();
}

}  // namespace

int days_from_civil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool validate_date(std::string_view date_text) {
    int d, m, y;
    std::uint8_t form;
    return read_date(date_text, d, m, y, form);
}

DrawRecord::DrawRecord(std::string_view date_text, std::span<const int> numbers) {
    int d, m, y;
    if (!read_date(date_text, d, m, y, form_))
        throw AppError(tr_("La data no és correcta. Format obligatori: dd/mm/aaaa"));
    day_ = days_from_civil(y, m, d);
    if (!pack_numbers(numbers, numbers_)) {
        // The messages of a typed draw: a caller that checks first never sees them.
        if (numbers.size() != static_cast<size_t>(DRAW_SIZE))
            throw AppError(
                tr_f("Cal introduir entre {min} i {max} números.", {{"min", DRAW_SIZE}, {"max", DRAW_SIZE}}));
        for (int n : numbers)
            if (n < MIN_NUMBER || n > MAX_NUMBER) throw AppError(tr_("Tots els números han d'estar entre 1 i 49."));
        throw AppError(tr_("Els números no poden estar repetits."));
    }
}

namespace {

size_t write_date_parts(char *out, int d, int m, int y, std::uint8_t form) {
    char *p = out;
    auto two = [&p](int v, bool zero) {
        if (v >= 10 || zero) *p++ = static_cast<char>('0' + v / 10);
        *p++ = static_cast<char>('0' + v % 10);
    };
    two(d, form & 1);
    *p++ = '/';
    two(m, form & 2);
    *p++ = '/';
    two(y / 100, true);
    two(y % 100, true);
    return static_cast<size_t>(p - out);
}

}  // namespace

size_t DrawRecord::write_date(char *out) const {
    int y, m, d;
    civil_from_days(day_, y, m, d);
    return write_date_parts(out, d, m, y, form_);
}

size_t DateWriter::write(const DrawRecord &draw, char *out) {
    const int day = draw.day();
    if (day < first_ || day >= end_) {
        int d;
        civil_from_days(day, year_, month_, d);
        first_ = day - d + 1;
        end_ = first_ + days_in_month(year_, month_);
    }
    return write_date_parts(out, day - first_ + 1, month_, year_, draw.date_form());
}

std::string DrawRecord::date() const {
    char buf[16];
    return std::string(buf, write_date(buf));
}

bool DrawRecord::has_numbers(const std::vector<int> &ascending) const {
    return std::equal(numbers_.begin(), numbers_.end(), ascending.begin(), ascending.end());
}

std::vector<int> parse_numbers_text(const std::string &text, int min_count, int max_count) {
    const auto fields = split_ws(replace_all(text, ",", " "));
    const auto n = static_cast<int>(fields.size());
    if (n < min_count || n > max_count)
        throw AppError(tr_f("Cal introduir entre {min} i {max} números.", {{"min", min_count}, {"max", max_count}}));
    std::vector<long long> values;
    for (const auto &f : fields) {
        auto v = parse_whole_number(f);
        if (!v) throw AppError(tr_("Tots els valors han de ser números enters."));
        values.push_back(*v);
    }
    for (long long v : values)
        if (v < MIN_NUMBER || v > MAX_NUMBER) throw AppError(tr_("Tots els números han d'estar entre 1 i 49."));
    std::vector<int> nums(values.begin(), values.end());
    std::sort(nums.begin(), nums.end());
    if (std::adjacent_find(nums.begin(), nums.end()) != nums.end())
        throw AppError(tr_("Els números no poden estar repetits."));
    return nums;
}

std::string format_numbers(const std::vector<int> &numbers) {
    std::string out;
    append_numbers(out, numbers);
    return out;
}

void append_numbers(std::string &out, const std::vector<int> &numbers) {
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i) out.push_back(' ');
        const int n = numbers[i];
        if (n >= 0 && n < 100) {
            out.push_back(static_cast<char>('0' + n / 10));
            out.push_back(static_cast<char>('0' + n % 10));
        } else {
            out += std::to_string(n);
        }
    }
}

std::string format_numbers(std::span<const std::uint8_t> numbers) {
    std::string out;
    append_numbers(out, numbers);
    return out;
}

void append_numbers(std::string &out, std::span<const std::uint8_t> numbers) {
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i) out.push_back(' ');
        out.push_back(static_cast<char>('0' + numbers[i] / 10));
        out.push_back(static_cast<char>('0' + numbers[i] % 10));
    }
}

std::optional<DrawRecord> parse_draw_line(std::string_view line) {
    const auto fields = split_ws(line);
    if (fields.size() != 7) return std::nullopt;
    int d, m, y;
    std::uint8_t form;
    if (!read_date(fields[0], d, m, y, form)) return std::nullopt;
    std::array<long long, DRAW_SIZE> values;
    for (size_t i = 0; i < values.size(); ++i) {
        auto v = parse_whole_number(fields[i + 1]);
        if (!v) return std::nullopt;
        values[i] = *v;
    }
    DrawNumbers nums;
    if (!pack_numbers(std::span<const long long>(values), nums)) return std::nullopt;
    return DrawRecord(days_from_civil(y, m, d), form, nums);
}

namespace {

bool is_ascii_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

enum class LineKind { draw, not_draw, not_ascii };

// parse_draw_line for a line of ASCII characters, read in place: the same
// rules, without splitting the line into strings. Lines with other
// characters (white space outside ASCII among them) are left to
// parse_draw_line.
LineKind read_ascii_line(std::string_view line, DrawRecord &out) {
    for (char c : line)
        if (static_cast<unsigned char>(c) >= 0x80) return LineKind::not_ascii;
    const char *p = line.data(), *end = p + line.size();
    auto skip_blanks = [&] {
        while (p < end && is_ascii_blank(*p)) ++p;
    };
    auto field_end = [&] {
        const char *q = p;
        while (q < end && !is_ascii_blank(*q)) ++q;
        return q;
    };
    skip_blanks();
    const char *date_end = field_end();
    int d, m, y;
    std::uint8_t form;
    if (!read_date(std::string_view(p, static_cast<size_t>(date_end - p)), d, m, y, form)) return LineKind::not_draw;
    p = date_end;
    std::array<int, DRAW_SIZE> values;
    for (int &n : values) {
        skip_blanks();
        const char *f_end = field_end();
        if (p == f_end) return LineKind::not_draw;  // fewer than seven fields
        const auto v = parse_whole_number(std::string_view(p, static_cast<size_t>(f_end - p)));
        if (!v || *v < MIN_NUMBER || *v > MAX_NUMBER) return LineKind::not_draw;
        n = static_cast<int>(*v);
        p = f_end;
    }
    skip_blanks();
    if (p != end) return LineKind::not_draw;  // more than seven fields
    DrawNumbers nums;
    if (!pack_numbers(std::span<const int>(values), nums)) return LineKind::not_draw;
    out = DrawRecord(days_from_civil(y, m, d), form, nums);
    return LineKind::draw;
}

// The usual line, read in one pass from `p` up to the line's end: ASCII
// blanks, a date, six whole numbers, blanks. The end of the line when it is
// a draw (`out` set), nullptr when it is not of that shape: the caller then
// reads the line by the rules above, which give the same draw for every line
// this accepts.
const char *read_plain_draw(const char *p, const char *end, DrawRecord &out) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (p < end && blank(*p)) ++p;
    int part[3], count[3];
    for (int k = 0; k < 3; ++k) {
        if (k > 0 && (p == end || *p++ != '/')) return nullptr;
        int v = 0, n = 0;
        for (; p < end && digit(*p) && n < 4; ++p, ++n) v = v * 10 + (*p - '0');
        part[k] = v;
        count[k] = n;
    }
    const int d = part[0], m = part[1], y = part[2];
    if (count[0] < 1 || count[0] > 2 || count[1] < 1 || count[1] > 2 || count[2] != 4) return nullptr;
    if (!is_calendar_day(d, m, y)) return nullptr;
    DrawNumbers nums;
    for (auto &number : nums) {
        if (p == end || !blank(*p)) return nullptr;
        while (p < end && blank(*p)) ++p;
        if (p < end && *p == '+') ++p;
        if (p == end || !digit(*p)) return nullptr;
        int v = 0;
        for (; p < end && digit(*p); ++p) v = std::min(v * 10 + (*p - '0'), 1000);
        if (v < MIN_NUMBER || v > MAX_NUMBER) return nullptr;
        number = static_cast<std::uint8_t>(v);
    }
    while (p < end && blank(*p)) ++p;
    if (p < end && *p != '\n' && *p != '\r') return nullptr;
    std::sort(nums.begin(), nums.end());
    if (std::adjacent_find(nums.begin(), nums.end()) != nums.end()) return nullptr;
    out = DrawRecord(days_from_civil(y, m, d), static_cast<std::uint8_t>((count[0] == 2) | (count[1] == 2) << 1), nums);
    return p;
}

// Calls `on_draw` with each draw of `block`, whole lines of the file.
template <typename F>
void scan_lines(std::string_view block, const fs::path &filename, F &on_draw) {
    // Cut at line ends, the pieces are valid UTF-8 exactly when the file is.
    if (!is_valid_utf8(block))
        throw AppError(
            tr_f("No s'ha pogut llegir {path}: el fitxer no és text UTF-8 vàlid.", {{"path", filename.string()}}));
    const char *const data = block.data();
    const size_t n = block.size();
    size_t start = 0;
    DrawRecord draw;
    while (start < n) {
        size_t end;
        if (const char *line_end = read_plain_draw(data + start, data + n, draw)) {
            on_draw(draw);
            end = static_cast<size_t>(line_end - data);
        } else {
            // A plain loop: find_first_of calls memchr once per byte.
            end = start;
            while (end < n && data[end] != '\n' && data[end] != '\r') ++end;
            const std::string_view line = block.substr(start, end - start);
            switch (read_ascii_line(line, draw)) {
            case LineKind::draw:
                on_draw(draw);
                break;
            case LineKind::not_draw:
                break;
            case LineKind::not_ascii:
                if (auto rec = parse_draw_line(line)) on_draw(*rec);
                break;
            }
        }
        start = end + (end + 1 < n && data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
    }
}

// Reads the history file and calls `on_draw` with each draw, in file order;
// `on_size(bytes)` hears the file's size first. False when the file does not
// exist. The file is read in pieces small enough to stay in the caches while
// they are checked and read.
template <typename S, typename F>
bool scan_history(const fs::path &filename, S on_size, F on_draw) {
    std::error_code ec;
    if (!fs::exists(filename, ec)) return false;
    const auto size = fs::file_size(filename, ec);
    on_size(ec ? 0 : static_cast<size_t>(size));
    std::string carry;  // the start of a line cut by the end of a piece
    read_file_pieces(filename, size_t{1} << 18, [&](std::string_view piece) {
        // Pieces are cut after a '\n', so that a CR LF stays whole.
        if (!carry.empty()) {
            const size_t nl = piece.find('\n');
            carry.append(piece.substr(0, nl == std::string_view::npos ? piece.size() : nl + 1));
            if (nl == std::string_view::npos) return;
            scan_lines(carry, filename, on_draw);
            carry.clear();
            piece.remove_prefix(nl + 1);
        }
        const size_t last = piece.rfind('\n');
        if (last == std::string_view::npos) {
            carry.assign(piece);
            return;
        }
        scan_lines(piece.substr(0, last + 1), filename, on_draw);
        carry.assign(piece.substr(last + 1));
    });
    scan_lines(carry, filename, on_draw);
    return true;
}

}  // namespace

void sort_draws_by_date(std::vector<DrawRecord> &draws) {
    auto by_day = [](const DrawRecord &a, const DrawRecord &b) { return a.day() < b.day(); };
    // The usual case, a file written by the program, is in order already.
    if (!std::is_sorted(draws.begin(), draws.end(), by_day)) std::stable_sort(draws.begin(), draws.end(), by_day);
}

std::vector<DrawRecord> load_draws(const fs::path &filename) {
    std::vector<DrawRecord> draws;
    // Room for lines of 24 bytes: the program writes 26 to 29 a draw.
    scan_history(
        filename, [&](size_t bytes) { draws.reserve(bytes / 24 + 1); },
        [&](const DrawRecord &d) { draws.push_back(d); });
    // A file of shorter lines grew the array past what it needs.
    if (draws.capacity() > draws.size() + draws.size() / 4 + 16) draws.shrink_to_fit();
    sort_draws_by_date(draws);
    return draws;
}

std::string draws_text(const std::vector<DrawRecord> &draws) {
    std::vector<DrawRecord> sorted = draws;
    sort_draws_by_date(sorted);
    std::string text;
    text.resize(sorted.size() * 29);  // the longest line: 10 + 6 * 3 + 1
    char *p = text.data();
    DateWriter dates;
    for (const auto &d : sorted) {
        p += dates.write(d, p);
        for (int x : d.numbers()) {
            *p++ = ' ';
            if (x >= 10) *p++ = static_cast<char>('0' + x / 10);
            *p++ = static_cast<char>('0' + x % 10);
        }
        *p++ = '\n';
    }
    text.resize(static_cast<size_t>(p - text.data()));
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
        if (d.has_numbers(sorted) && d.date() == date) return true;
    return false;
}

std::optional<DrawRecord> draw_for_date(const fs::path &filename, const std::string &date) {
    for (const auto &d : load_draws(filename))
        if (d.date() == date) return d;
    return std::nullopt;
}

bool delete_draw(const fs::path &filename, const std::string &date, const std::vector<int> &numbers) {
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    auto draws = load_draws(filename);
    const auto before = draws.size();
    std::erase_if(draws, [&](const DrawRecord &d) { return d.has_numbers(sorted) && d.date() == date; });
    if (draws.size() == before) return false;
    save_draws(filename, draws);
    return true;
}

DataSignature data_signature(const std::vector<DrawRecord> &draws) {
    if (draws.empty()) return {};
    return {draws.size(), draws.back()};
}

std::string latest_draw_label(const std::string &game) {
    // The start screen shows this for both games at every start: one pass
    // holding one draw at a time. The newest is the last of the latest date,
    // where the stable sort of load_draws puts it.
    size_t count = 0;
    DrawRecord newest;
    scan_history(
        get_game_filename(game), [](size_t) {},
        [&](const DrawRecord &d) {
            if (count++ == 0 || d.day() >= newest.day()) newest = d;
        });
    if (count == 0) return tr_("Sense sorteigs guardats");
    return tr_f("{date}  ·  {numbers}  ·  {count} registres",
                {{"date", newest.date()}, {"numbers", format_numbers(newest.numbers())}, {"count", count}});
}

}  // namespace qv
