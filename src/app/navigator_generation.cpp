// The navigator's analysis, statistics, generation and check screens: each
// show_* builds its screen or report window and sets the status line.
#include <exception>

#include "app/bonoloto_app.h"
#include "app/screens/analysis_screen.h"
#include "app/screens/check_screen.h"
#include "app/screens/generator_screen.h"
#include "app/ui/pdf_export.h"
#include "app/ui/tr.h"
#include "app/ui/widget_kit.h"
#include "core/analysis/analysis_charts.h"
#include "core/analysis/stats_text.h"
#include "core/generation/backtest.h"
#include "core/store/history.h"

namespace qv {

void BonoLotoApp::show_analysis_screen() {
    auto *screen = new AnalysisScreen(*this, content_area());
    install_main_frame(screen);
    screen->setFocus(Qt::OtherFocusReason);
    set_status(trq("Pantalla d'anàlisi"));
}

void BonoLotoApp::show_stats_menu() {
    build_menu_screen(trq("Estadístiques generals"),
                      {{trq("Estadístiques de Bonoloto"), [this] { show_stats_window("Bonoloto"); }},
                       {trq("Estadístiques de Primitiva"), [this] { show_stats_window("Primitiva"); }},
                       {trq("Tornar"), [this] { go_back_main_menu(); }}},
                      trq("Menú d'estadístiques"));
}

void BonoLotoApp::show_stats_window(const std::string &game) {
    ReportContent content;
    content.window_name = QStringLiteral("stats_window");
    content.text_name = QStringLiteral("stats_text");
    content.title = trq_f("Estadístiques generals – {game}", {{"game", game}});
    content.text_accessible_name = trq("Estadístiques");
    content.text_points = 11;
    content.chart_file = qs(chart_file_name("grafic", game));
    try {
        const auto draws = load_draws(get_game_filename(game));
        if (draws.empty()) {
            show_warning(trq_f("No hi ha dades guardades de {game}.", {{"game", game}}));
            return;
        }
        content.text = qs(build_stats_text(draws, game));
        content.chart = history_frequency_chart(draws);
        content.chart_note = qs(uniformity_line(uniformity_test(draws)));
    } catch (const std::exception &e) {
        show_error(qs(e.what()));
        return;
    }

    // The menu stays usable behind the window.
    auto *win = new ReportWindow(*this, content);
    QPlainTextEdit *box = win->text_box();
    win->add_button(trq("Exportar PDF"), [this, box, game] { export_stats_pdf(*this, box, game); });
    win->open_over_main(true);
    set_status(trq_f("Estadístiques obertes de {game}", {{"game", game}}));
}

void BonoLotoApp::show_generator_screen() {
    auto *screen = new GenerationScreen(*this, content_area());
    install_main_frame(screen);
    set_status(trq("Motor de combinacions"));
    screen->refresh_pool_preview();
    screen->setFocus(Qt::OtherFocusReason);
}

void BonoLotoApp::show_ombrel_backtest_window() {
    // The game and window chosen on the generator screen, when it is on show.
    const GenerationScreen *screen = current_screen<GenerationScreen>();
    const std::string game = screen ? screen->game() : std::string("Bonoloto");
    const std::string window_text = screen ? screen->window_text() : std::string();
    open_backtest_window(game, window_text);
}

void BonoLotoApp::open_backtest_window(const std::string &game, const std::string &window_text) {
    ReportContent content;
    content.window_name = QStringLiteral("ombrel_backtest_window");
    content.text_name = QStringLiteral("ombrel_backtest_text");
    content.title = trq_f("Prova Sorvenc – {game}", {{"game", game}});
    content.text_accessible_name = trq("Informe de la prova Sorvenc");
    content.text_points = 10;
    content.chart_file = qs(chart_file_name("grafic_caixa", game));
    try {
        const auto draws = load_draws(get_game_filename(game));
        BacktestOutcome outcome = run_named_backtest(draws, game, backtest_windows(window_text));
        content.text = qs(outcome.report);
        content.chart = std::move(outcome.chart);
    } catch (const std::exception &e) {
        show_error(qs(e.what()));
        return;
    }

    auto *win = new ReportWindow(*this, content);
    const QString report_text = content.text;
    win->add_button(trq("Copiar"), [this, win, report_text] {
        dialogs().set_clipboard(report_text);
        show_info(trq("Informe copiat al porta-retalls."), win);
    });
    win->add_button(
        trq("Tancar"), [win] { win->close(); }, true);
    win->open_over_main(false);
    set_status(trq_f("Prova Sorvenc oberta de {game}", {{"game", game}}));
}

void BonoLotoApp::show_check_screen() {
    auto *screen = new CheckScreen(*this, content_area());
    install_main_frame(screen);
    set_status(trq("Comprovador de resultats"));
    screen->focus_winning_entry();
}

}  // namespace qv
