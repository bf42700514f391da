#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>
#include <exception>

#include "analysis/analysis_charts.h"
#include "analysis/stats_text.h"
#include "reports/reports_screens.h"
#include "shell/bonoloto_app.h"
#include "shell/chart_panel.h"
#include "store/history.h"

namespace qv {

void BonoLotoApp::show_stats_menu() {
    build_menu_screen(QStringLiteral("Estadístiques generals"),
                      {{QStringLiteral("Estadístiques de Bonoloto"), [this] { show_stats_window("Bonoloto"); }},
                       {QStringLiteral("Estadístiques de Primitiva"), [this] { show_stats_window("Primitiva"); }},
                       {QStringLiteral("Tornar"), [this] { go_back_main_menu(); }}},
                      QStringLiteral("Menú d'estadístiques"));
}

void BonoLotoApp::show_stats_window(const std::string &game) {
    std::string text;
    ChartData chart;
    std::string fit_line;
    try {
        const auto draws = load_draws(get_game_filename(game));
        if (draws.empty()) {
            show_warning(qs("No hi ha dades guardades de " + game + "."));
            return;
        }
        text = build_stats_text(draws, game);
        chart = history_frequency_chart(draws);
        fit_line = uniformity_line(uniformity_test(draws));
    } catch (const std::exception &e) {
        show_error(qs(e.what()));
        return;
    }

    // A non-modal dialog of the main window; the menu stays usable behind it.
    auto *win = new QDialog(root);
    win->setObjectName("stats_window");
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->setWindowTitle(QStringLiteral("Estadístiques generals – %1").arg(qs(game)));
    win->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(win);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    auto *chart_panel = new ChartPanel(*this, win);
    chart_panel->show_charts({chart}, qs(chart_file_name("grafic", game)), qs(fit_line));
    layout->addWidget(chart_panel, 1);

    auto *box = new QPlainTextEdit(win);
    box->setObjectName("stats_text");
    box->setAccessibleName(QStringLiteral("Estadístiques"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(11);
    box->setFont(mono);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WordWrap);
    box->setPlainText(qs(text));
    box->setReadOnly(true);
    layout->addWidget(box, 1);

    auto *export_button = new QPushButton(QStringLiteral("Exportar PDF"), win);
    QFont button_font(QStringLiteral("Helvetica"));
    button_font.setPointSize(11);
    export_button->setFont(button_font);
    export_button->setCursor(Qt::PointingHandCursor);
    export_button->setAutoDefault(false);
    layout->addWidget(export_button, 0, Qt::AlignLeft);
    QObject::connect(export_button, &QPushButton::clicked, win,
                     [this, box, game] { export_stats_pdf(*this, box, game); });

    for (QWidget *w : std::initializer_list<QWidget *>{win, box, export_button})
        bind_key(w, Qt::Key_Escape, [win] { win->close(); });

    no_default_button(win);
    center_toplevel(win, 760, 600);
    win->show();
    win->raise();
    win->activateWindow();
    win->setFocus();
    set_status(qs("Estadístiques obertes de " + game));
}

}  // namespace qv
