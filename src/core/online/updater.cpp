#include "core/online/updater.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <mutex>

#include "core/common/error.h"
#include "core/common/system_errors.h"
#include "core/common/text.h"
#include "core/common/tr.h"
#include "core/common/unicode_regex.h"
#include "core/common/worker_pool.h"
#include "core/online/download.h"
#include "core/online/page_text.h"
#include "core/online/site_settings.h"

namespace qv {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

const char *const NO_COMBINATION_TEXT = N_("La pàgina existeix però no s'hi ha trobat la combinació.");
const char *const INVALID_COMBINATION_TEXT = N_("SELAE ha retornat una combinació que no passa la validació.");

const Regex &full_sentence() {
    static const Regex re(
        "combinaci[oó]n\\s+ganadora\\s+ha\\s+correspondido\\s+a\\s+los\\s+siguientes\\s+n[uú]meros\\s*:\\s*"
        "((?:\\d{1,2}\\s*[-–—]\\s*){5}\\d{1,2})",
        RX_CASELESS, {"combinaci"});
    return re;
}

const Regex &short_sentence() {
    static const Regex re("siguientes\\s+n[uú]meros\\s*:\\s*((?:\\d{1,2}\\s*[-–—]\\s*){5}\\d{1,2})", RX_CASELESS,
                          {"siguientes n"});
    return re;
}

const Regex &number_run() {
    static const Regex re("\\d{1,2}");
    return re;
}

// The value of a run of decimal digits of any script.
int digits_value(const std::string &digits) {
    int v = 0;
    for (char32_t c : utf8_to_u32(digits)) v = v * 10 + std::max(0, static_cast<int>(u_charDigitValue(c)));
    return v;
}

std::string slug(Day day) {
    const std::string dmy = format_dmy(day);  // dd/mm/yyyy
    return dmy.substr(0, 2) + "-de-" + std::string(SELAE_MONTHS[static_cast<unsigned>(day.month())]) + "-de-" +
           dmy.substr(6, 4);
}

}  // namespace

std::string _selae_result_url(const std::string &game, Day day) {
    if (game == "Bonoloto") return SELAE_BASE() + "/es/bonoloto/resultados/bonoloto-resultados-del-" + slug(day);
    if (game == "Primitiva")
        return SELAE_BASE() + "/es/la-primitiva/resultados/la-primitiva-resultados-del-" + slug(day);
    throw AppError(tr_f("Joc no reconegut: {game}", {{"game", game}}));
}

bool _selae_is_draw_day(const std::string &game, Day day) {
    if (game == "Bonoloto") return true;
    if (game == "Primitiva") {
        const std::chrono::weekday wd{sys_days(day)};
        return wd == std::chrono::Monday || wd == std::chrono::Thursday || wd == std::chrono::Saturday;
    }
    return false;
}

DrawRecord _parse_selae_draw_page(std::string_view source, Day expected_day) {
    const RegexText text(_html_to_plain_text(source));
    auto m = full_sentence().search(text);
    if (!m) m = short_sentence().search(text);
    if (!m) throw AppError(tr_(NO_COMBINATION_TEXT));
    std::vector<int> numbers;
    for (const auto &run : number_run().find_all(m->group(1))) numbers.push_back(digits_value(run.group(0)));
    std::sort(numbers.begin(), numbers.end());
    const bool valid = numbers.size() == static_cast<size_t>(DRAW_SIZE) &&
                       std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end() &&
                       numbers.front() >= MIN_NUMBER && numbers.back() <= MAX_NUMBER;
    if (!valid) throw AppError(tr_(INVALID_COMBINATION_TEXT));
    return DrawRecord{format_dmy(expected_day), numbers};
}

namespace {

// The path of an address, without trailing slashes.
std::string address_path(const std::string &url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : url.find('/', start + 3);
    if (start == std::string::npos) return {};
    std::string path = url.substr(start, url.find_first_of("?#", start) - start);
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

bool _is_same_day_address(const std::string &requested, const std::string &final_url) {
    return address_path(requested) == address_path(final_url);
}

DayOutcome _fetch_one_selae_day(const std::string &game, Day day) {
    const std::string url = _selae_result_url(game, day);
    std::string page;
    std::string final_url;
    try {
        page = _download_public_page(url, DEFAULT_DOWNLOAD_TIMEOUT, &final_url);
    } catch (const DownloadError &e) {
        if (e.status == 404 || e.status == 410) return {"no_draw", std::nullopt, {}};
        // One line per day: the server goes unnamed and the reason phrase is left out.
        if (e.status != 0) return {"error", std::nullopt, http_status_text(e.status, {})};
        return {"error", std::nullopt, e.what()};
    }
    // Sent on to another day's page, as a site may do for a day without a
    // draw: that page's numbers are not this day's.
    if (!_is_same_day_address(url, final_url)) return {"no_draw", std::nullopt, {}};
    try {
        return {"ok", _parse_selae_draw_page(page, day), {}};
    } catch (const AppError &e) {
        return {"error", std::nullopt, e.what()};
    }
}

UpdateResult _update_game_from_selae_unlocked(const std::string &game, const UpdateProgress &progress, Day today) {
    const fs::path file = get_game_filename(game);
    std::vector<DrawRecord> draws = load_draws(file);
    if (draws.empty())
        throw AppError(
            tr_f("{game}: no hi ha historial local. Importa primer una base TXT/CSV i després podràs "
                 "mantenir-la al dia des de SELAE.",
                 {{"game", game}}));
    // load_draws keeps valid dates only and sorts them, so the last is the newest.
    const Day newest = *parse_dmy(draws.back().date());
    const sys_days start = sys_days(newest) + days(1);
    if (start > sys_days(today)) return {game, 0, 0, {}, format_dmy(newest)};

    std::vector<Day> candidates;
    for (sys_days d = start; d <= sys_days(today); d += days(1))
        if (_selae_is_draw_day(game, Day(d))) candidates.emplace_back(d);
    const int total = static_cast<int>(candidates.size());
    if (total > MAX_ONLINE_UPDATE_DAYS)
        throw AppError(
            tr_f("{game}: l'historial està massa endarrerit per actualitzar-lo en línia d'una tirada ({count} "
                 "dates). Importa primer un TXT/CSV més recent.",
                 {{"game", game}, {"count", total}}));

    std::vector<std::function<DayOutcome()>> jobs;
    jobs.reserve(candidates.size());
    for (Day day : candidates) jobs.emplace_back([game, day] { return _fetch_one_selae_day(game, day); });

    UpdateResult result{game, 0, total, {}, "-"};
    std::vector<DrawRecord> found;
    int done = 0;
    CompletionPool<DayOutcome>::run(std::move(jobs), SELAE_UPDATE_WORKERS, [&](CompletionPool<DayOutcome>::Outcome &o) {
        ++done;
        const std::string date_text = format_dmy(candidates[o.index]);
        if (o.error) {
            std::string description;
            try {
                std::rethrow_exception(o.error);
            } catch (const std::exception &e) {
                description = e.what();
            } catch (...) {
                description = tr_("error desconegut");
            }
            result.errors.push_back(date_text + ": " + description);
        } else if (o.value.status == "ok" && o.value.draw) {
            found.push_back(*o.value.draw);
        } else if (o.value.status == "error") {
            result.errors.push_back(date_text + ": " + o.value.message);
        }
        if (progress) progress(done, total, date_text);
    });

    // What was found is kept even when some days failed.
    if (!found.empty()) {
        draws.insert(draws.end(), found.begin(), found.end());
        save_draws(file, draws);
    }
    result.added = static_cast<int>(found.size());
    const auto after = load_draws(file);
    result.latest = after.empty() ? "-" : after.back().date();
    return result;
}

UpdateResult update_game_from_selae(const std::string &game, const UpdateProgress &progress, Day today) {
    std::lock_guard<std::mutex> lock(SELAE_UPDATE_LOCK);
    return _update_game_from_selae_unlocked(game, progress, today);
}

}  // namespace qv
