#include "app/screens/analysis_screen.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

#include "app/ui/fonts.h"
#include "app/ui/keys.h"
#include "app/ui/pdf_export.h"
#include "app/ui/program.h"
#include "app/ui/qt_text.h"
#include "app/ui/screen_host.h"
#include "app/ui/tr.h"
#include "app/ui/widget_kit.h"
#include "core/analysis/analysis.h"
#include "core/analysis/analysis_charts.h"
#include "core/analysis/analysis_report.h"
#include "core/analysis/analysis_run.h"
#include "core/common/error.h"
#include "core/common/export_path.h"
#include "core/common/text.h"

namespace qv {

AnalysisScreen::AnalysisScreen(ScreenHost &host, QWidget *parent) : QFrame(parent), host_(host) {
    add_title(
        this, trq("Anàlisi de sorteigs"),
        trq("Analitza la finestra triada i separa sortits, repetits, no sortits, freqüències i retards. Les etiquetes "
            "descriuen l'historial; no prediuen el futur."));
    build_controls();
    vbox(this)->addSpacing(8);
    build_tabs();
    bind_keys();
    setFocusPolicy(Qt::StrongFocus);
}

void AnalysisScreen::build_controls() {
    auto *row = new QWidget(this);
    row->setObjectName("analysis_controls");
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(18, 0, 18, 6);
    h->setSpacing(6);
    h->addStretch(1);

    auto *game_label = styled_label(row, trq("Joc:"), body_font(12), Colour::Text);
    h->addWidget(game_label);
    game_box_ = new QComboBox(row);
    game_box_->setObjectName("analysis_game");
    game_box_->setFont(body_font(12));
    game_box_->addItems({QStringLiteral("Bonoloto"), QStringLiteral("Primitiva")});
    game_box_->setEditable(false);
    // 14 characters of text plus the arrow.
    set_width_in_chars(game_box_, 14, 28);
    tie_label(game_label, game_box_);
    h->addWidget(game_box_);
    h->addSpacing(12);

    auto *count_label = styled_label(row, trq("Últims sorteigs a analitzar:"), body_font(12), Colour::Text);
    h->addWidget(count_label);
    count_entry_ = char_entry(row, 10, body_font(11), 12, Qt::AlignCenter);
    count_entry_->setText(QString::number(DEFAULT_ANALYSIS_WINDOW));
    count_entry_->setObjectName("analysis_count");
    count_entry_->setAccessibleName(trq("Últims sorteigs a analitzar"));
    tie_label(count_label, count_entry_);
    h->addWidget(count_entry_);
    h->addSpacing(12);

    add_row_button(row, h, trq("Fer anàlisi"), [this] { run_analysis(); });
    add_row_button(row, h, trq("Exportar PDF"), [this] {
        export_analysis_pdf(
            host_, [this] { return shown_summary(); }, ss(game_box_->currentText()));
    });
    add_row_button(row, h, trq("Exportar TXT"), [this] { export_analysis_txt(); });
    h->addWidget(back_button(row, [this] { host_.go_to(Destination::MainMenu); }));
    h->addStretch(1);
    vbox(this)->addWidget(row);
}

// make_button stacks into a vertical layout, so each button gets a holder in the row.
// Sized to its text so the row fits the narrowest main window.
QPushButton *AnalysisScreen::add_row_button(QWidget *row, QHBoxLayout *h, const QString &text,
                                            std::function<void()> command) {
    auto *holder = new QWidget(row);
    QPushButton *b = make_button_spaced(holder, text, std::move(command), 8, 0, 7);
    b->setFixedWidth(QFontMetrics(b->font()).horizontalAdvance(text) + 32);
    h->addWidget(holder);
    return b;
}

void AnalysisScreen::build_tabs() {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("analysis_tabs");
    tabs_->setAccessibleName(trq("Anàlisi"));
    tabs_->setFont(body_font(11));
    tabs_->addTab(build_summary(), trq("Resum"));
    tabs_->addTab(build_table(), trq("Taula"));
    chart_ = new ChartPanel(host_, nullptr, trq(NO_ANALYSIS_YET));
    // Side by side, both charts fit the tab's height without scrolling.
    chart_->set_side_by_side(true);
    tabs_->addTab(chart_, trq("Gràfic"));

    auto *tabs_wrap = new QWidget(this);
    auto *tw = new QVBoxLayout(tabs_wrap);
    tw->setContentsMargins(18, 0, 18, 12);
    tw->addWidget(tabs_);
    vbox(this)->addWidget(tabs_wrap, 1);
}

// A line per draw of the window: a text box laid out every one of them, which
// over a long history cost far more than the analysis.
LinesView *AnalysisScreen::build_summary() {
    summary_view_ = new LinesView([this](const QString &text) { host_.dialogs().set_clipboard(text); });
    summary_view_->setObjectName("analysis_summary");
    summary_view_->setAccessibleName(trq("Resum"));
    summary_view_->setFont(mono_font(11));
    summary_view_->set_text(trq(NO_ANALYSIS_YET));
    return summary_view_;
}

QTableWidget *AnalysisScreen::build_table() {
    table_ = new QTableWidget(0, 3);
    table_->setObjectName("analysis_table");
    table_->setAccessibleName(trq("Taula"));
    table_->setHorizontalHeaderLabels({trq("Número"), trq("Freq. finestra"), trq("Puntuació estratègia")});
    style_table(table_);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->setColumnWidth(0, 120);
    table_->setColumnWidth(1, 160);
    table_->setColumnWidth(2, 180);
    return table_;
}

// Escape on the screen, Return moves on from the drop-down and runs the
// analysis from the entry; Shift+Return goes back.
void AnalysisScreen::bind_keys() {
    // An Escape that an entry leaves unused travels up to the frame; only the
    // frame's own focus leaves the screen.
    bind_key(this, Qt::Key_Escape, [this] {
        if (hasFocus()) host_.go_to(Destination::MainMenu);
    });
    bind_enter_focus(game_box_, count_entry_, nullptr);
    bind_enter_focus(count_entry_, nullptr, game_box_);
    // Installed last, so these see Return before the focus move above.
    bind_key(count_entry_, Qt::Key_Return, [this] { run_analysis(); });
    bind_key(count_entry_, Qt::Key_Enter, [this] { run_analysis(); });
}

void AnalysisScreen::run_analysis() {
    const std::string game = ss(game_box_->currentText());
    AnalysisCache cache = host_.analysis_cache();
    const AnalysisRunOutcome out = run_analysis_for(game, ss(count_entry_->text()), cache);
    host_.remember_analysis(std::move(cache));
    if (!out.error.empty()) {
        host_.show_error(qs(out.error));
        return;
    }
    if (!out.warning.empty()) host_.show_warning(qs(out.warning));
    render(out.result);
    host_.set_status(qs(out.status));
}

void AnalysisScreen::render(std::shared_ptr<const AnalysisResult> shown) {
    shown_ = std::move(shown);
    const AnalysisResult &result = *shown_;
    auto summary = std::make_shared<const AnalysisSummary>(analysis_summary(result));
    LineSource lines;
    lines.count = static_cast<int>(summary->line_count());
    lines.line = [summary](int i) { return qs(summary->line(static_cast<size_t>(i))); };
    lines.uniform_first = static_cast<int>(summary->before.size());
    lines.uniform_count = static_cast<int>(summary->draws.size());
    lines.uniform_sample = qs(widest_summary_draw_line());
    summary_view_->set_source(std::move(lines));

    table_->setRowCount(0);
    const auto rows = analysis_table_rows(result);
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(qs(rows[static_cast<size_t>(r)][static_cast<size_t>(c)]));
            item->setTextAlignment(Qt::AlignCenter);
            table_->setItem(r, c, item);
        }
    }
    chart_->show_charts({window_frequency_chart(result), draws_since_chart(result)},
                        qs(chart_file_name("grafic", result.game)));
}

// Before the first analysis the screen shows the placeholder, and an export
// made then, with an analysis in the cache, prints that.
std::string AnalysisScreen::shown_summary() const {
    return shown_ ? analysis_summary_text(*shown_) : tr_(NO_ANALYSIS_YET);
}

void AnalysisScreen::export_analysis_txt() {
    if (!host_.analysis_cache().analysis) {
        host_.show_warning(trq("Primer has de fer una anàlisi."));
        return;
    }
    const QString chosen =
        host_.dialogs().save_file(trq("Exportar anàlisi a TXT"), qs(EXPORTS_DIR().string()),
                                  QStringLiteral("analisi.txt"), QStringLiteral("TXT (*.txt)"), host_.main_window());
    if (chosen.isEmpty()) return;
    const std::string path = with_default_extension(ss(chosen), ".txt");
    const std::string summary = trim_ws(shown_summary());
    try {
        write_analysis_txt(path, summary);
    } catch (const AppError &e) {
        host_.show_error(qs(e.what()));
        return;
    }
    host_.show_info(trq_f("Anàlisi guardada correctament:\n{path}", {{"path", path}}));
}

}  // namespace qv
