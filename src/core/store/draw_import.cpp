#include "core/store/draw_import.h"

#include <cstdint>
#include <span>
#include <unordered_map>

#include "core/common/error.h"
#include "core/common/text.h"
#include "core/common/tr.h"

namespace qv {

DrawRecord read_typed_draw(const std::string &date_text, const std::string &numbers_text) {
    const std::string date = trim_ws(date_text);
    if (!validate_date(date)) throw AppError(tr_(BAD_DATE_TEXT));
    return DrawRecord{date, parse_numbers_text(trim_ws(numbers_text), DRAW_SIZE, DRAW_SIZE)};
}

AddDrawOutcome add_draw(const std::string &game, const DrawRecord &draw) {
    std::lock_guard<std::mutex> lock(SELAE_UPDATE_LOCK);
    return add_draw_unlocked(game, draw);
}

AddDrawOutcome add_draw_unlocked(const std::string &game, const DrawRecord &draw) {
    const fs::path file = get_game_filename(game);
    auto draws = load_draws(file);
    // The first stored draw of that date text, as draw_for_date finds it.
    for (const auto &d : draws) {
        if (!d.same_date_text(draw)) continue;
        return {d.numbers() == draw.numbers() ? AddDrawStatus::AlreadyStored : AddDrawStatus::DateTaken, d};
    }
    draws.push_back(draw);
    save_draws(file, draws);
    return {AddDrawStatus::Saved, draw};
}

std::string date_taken_text(const std::string &game, const DrawRecord &stored) {
    return tr_f(
        "Ja hi ha un sorteig de {game} guardat amb la data {date}:\n\n{numbers}\n\nEls números introduïts "
        "són diferents. Revisa les dades; no s'ha guardat res.",
        {{"game", game}, {"date", stored.date()}, {"numbers", format_numbers(stored.numbers())}});
}

std::string draw_saved_status(const std::string &game, const DrawRecord &draw) {
    return tr_f("Sorteig guardat a {game}: {date} – {numbers}",
                {{"game", game}, {"date", draw.date()}, {"numbers", format_numbers(draw.numbers())}});
}

std::string draw_saved_text(const std::string &game) {
    return tr_f("Sorteig guardat correctament a {game}.", {{"game", game}});
}

namespace {

// The file's text as valid UTF-8 without a leading byte-order mark; broken
// bytes become U+FFFD, so their line is normally ignored.
std::string import_text(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (is_valid_utf8(bytes)) return std::string(bytes);
    return u32_to_utf8(utf8_to_u32(bytes));
}

enum class LineKind { Empty, Invalid, Draw };

// The usual line read in place: ASCII fields apart by white space, ';' or
// ',', six plain numbers of one or two digits. False for anything else (other
// characters, no field, a number written another way), which the general
// reading below then gives the same answer for.
bool read_plain_import_line(std::string_view line, LineKind &kind, DrawRecord &out) {
    auto apart = [](unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == ';' || c == ','; };
    std::string_view fields[7];
    size_t count = 0;
    for (size_t i = 0; i < line.size();) {
        if (static_cast<unsigned char>(line[i]) >= 0x80) return false;
        if (apart(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < line.size() && !apart(static_cast<unsigned char>(line[i]))) {
            if (static_cast<unsigned char>(line[i]) >= 0x80) return false;
            ++i;
        }
        if (count < 7) fields[count] = line.substr(start, i - start);
        ++count;
    }
    if (count == 0) return false;
    if (count < 7 || !validate_date(fields[0])) {
        kind = LineKind::Invalid;
        return true;
    }
    int numbers[DRAW_SIZE];
    uint64_t seen = 0;
    for (int k = 0; k < DRAW_SIZE; ++k) {
        const std::string_view f = fields[k + 1];
        if (f.size() > 2) return false;
        int v = 0;
        for (char ch : f) {
            if (ch < '0' || ch > '9') return false;
            v = v * 10 + (ch - '0');
        }
        if (v < MIN_NUMBER || v > MAX_NUMBER || (seen >> v & 1)) return false;
        seen |= uint64_t{1} << v;
        numbers[k] = v;
    }
    out = DrawRecord(fields[0], std::span<const int>(numbers, DRAW_SIZE));
    kind = LineKind::Draw;
    return true;
}

LineKind read_import_line(std::string_view line, DrawRecord &out) {
    try {
        LineKind kind;
        if (read_plain_import_line(line, kind, out)) return kind;
    } catch (const AppError &) {
        return LineKind::Invalid;
    }
    std::string text = trim_ws(line);
    if (text.empty()) return LineKind::Empty;
    for (char &c : text)
        if (c == ';' || c == ',') c = ' ';
    const auto fields = split_ws(text);
    if (fields.size() < 7 || !validate_date(fields[0])) return LineKind::Invalid;
    // Fields after the seventh (complement, refund) are ignored.
    std::string numbers_text = fields[1];
    for (size_t i = 2; i < 7; ++i) numbers_text += " " + fields[i];
    try {
        out = DrawRecord(fields[0], parse_numbers_text(numbers_text, DRAW_SIZE, DRAW_SIZE));
    } catch (const AppError &) {
        return LineKind::Invalid;
    }
    return LineKind::Draw;
}

}  // namespace

ImportCounts merge_import_text(std::vector<DrawRecord> &draws, std::string_view file_bytes) {
    ImportCounts counts;
    // Date text -> position in `draws`; a later draw of the same date wins.
    // A day and the way it is written name one date text.
    auto text_key = [](const DrawRecord &d) { return static_cast<int64_t>(d.day()) * 4 + d.date_form(); };
    std::unordered_map<int64_t, size_t> by_date;
    by_date.reserve(draws.size() * 2 + 64);
    for (size_t i = 0; i < draws.size(); ++i) by_date[text_key(draws[i])] = i;

    const std::string text = import_text(file_bytes);
    const size_t n = text.size();
    size_t start = 0;
    DrawRecord rec;
    while (start < n) {
        size_t end = start;
        while (end < n && text[end] != '\n' && text[end] != '\r') ++end;
        switch (read_import_line(std::string_view(text).substr(start, end - start), rec)) {
        case LineKind::Empty:
            break;
        case LineKind::Invalid:
            ++counts.invalid;
            break;
        case LineKind::Draw: {
            auto it = by_date.find(text_key(rec));
            if (it != by_date.end()) {
                if (draws[it->second].numbers() == rec.numbers())
                    ++counts.duplicates;
                else
                    ++counts.conflicts;
                break;
            }
            by_date.emplace(text_key(rec), draws.size());
            draws.push_back(rec);
            ++counts.added;
            break;
        }
        }
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return counts;
}

ImportCounts import_draws_file(const std::string &game, const fs::path &source) {
    const fs::path file = get_game_filename(game);
    // The whole file is read before the history is touched: a file that
    // cannot be read changes nothing.
    const std::string bytes = read_file_bytes(source);
    std::lock_guard<std::mutex> lock(SELAE_UPDATE_LOCK);
    return import_draws_bytes_unlocked(game, bytes);
}

ImportCounts import_draws_bytes_unlocked(const std::string &game, std::string_view bytes) {
    const fs::path file = get_game_filename(game);
    auto draws = load_draws(file);
    const ImportCounts counts = merge_import_text(draws, bytes);
    if (counts.added > 0) save_draws(file, draws);
    return counts;
}

std::string import_summary_text(const std::string &game, const ImportCounts &c) {
    if (c.added > 0)
        return tr_f(
            "{game}\n\nAfegits: {added}\nJa existien: {duplicates}\nConflictes de data: {conflicts}\nLínies "
            "ignorades: {invalid}\n\nS'ha creat còpia de seguretat abans d'escriure.",
            {{"game", game},
             {"added", c.added},
             {"duplicates", c.duplicates},
             {"conflicts", c.conflicts},
             {"invalid", c.invalid}});
    return tr_f(
        "{game}\n\nNo s'ha afegit cap sorteig.\nJa existien: {duplicates}\nConflictes: {conflicts}\nLínies "
        "ignorades: {invalid}",
        {{"game", game}, {"duplicates", c.duplicates}, {"conflicts", c.conflicts}, {"invalid", c.invalid}});
}

std::string import_status_text(const std::string &game, const ImportCounts &c) {
    return tr_f("Importació {game}: {count} sorteigs nous", {{"game", game}, {"count", c.added}});
}

}  // namespace qv
