#pragma once
// Screen state of this subsystem, kept on BonoLotoApp, and the analysis screen's actions.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include "shell/chart_panel.h"

namespace qv {

class BonoLotoApp;
struct AnalysisResult;

struct AnalysisScreens {
    // The analysis screen, rebuilt on every visit. `game` follows the game
    // drop-down (analysis_game_var); `summary_box` holds the text that the TXT
    // and PDF exports print (analysis_summary_text).
    QString game = QStringLiteral("Bonoloto");
    QPointer<QComboBox> game_box;
    QPointer<QLineEdit> count_entry;  // analysis_count_var
    QPointer<QTabWidget> tabs;
    QPointer<QTextEdit> summary_box;
    QPointer<QTableWidget> table;  // analysis_table
    QPointer<ChartPanel> chart;
};

// "Fer anàlisi": reads the game and window, computes, fills the cache and the screen.
void run_analysis(BonoLotoApp &app);
// Replaces the summary and the 49 table rows with `result`.
void _render_analysis_result(BonoLotoApp &app, const AnalysisResult &result);
// "Exportar TXT": writes the summary box's text under a heading.
void export_analysis_txt(BonoLotoApp &app);

}  // namespace qv
