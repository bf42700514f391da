/*
 * Runs the back-test for the game and the window typed on the generator screen and shows it in a
 * dialog of its own, a chart above and the text report below. The history, the windows, the report
 * and the chart data are all prepared before any widget is made, so a failure there ends in an
 * error message and no half-built dialog. The dialog then works from its own copies and no longer
 * depends on the generator screen.
 */
#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>
#include <exception>

#include "generation/backtest.h"
#include "generation/generation_screens.h"
#include "shell/bonoloto_app.h"
#include "shell/chart_panel.h"
#include "store/history.h"

namespace qv {

void BonoLotoApp::show_ombrel_backtest_window() {
    const std::string game = generator_game(*this);
    std::string report;
    ChartData chart;
    try {
        // The history is loaded before the typed window is parsed, so when both would fail the
        // person hears about the history.
        const auto draws = load_draws(get_game_filename(game));
        const auto windows = backtest_windows(get_ombrel_window_text(*this));
        report = build_named_backtest_report(draws, game, windows);
        // The report names each window by its digits, while the chart takes only the counts, in
        // the same order.
        std::vector<long long> counts;
        for (const auto &w : windows) counts.push_back(w.count);
        chart = backtest_chart(draws, counts);
    } catch (const std::exception &e) {
        show_error(qs(e.what()));
        return;
    }

    // A non-modal dialog of the main window, kept above it.
    auto *win = new QDialog(root);
    win->setObjectName("ombrel_backtest_window");
    // No pointer to the dialog is kept, so closing it must also delete it; otherwise each
    // back-test would leave a hidden dialog under the main window.
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->setWindowTitle(QStringLiteral("Prova Sorvenc – %1").arg(qs(game)));
    auto *layout = new QVBoxLayout(win);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    auto *chart_panel = new ChartPanel(*this, win);
    chart_panel->show_charts({chart}, qs(chart_file_name("grafic_caixa", game)));
    layout->addWidget(chart_panel, 1);

    auto *text = new QPlainTextEdit(win);
    text->setObjectName("ombrel_backtest_text");
    text->setAccessibleName(QStringLiteral("Informe de la prova Sorvenc"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(10);
    text->setFont(mono);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setWordWrapMode(QTextOption::WordWrap);
    text->setPlainText(qs(report));
    text->setReadOnly(true);
    layout->addWidget(text, 1);

    auto *bar = new QHBoxLayout;
    QFont button_font(QStringLiteral("Helvetica"));
    button_font.setPointSize(11);
    auto *copy = new QPushButton(QStringLiteral("Copiar"), win);
    auto *close = new QPushButton(QStringLiteral("Tancar"), win);
    for (QPushButton *b : {copy, close}) {
        b->setFont(button_font);
        b->setCursor(Qt::PointingHandCursor);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press one.
        b->setAutoDefault(false);
    }
    bar->addWidget(copy);
    bar->addStretch(1);
    bar->addWidget(close);
    layout->addLayout(bar);

    const QString report_text = qs(report);
    // The report is captured by value because this function has long returned when the button is
    // clicked.
    QObject::connect(copy, &QPushButton::clicked, win, [this, win, report_text] {
        dialogs.set_clipboard(report_text);
        show_info(QStringLiteral("Informe copiat al porta-retalls."), win);
    });
    QObject::connect(close, &QPushButton::clicked, win, &QWidget::close);
    for (QWidget *w : std::initializer_list<QWidget *>{win, text, copy, close})
        bind_key(w, Qt::Key_Escape, [win] { win->close(); });

    no_default_button(win);
    center_toplevel(win, 900, 650);
    win->show();
    set_status(QStringLiteral("Prova Sorvenc oberta de %1").arg(qs(game)));
}

}  // namespace qv
