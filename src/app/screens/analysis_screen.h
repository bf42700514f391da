#pragma once
// The analysis screen: the game and window chosen, the summary, the table
// and the charts of the last analysis.
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/ui/chart_panel.h"
#include "app/ui/lines_view.h"

class QHBoxLayout;

namespace qv {

class ScreenHost;
struct AnalysisResult;

class AnalysisScreen : public QFrame {
    Q_OBJECT
public:
    AnalysisScreen(ScreenHost &host, QWidget *parent);

    // "Fer anàlisi": reads the game and window, computes, fills the cache and the screen.
    void run_analysis();
    // Shows `result`: the summary, the 49 table rows and the charts.
    void render(std::shared_ptr<const AnalysisResult> result);
    // "Exportar TXT": writes the summary on show under a heading.
    void export_analysis_txt();

private:
    void build_controls();
    QPushButton *add_row_button(QWidget *row, QHBoxLayout *h, const QString &text, std::function<void()> command);
    void build_tabs();
    LinesView *build_summary();
    // The summary on show as the exports print it.
    std::string shown_summary() const;
    QTableWidget *build_table();
    void bind_keys();

    ScreenHost &host_;
    QComboBox *game_box_ = nullptr;
    QLineEdit *count_entry_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    LinesView *summary_view_ = nullptr;
    // The analysis on show, none before the first; the TXT and PDF exports print its summary.
    std::shared_ptr<const AnalysisResult> shown_;
    QTableWidget *table_ = nullptr;
    ChartPanel *chart_ = nullptr;
};

}  // namespace qv
