#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/data_dir.h"

namespace qv {

inline constexpr int MIN_NUMBER = 1;
inline constexpr int MAX_NUMBER = 49;
inline constexpr int DRAW_SIZE = 6;

// The six numbers of a draw, ascending, one byte each.
using DrawNumbers = std::array<std::uint8_t, DRAW_SIZE>;

// Days from 1 January 1970 (proleptic Gregorian) of a valid day, month, year.
int days_from_civil(int year, int month, int day);

// A stored draw in twelve bytes and no block of its own: the loaded history
// is a plain array of these, read straight by every screen and count. The
// date keeps the way it was written (a day or month under 10 with or without
// its leading zero), so that a history saved again is the same text.
class DrawRecord {
public:
    DrawRecord() = default;
    // `date_text` must pass validate_date and `numbers` be six distinct
    // numbers 1..49 in any order; AppError otherwise.
    DrawRecord(std::string_view date_text, std::span<const int> numbers);
    DrawRecord(std::string_view date_text, std::initializer_list<int> numbers)
        : DrawRecord(date_text, std::span<const int>(numbers.begin(), numbers.size())) {}
    DrawRecord(std::string_view date_text, const std::vector<int> &numbers)
        : DrawRecord(date_text, std::span<const int>(numbers)) {}
    // Parts already checked: `form` as date_form() reads, `ascending` sorted.
    DrawRecord(int day, std::uint8_t form, const DrawNumbers &ascending)
        : day_(day), numbers_(ascending), form_(form) {}

    // The date as written.
    std::string date() const;
    // The date as written into `out` (at most 10 characters); its length.
    size_t write_date(char *out) const;
    // Days from 1 January 1970: the order of the history.
    int day() const { return day_; }
    std::uint8_t date_form() const { return form_; }
    // Whether both dates are written alike (the same day written two ways is not).
    bool same_date_text(const DrawRecord &other) const { return day_ == other.day_ && form_ == other.form_; }
    const DrawNumbers &numbers() const { return numbers_; }
    std::vector<int> number_list() const { return {numbers_.begin(), numbers_.end()}; }
    // Bit n set for each number n.
    std::uint64_t number_mask() const {
        std::uint64_t m = 0;
        for (int n : numbers_) m |= std::uint64_t{1} << n;
        return m;
    }
    // Whether these are the draw's numbers (`ascending` sorted).
    bool has_numbers(const std::vector<int> &ascending) const;

    bool operator==(const DrawRecord &) const = default;

private:
    std::int32_t day_ = 0;
    DrawNumbers numbers_{};
    // Bit 0: the day written with two digits; bit 1: the month. 3 is
    // "dd/mm/yyyy" for any date.
    std::uint8_t form_ = 0;
};
static_assert(sizeof(DrawRecord) == 12);

// Writes the dates of many draws, fastest in day order: the month of the
// last date written is kept, so a date in it costs no calendar arithmetic.
class DateWriter {
public:
    // The same text as d.write_date(out).
    size_t write(const DrawRecord &d, char *out);

private:
    int first_ = 1, end_ = 0;  // the days of the month kept, [first_, end_)
    int month_ = 0, year_ = 0;
};

struct DataSignature {
    size_t count = 0;
    DrawRecord last;
    bool operator==(const DataSignature &) const = default;
};

// Held by every sequence that loads a history file, decides on it and writes
// it back, and by each online update for its whole run. Not re-entrant.
extern std::mutex SELAE_UPDATE_LOCK;

fs::path get_game_filename(const std::string &game);
bool validate_date(std::string_view date_text);
std::vector<int> parse_numbers_text(const std::string &text, int min_count = 6, int max_count = 6);
std::string format_numbers(const std::vector<int> &numbers);
// format_numbers(numbers) added to the end of `out`.
void append_numbers(std::string &out, const std::vector<int> &numbers);
std::string format_numbers(std::span<const std::uint8_t> numbers);
void append_numbers(std::string &out, std::span<const std::uint8_t> numbers);
std::optional<DrawRecord> parse_draw_line(std::string_view line);
std::vector<DrawRecord> load_draws(const fs::path &filename);
// The history file's text for these records, in stable date order.
std::string draws_text(const std::vector<DrawRecord> &draws);
void save_draws(const fs::path &filename, const std::vector<DrawRecord> &draws);
bool draw_exists(const fs::path &filename, const std::string &date, const std::vector<int> &numbers);
std::optional<DrawRecord> draw_for_date(const fs::path &filename, const std::string &date);
bool delete_draw(const fs::path &filename, const std::string &date, const std::vector<int> &numbers);
DataSignature data_signature(const std::vector<DrawRecord> &draws);
std::string latest_draw_label(const std::string &game);

// Stable sort by calendar date, ascending.
void sort_draws_by_date(std::vector<DrawRecord> &draws);

}  // namespace qv
