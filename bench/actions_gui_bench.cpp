// Each screen's main action on the real histories, through the screens
// themselves on the offscreen platform, from the click up to the result
// shown and painted: what a person waits for after pressing the button.
// Dialogs are answered by the tests' scripted dialogs, so a save lands in a
// file without a file chooser being shown. Each reports wall and CPU time.
// Every action that reads the history runs twice: on the real Bonoloto
// history (argument 0) and on a made-up one of 100,000 draws in its place,
// to show which costs grow with the history.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/screens/analysis_screen.h"
#include "core/analysis/analysis_run.h"
#include "core/store/data_dir.h"
#include "core/store/history.h"
#include "support/gui_support.h"
#include "synthetic_history.h"

namespace {

namespace fs = std::filesystem;
using qv::test::AppHarness;

const fs::path kFixtures = QV_BENCH_FIXTURES;

// A program on a temporary data folder holding both real histories, or the
// real Primitiva one and `draws` made-up Bonoloto draws.
struct Program {
    AppHarness h{true, false};
    explicit Program(size_t draws = 0) {
        fs::copy_file(kFixtures / "bonoloto_history.txt", qv::BONOLOTO_FILE(), fs::copy_options::overwrite_existing);
        fs::copy_file(kFixtures / "primitiva_history.txt", qv::PRIMITIVA_FILE(), fs::copy_options::overwrite_existing);
        if (draws > 0)
            fs::copy_file(qv::bench::synthetic_history_file(draws), qv::BONOLOTO_FILE(),
                          fs::copy_options::overwrite_existing);
        h.build();
        h.app->login("Admin", "admin");
    }
    // Presses the button and lets the window lay out and paint what came back.
    void press(const QString &text) {
        h.click(text);
        QApplication::processEvents();
    }
    QPushButton *button_in(QWidget *window, const QString &text) {
        for (auto *b : window->findChildren<QPushButton *>())
            if (b->text() == text) return b;
        return nullptr;
    }
    QWidget *window_named(const char *name) {
        for (QWidget *w : h.root->findChildren<QWidget *>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    void close_windows(const char *name) {
        for (QWidget *w : h.root->findChildren<QWidget *>(name)) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // The next save dialog answers with this file, removed beforehand.
    fs::path next_save(const char *name) {
        const fs::path target = qv::EXPORTS_DIR() / name;
        fs::remove(target);
        h.dialogs->files.push_back(target.string());
        return target;
    }
};

// The Bonoloto history's length as the analysis window: "the whole history".
QString whole_history() { return QString::number(qv::load_draws(qv::BONOLOTO_FILE()).size()); }

size_t history_draws(const benchmark::State &state, int arg = 0) { return static_cast<size_t>(state.range(arg)); }

// Real history, then 100k made-up draws.
void both_histories(benchmark::internal::Benchmark *b) { b->Arg(0)->Arg(100000); }

// Wall time decides the iterations and is the "Time" column; "CPU" is the
// whole process's, so work on other threads counts too.
void timed(benchmark::internal::Benchmark *b) {
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

void fail_unless(benchmark::State &state, bool ok, const char *what) {
    if (!ok) state.SkipWithError(what);
}

// "Fer anàlisi" with the window typed: 5 draws, 100, 9,361 (the whole real
// history); the second argument is the history's length, 0 the real one.
void BM_analysis(benchmark::State &state) {
    Program p(history_draws(state, 1));
    p.h.app->show_analysis_screen();
    QApplication::processEvents();
    auto *entry = p.h.find<QLineEdit>("analysis_count");
    const QString window = QString::number(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        entry->setText(window);
        p.h.app->forget_analysis();
        state.ResumeTiming();
        p.press("Fer anàlisi");
    }
    fail_unless(state, p.h.app->analysis() != nullptr, "no analysis");
}
BENCHMARK(BM_analysis)->ArgsProduct({{5, 100, 9361}, {0, 100000}})->Apply(timed);

// "Fer anàlisi" over the whole Bonoloto history, the real one (argument 0)
// or a made-up one of that many draws, three ways: pressed and painted as
// above; the screen's action alone (read, analysis, summary, table, charts)
// with the paint that follows, without the press; and what the core does for
// it, the history read and the analysis. The summary has a line per draw of
// the window, so its cost grows with the history.
void use_bonoloto_history(size_t draws) {
    if (draws > 0)
        fs::copy_file(qv::bench::synthetic_history_file(draws), qv::BONOLOTO_FILE(),
                      fs::copy_options::overwrite_existing);
}

void BM_analysis_whole_history(benchmark::State &state, bool press) {
    Program p;
    use_bonoloto_history(static_cast<size_t>(state.range(0)));
    p.h.app->show_analysis_screen();
    QApplication::processEvents();
    p.h.find<QLineEdit>("analysis_count")->setText(QString::number(qv::load_draws(qv::BONOLOTO_FILE()).size()));
    auto *screen = qobject_cast<qv::AnalysisScreen *>(p.h.app->current_frame());
    if (!screen) {
        state.SkipWithError("no analysis screen");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        p.h.app->forget_analysis();
        state.ResumeTiming();
        if (press) {
            p.press("Fer anàlisi");
        } else {
            screen->run_analysis();
            QApplication::processEvents();
        }
    }
    fail_unless(state, p.h.app->analysis() != nullptr && p.h.dialogs->messages().empty(), "no analysis");
}
BENCHMARK_CAPTURE(BM_analysis_whole_history, pressed, true)->Arg(0)->Arg(100000)->Apply(timed);
BENCHMARK_CAPTURE(BM_analysis_whole_history, action, false)->Arg(0)->Arg(100000)->Apply(timed);

void BM_analysis_whole_history_core(benchmark::State &state) {
    Program p;
    use_bonoloto_history(static_cast<size_t>(state.range(0)));
    const std::string window = std::to_string(qv::load_draws(qv::BONOLOTO_FILE()).size());
    bool ok = true;
    for (auto _ : state) {
        qv::AnalysisCache cache;
        const auto out = qv::run_analysis_for("Bonoloto", window, cache);
        ok = ok && out.result && out.warning.empty();
        benchmark::DoNotOptimize(out.result.get());
    }
    fail_unless(state, ok, "no analysis");
}
BENCHMARK(BM_analysis_whole_history_core)->Arg(0)->Arg(100000)->Apply(timed);

// "GENERAR COMBINACIONS" on Bonoloto: a classic box, then Sorvenc over the
// default window and over one draw (a box of 43 numbers), 20 and 200 columns,
// with the default profile and the widest the screen offers (odd 1-5, low
// 1-5, 4 per decade).
void BM_generator(benchmark::State &state, const char *source, const char *window, const char *columns,
                  const char *range, const char *decade) {
    Program p(history_draws(state));
    p.h.app->show_generator_screen();
    QApplication::processEvents();
    auto *odd = p.h.find<QComboBox>("odd_profile");
    auto *decades = p.h.find<QComboBox>("decade_limit");
    p.h.find<QComboBox>("generator_source")->setCurrentText(source);
    p.h.find<QLineEdit>("ombrel_window")->setText(window);
    p.h.find<QLineEdit>("generator_combo_count")->setText(columns);
    odd->setCurrentText(range);
    p.h.find<QComboBox>("low_profile")->setCurrentText(range);
    decades->setCurrentText(decade);
    QApplication::processEvents();
    for (auto _ : state) p.press("GENERAR COMBINACIONS");
    fail_unless(state, p.h.dialogs->messages().empty(), "the generator refused");
    fail_unless(state, odd->currentText() == range && decades->currentText() == decade, "no such profile");
}
BENCHMARK_CAPTURE(BM_generator, classic_sortits_20, "sortits", "5", "20", "2-4", "2")
    ->Apply(both_histories)
    ->Apply(timed);
BENCHMARK_CAPTURE(BM_generator, classic_tots_200, "tots", "5", "200", "2-4", "2")->Apply(both_histories)->Apply(timed);
BENCHMARK_CAPTURE(BM_generator, sorvenc_window5_200, "Sorvenc", "5", "200", "2-4", "2")
    ->Apply(both_histories)
    ->Apply(timed);
BENCHMARK_CAPTURE(BM_generator, sorvenc_box43_200, "Sorvenc", "1", "200", "2-4", "2")
    ->Apply(both_histories)
    ->Apply(timed);
BENCHMARK_CAPTURE(BM_generator, sorvenc_window5_200_widest, "Sorvenc", "5", "200", "1-5", "4")
    ->Apply(both_histories)
    ->Apply(timed);
BENCHMARK_CAPTURE(BM_generator, sorvenc_box43_200_widest, "Sorvenc", "1", "200", "1-5", "4")
    ->Apply(both_histories)
    ->Apply(timed);
// "Provar caixa Sorvenc": the back-test window opened over the whole history.
void BM_backtest(benchmark::State &state) {
    Program p(history_draws(state));
    p.h.app->show_generator_screen();
    QApplication::processEvents();
    for (auto _ : state) {
        p.press("Provar caixa Sorvenc");
        state.PauseTiming();
        fail_unless(state, p.window_named("ombrel_backtest_window") != nullptr, "no back-test window");
        p.close_windows("ombrel_backtest_window");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_backtest)->Apply(both_histories)->Apply(timed);

// "Estadístiques de Bonoloto": the statistics window over the whole history.
void BM_statistics(benchmark::State &state) {
    Program p(history_draws(state));
    p.h.app->show_stats_menu();
    QApplication::processEvents();
    for (auto _ : state) {
        p.press("Estadístiques de Bonoloto");
        state.PauseTiming();
        fail_unless(state, p.window_named("stats_window") != nullptr, "no statistics window");
        p.close_windows("stats_window");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_statistics)->Apply(both_histories)->Apply(timed);

// "Exportar PDF" of the analysis of the whole history.
void BM_analysis_pdf(benchmark::State &state) {
    Program p(history_draws(state));
    p.h.app->show_analysis_screen();
    QApplication::processEvents();
    p.h.find<QLineEdit>("analysis_count")->setText(whole_history());
    p.press("Fer anàlisi");
    fs::path target;
    for (auto _ : state) {
        state.PauseTiming();
        target = p.next_save("analisi.pdf");
        state.ResumeTiming();
        p.press("Exportar PDF");
        fail_unless(state, fs::exists(target), "no PDF");
    }
    // Its cost follows the document: a line per draw of the window.
    std::error_code ec;
    state.counters["kB"] = static_cast<double>(fs::file_size(target, ec)) / 1000.0;
}
BENCHMARK(BM_analysis_pdf)->Apply(both_histories)->Apply(timed);

// "Exportar PDF" of the statistics window.
void BM_statistics_pdf(benchmark::State &state) {
    Program p(history_draws(state));
    p.h.app->show_stats_menu();
    QApplication::processEvents();
    p.press("Estadístiques de Bonoloto");
    QWidget *win = p.window_named("stats_window");
    QPushButton *exp = win ? p.button_in(win, "Exportar PDF") : nullptr;
    if (!exp) {
        state.SkipWithError("no statistics window");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path target = p.next_save("estadistiques.pdf");
        state.ResumeTiming();
        exp->click();
        QApplication::processEvents();
        fail_unless(state, fs::exists(target), "no PDF");
    }
}
BENCHMARK(BM_statistics_pdf)->Apply(both_histories)->Apply(timed);

// "PDF" of 200 generated Sorvenc columns from the 43-number box.
void BM_generator_pdf(benchmark::State &state) {
    Program p(history_draws(state));
    p.h.app->show_generator_screen();
    QApplication::processEvents();
    p.h.find<QLineEdit>("ombrel_window")->setText("1");
    p.h.find<QLineEdit>("generator_combo_count")->setText("200");
    p.press("GENERAR COMBINACIONS");
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path target = p.next_save("combinacions.pdf");
        state.ResumeTiming();
        p.press("PDF");
        fail_unless(state, fs::exists(target), "no PDF");
    }
}
BENCHMARK(BM_generator_pdf)->Apply(both_histories)->Apply(timed);

// The made-up draws as a CSV laid out like the real one (complement and
// refund columns included), written once per size next to the history file.
fs::path synthetic_import_csv(size_t draws) {
    struct Files {
        std::vector<fs::path> paths;
        ~Files() {
            std::error_code ec;
            for (const auto &p : paths) fs::remove(p, ec);
        }
    };
    static Files files;
    fs::path path = qv::bench::synthetic_history_file(draws);
    path.replace_extension(".csv");
    if (fs::exists(path)) return path;
    files.paths.push_back(path);
    std::string text = "Data;N1;N2;N3;N4;N5;N6;Complementari;Reintegrament\n";
    size_t i = 0;
    for (const auto &d : qv::bench::synthetic_draws(draws)) {
        text += d.date();
        int complement = qv::MIN_NUMBER;
        for (int n : d.numbers()) {
            text += ';' + std::to_string(n);
            if (n == complement) ++complement;
        }
        text += ';' + std::to_string(complement) + ';' + std::to_string(i++ % 10) + '\n';
    }
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// "Seleccionar fitxer i importar": the real 9,361-draw Bonoloto CSV, or that
// many made-up draws as a CSV, into an empty history.
void BM_import_csv(benchmark::State &state) {
    Program p;
    const fs::path source =
        history_draws(state) > 0 ? synthetic_import_csv(history_draws(state)) : kFixtures / "bonoloto_import.csv";
    p.h.app->show_import_draws_screen();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(qv::BONOLOTO_FILE());
        p.h.dialogs->files.push_back(source.string());
        p.h.dialogs->events.clear();
        state.ResumeTiming();
        p.press("Seleccionar fitxer i importar");
    }
    fail_unless(state, !p.h.dialogs->of_kind("info").empty(), "no import summary");
}
BENCHMARK(BM_import_csv)->Apply(both_histories)->Apply(timed);

}  // namespace

int main(int argc, char **argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
