#include "core/generation/generator_run.h"

#include <algorithm>

#include "core/common/error.h"
#include "core/common/text.h"
#include "core/common/tr.h"
#include "core/common/vector_state.h"
#include "core/generation/generator_report.h"
#include "core/generation/sorvenc_generator.h"
#include "core/generation/strategy_generator.h"

namespace qv {

namespace {

std::vector<int> sorted_unique(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

SharedDraws load_game(const std::string &game) {
    auto draws = std::make_shared<const LoadedHistory>(load_draws(get_game_filename(game)));
    if (draws->draws.empty()) throw AppError(tr_f("No hi ha sorteigs guardats de {game}.", {{"game", game}}));
    return draws;
}

std::shared_ptr<const AnalysisResult> analyse_and_cache(const SharedDraws &draws, const std::string &game,
                                                        long long window, AnalysisCache &cache) {
    auto result = std::make_shared<const AnalysisResult>(calculate_shared_analysis(draws, game, window));
    cache.analysis = result;
    cache.signature = data_signature(draws->draws);
    return result;
}

std::vector<int> parse_fixed(const std::string &text) {
    const std::string t = trim_ws(text);
    if (t.empty()) return {};
    return parse_numbers_text(t, 1, 6);
}

std::vector<int> join_fixed(std::vector<int> pool, const std::vector<int> &fixed) {
    pool.insert(pool.end(), fixed.begin(), fixed.end());
    return sorted_unique(std::move(pool));
}

}  // namespace

std::vector<int> pool_for_generator_source(const std::string &source, const AnalysisResult &a) {
    if (source == "tots") {
        std::vector<int> all;
        for (int n = MIN_NUMBER; n <= MAX_NUMBER; ++n) all.push_back(n);
        return all;
    }
    if (source == "sortits") return sorted_unique(a.sortits);
    if (source == "no_sortits" || source == "Sorvenc") return sorted_unique(a.no_sortits);
    if (source == "repetits") return sorted_unique(a.repetits);
    if (source == "freds") return sorted_unique(a.cold_numbers);
    if (source == "calents") return sorted_unique(a.hot_numbers);
    if (source == "vençuts") return sorted_unique(a.overdue_numbers);
    throw AppError(tr_f("Caixa desconeguda: {source}", {{"source", source}}));
}

std::pair<int, int> parse_profile_range(const std::string &text) {
    const size_t dash = text.find('-');
    auto lo = parse_whole_number(trim_ws(text.substr(0, dash)));
    auto hi = dash == std::string::npos ? lo : parse_whole_number(trim_ws(text.substr(dash + 1)));
    if (!lo || !hi) throw AppError(tr_f("Rang de perfil no vàlid: {range}", {{"range", text}}));
    return {static_cast<int>(*lo), static_cast<int>(*hi)};
}

int parse_generator_count(const std::string &text) {
    auto v = parse_whole_number(trim_ws(text));
    if (!v || *v < 1 || *v > MAX_GENERATOR_COMBO_COUNT)
        throw AppError(tr_f("Introdueix número entre 1 i {max}", {{"max", MAX_GENERATOR_COMBO_COUNT}}));
    return static_cast<int>(*v);
}

std::string ombrel_window_digits(const std::string &text) {
    std::string t = trim_ws(text);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    const size_t first = t.find_first_not_of('0');
    return first == std::string::npos ? "0" : t.substr(first);
}

long long parse_ombrel_window_count(const std::string &text) {
    auto v = parse_whole_number(trim_ws(text));
    if (!v)
        throw AppError(
            tr_("Estratègia Sorvenc: introdueix un número de sorteigs vàlid per fer la caixa dels no sortits."));
    if (*v < 1) throw AppError(tr_("Estratègia Sorvenc: el número de sorteigs ha de ser com a mínim 1."));
    return *v;
}

namespace {

std::shared_ptr<const AnalysisResult> cached_or_new_analysis(const SharedDraws &draws, const std::string &game,
                                                             AnalysisCache &cache) {
    if (cache.analysis && cache.signature && cache.analysis->game == game &&
        *cache.signature == data_signature(draws->draws))
        return cache.analysis;
    const long long window = std::min<long long>(5, static_cast<long long>(draws->draws.size()));
    return analyse_and_cache(draws, game, window, cache);
}

std::shared_ptr<const AnalysisResult> ombrel_analysis(const SharedDraws &draws, const std::string &game,
                                                      const std::string &window_text, AnalysisCache &cache) {
    const long long window = parse_ombrel_window_count(window_text);
    if (window > static_cast<long long>(draws->draws.size()))
        // TRANSLATORS: {requested} is the number as the person typed it; {stored} how many draws there are.
        throw AppError(
            tr_f("Estratègia Sorvenc: has demanat {requested} sorteigs, però només n'hi ha {stored} "
                 "guardats de {game}.",
                 {{"requested", ombrel_window_digits(window_text)}, {"stored", draws->draws.size()}, {"game", game}}));
    return analyse_and_cache(draws, game, window, cache);
}

// The analysis of the chosen source over a history read once: the classic
// sources also need the whole history for the draws to avoid.
std::shared_ptr<const AnalysisResult> analysis_for(const GeneratorChoices &c, const SharedDraws &draws,
                                                   AnalysisCache &cache) {
    return c.source == "Sorvenc" ? ombrel_analysis(draws, c.game, c.window_text, cache)
                                 : cached_or_new_analysis(draws, c.game, cache);
}

}  // namespace

std::shared_ptr<const AnalysisResult> get_or_build_analysis(const std::string &game, AnalysisCache &cache) {
    return cached_or_new_analysis(load_game(game), game, cache);
}

std::shared_ptr<const AnalysisResult> build_ombrel_analysis(const std::string &game, const std::string &window_text,
                                                            AnalysisCache &cache) {
    return ombrel_analysis(load_game(game), game, window_text, cache);
}

std::string generator_pool_text(const std::vector<int> &pool, const std::vector<int> &fixed) {
    std::string text = pool.empty() ? tr_("Caixa buida") : format_numbers(pool);
    if (!fixed.empty()) text += tr_f("   |   FIXOS: {numbers}", {{"numbers", format_numbers(fixed)}});
    return text;
}

std::string generator_pool_preview(const GeneratorChoices &c, AnalysisCache &cache) {
    try {
        const auto analysis = analysis_for(c, load_game(c.game), cache);
        std::vector<int> pool = pool_for_generator_source(c.source, *analysis);
        std::vector<int> fixed;
        try {
            fixed = parse_fixed(c.fixed_text);
        } catch (const AppError &) {
            fixed.clear();  // the preview ignores fixed numbers it cannot read
        }
        if (c.source == "Sorvenc") pool = join_fixed(std::move(pool), fixed);
        return generator_pool_text(pool, fixed);
    } catch (const std::exception &e) {
        return tr_f("No es pot calcular encara: {reason}", {{"reason", e.what()}});
    }
}

Json generator_metadata(const std::string &source, const AnalysisResult &analysis, size_t pool_size,
                        const std::vector<int> &fixed) {
    Json meta = Json::object();
    meta["source"] = source;
    meta["analysis_count"] = analysis.draw_count;
    meta["analysis_until"] = analysis.selected_draws.empty() ? std::string() : analysis.selected_draws.back().date();
    meta["pool_size"] = pool_size;
    meta["fixed_numbers"] = fixed;
    meta["sorvenc_window"] = source == "Sorvenc" ? Json(analysis.draw_count) : Json(nullptr);
    return meta;
}

GeneratorOutcome run_generation(const GeneratorChoices &c, AnalysisCache &cache) {
    clear_vector_upper_state();
    const int count = parse_generator_count(c.count_text);
    GeneratorOutcome out;
    out.fixed = parse_fixed(c.fixed_text);
    const SharedDraws draws = load_game(c.game);
    out.analysis = analysis_for(c, draws, cache);
    out.pool = pool_for_generator_source(c.source, *out.analysis);

    ComboProfile profile;
    std::tie(profile.min_odd, profile.max_odd) = parse_profile_range(c.odd_choice);
    std::tie(profile.min_low, profile.max_low) = parse_profile_range(c.low_choice);
    profile.max_same_decade = parse_profile_range(c.decade_choice).first;

    if (c.source == "Sorvenc") {
        out.pool = join_fixed(std::move(out.pool), out.fixed);
        out.columns = generate_sorvenc_no_sortits_combos(out.pool, count, out.fixed, profile);
    } else {
        const std::map<int, double> *weights = c.source == "tots" ? nullptr : &out.analysis->score_map;
        const ComboSet avoid = combo_set_of_draws(draws->draws);
        out.columns = generate_strategy_combos(out.pool, count, out.fixed, weights, profile, 12000, &avoid, 4);
    }

    out.pool_text = generator_pool_text(out.pool, out.fixed);
    GeneratorReportData report;
    report.game = c.game;
    report.source = c.source;
    report.pool = out.pool;
    report.fixed = out.fixed;
    report.odd_choice = c.odd_choice;
    report.low_choice = c.low_choice;
    report.decade_choice = c.decade_choice;
    report.profile = profile;
    report.analysis_draw_count = out.analysis->draw_count;
    report.columns = out.columns;
    out.report = build_generator_report(report);
    out.metadata = generator_metadata(c.source, *out.analysis, out.pool.size(), out.fixed);
    return out;
}

std::string generator_status_text(const GeneratorChoices &c, size_t columns) {
    return tr_f("Generades {count} combinacions per {game} amb caixa {source}",
                {{"count", columns}, {"game", c.game}, {"source", play_source_label(c.source)}});
}

}  // namespace qv
