/*
 * Feeds raw bytes to the program's readers and checks what comes back. A target either calls a
 * reader directly or first writes the bytes into a scratch data directory and loads them from
 * there; results then go through require, which aborts on a false condition. An AppError counts as
 * a proper refusal in the targets that catch it and escapes from the others. The scratch directory
 * serves the whole process, so a target that uses it overwrites its file before each load.
 */
#include "fuzz_targets.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "core/accounts/account_store.h"
#include "core/checking/saved_plays.h"
#include "core/common/error.h"
#include "core/common/text.h"
#include "core/online/draw_search.h"
#include "core/online/official_results.h"
#include "core/online/once_results.h"
#include "core/online/page_text.h"
#include "core/online/updater.h"
#include "core/store/data_dir.h"
#include "core/store/draw_import.h"
#include "core/store/history.h"

namespace qv::fuzz {

namespace {

// A broken promise stops the run where a fuzzer and a test both see it.
void require(bool ok, const char *what) {
    if (ok) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

// The file readers read from a data directory of their own, made once.
void use_scratch_data_dir() {
    static const bool ready = [] {
        char tmpl[] = "/tmp/quirvell_fuzz_XXXXXX";
        const char *dir = ::mkdtemp(tmpl);
        require(dir != nullptr, "scratch directory");
        set_base_dir(dir);
        ensure_data_files();
        // mkdtemp fills in the X's in place, so dir points into the local array and dies with this
        // lambda. The static copy outlives it, needs no capture in the atexit lambda and, being
        // built before the handler is registered, is destroyed only after the handler has run.
        static const std::string made = dir;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(made, ec);
        });
        return true;
    }();
    (void)ready;
}

void write_bytes(const fs::path &path, std::string_view bytes) {
    // Truncation drops what is left of a longer earlier input, and the stream closes on return, so
    // the bytes are handed over before a reader opens the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool is_draw(const DrawRecord &d) {
    if (!validate_date(d.date())) return false;
    const auto &n = d.numbers();
    for (size_t i = 0; i < n.size(); ++i) {
        if (n[i] < MIN_NUMBER || n[i] > MAX_NUMBER) return false;
        if (i > 0 && n[i - 1] >= n[i]) return false;
    }
    return true;
}

// once_history expects dates ending in /03/2025, so that check has to change with this month.
const CivilDate kMonth{std::chrono::year{2025}, std::chrono::March, std::chrono::day{1}};

void draw_line(std::string_view in) {
    if (auto d = parse_draw_line(in)) {
        require(is_draw(*d), "a parsed line is a valid draw");
        // What is written back reads back the same.
        std::string line = draws_text({*d});
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        // Both sides are optionals, so a written line that is refused on the way back compares
        // unequal and fails too.
        require(parse_draw_line(line) == d, "a written draw reads back");
    }
}

void history_file(std::string_view in) {
    use_scratch_data_dir();
    write_bytes(BONOLOTO_FILE(), in);
    std::vector<DrawRecord> draws;
    try {
        draws = load_draws(BONOLOTO_FILE());
    } catch (const AppError &) {
        return;
    }
    for (const DrawRecord &d : draws) require(is_draw(d), "a loaded draw is valid");
    for (size_t i = 1; i < draws.size(); ++i)
        require(draws[i - 1].day() <= draws[i].day(), "a history loads in date order");
}

void import_file(std::string_view in) {
    // One draw is present from the start, which gives the input something to repeat or contradict
    // and accounts for the 1 in the size check: two added draws must leave three.
    std::vector<DrawRecord> draws = {{"01/01/2020", {1, 2, 3, 4, 5, 6}}};
    const ImportCounts c = merge_import_text(draws, in);
    // Checked first because a negative count would wrap to a huge value in the size_t cast that
    // follows.
    require(c.added >= 0 && c.duplicates >= 0 && c.conflicts >= 0 && c.invalid >= 0, "counts are counts");
    require(draws.size() == 1u + static_cast<size_t>(c.added), "every added draw is appended");
    for (const DrawRecord &d : draws) require(is_draw(d), "an imported draw is valid");
}

void accounts_file(std::string_view in) {
    use_scratch_data_dir();
    write_bytes(ACCOUNTS_FILE(), in);
    try {
        for (const Account &a : load_accounts())
            require(!a.name.empty() && (a.role == "user" || a.role == "admin"), "a loaded account is whole");
    } catch (const AppError &) {
    }
}

void saved_plays(std::string_view in) {
    use_scratch_data_dir();
    write_bytes(ULTIMA_BONOLOTO(), in);
    (void)load_last_play("Bonoloto");
}

void page_text(std::string_view in) {
    const std::string text = _html_to_plain_text(in);
    require(is_valid_utf8(text), "plain text is UTF-8");
    require(text == trim_ws(text), "plain text is trimmed");
}

void day_page(std::string_view in) {
    const Day day{std::chrono::year{2025}, std::chrono::March, std::chrono::day{7}};
    try {
        const DrawRecord d = _parse_selae_draw_page(in, day);
        require(is_draw(d) && d.date() == "07/03/2025", "a read draw is valid and of the day asked");
    } catch (const AppError &) {
    }
}

void selae_history_items(std::string_view in) {
    const auto items = _extract_selae_history_items(in, OFFICIAL_RESULTS_LIMIT);
    require(items.size() <= static_cast<size_t>(OFFICIAL_RESULTS_LIMIT), "at most the limit");
    for (const auto &i : items) require(i.date.ok(), "item dates are real dates");
}

void selae_summary(std::string_view in) {
    for (const SelaeGame &g : SELAE_PUBLIC_GAMES) require(is_valid_utf8(_selae_result_summary(g.name, in)), "UTF-8");
}

// The length is tested before substr(2, 8), which throws on a string shorter than two characters;
// "15/03/2025" gives "/03/2025".
void once_history(std::string_view in) {
    for (const OnceGame &g : ONCE_HISTORY_GAMES)
        for (const OfficialResult &r : _parse_once_history(g.name, in, kMonth))
            require(r.date.size() == 10 && r.date.substr(2, 8) == "/03/2025", "a line is dated in its month");
    (void)_spanish_written_date_to_numeric(std::string(in));
}

void once_coupon_detail(std::string_view in) { (void)_parse_once_coupon_detail(in, kMonth, "u"); }

// Compares two routes from the same bytes to lines: parsing the whole answer and then picking from
// it, against reading it element by element. An answer the first route refuses returns early, so
// the second is tried only on answers the first accepts.
void search_answer(std::string_view in) {
    Json array;
    try {
        array = _parse_draw_search_answer(in, "EuroDreams");
    } catch (const AppError &) {
        return;
    }
    require(array.is_array(), "an answer is an array");
    for (const Json &e : array) {
        (void)_search_draw_date(e);
        (void)ints_from(e);
    }
    const SelaeGame &game = *find_selae_game("EuroDreams");
    const auto lines = _eurodreams_lines(array, game, 7);
    require(lines.size() <= 7u, "at most the limit");
    require(_eurodreams_answer_lines(in, game, 7) == lines, "the answer read element by element gives the same lines");
}

}  // namespace

// Callers look names up with at(), which throws on an unknown one. The replay test needs a corpus
// folder with at least one file per key, so a new entry needs a seed input as well.
const std::map<std::string, Target> &targets() {
    static const std::map<std::string, Target> all = {
        {"draw_line", draw_line},
        {"history_file", history_file},
        {"import_file", import_file},
        {"accounts_file", accounts_file},
        {"saved_plays", saved_plays},
        {"page_text", page_text},
        {"day_page", day_page},
        {"selae_history_items", selae_history_items},
        {"selae_summary", selae_summary},
        {"once_history", once_history},
        {"once_coupon_detail", once_coupon_detail},
        {"search_answer", search_answer},
    };
    return all;
}

}  // namespace qv::fuzz
