#include <gtest/gtest.h>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QToolTip>
#include <map>

#include "app/ui/chart_panel.h"
#include "app/ui/palette.h"
#include "core/analysis/analysis.h"
#include "core/analysis/analysis_charts.h"
#include "core/generation/backtest.h"
#include "support/gui_support.h"

using namespace qv;
using namespace qv::test;

namespace {

std::vector<QChartView *> views_of(ChartPanel *panel) {
    const auto found = panel->findChildren<QChartView *>("chart_view");
    return {found.begin(), found.end()};
}

// The panel's charts in reading order: top to bottom, left to right.
std::vector<QChartView *> views_top_down(ChartPanel *panel) {
    auto views = views_of(panel);
    std::sort(views.begin(), views.end(),
              [](QWidget *a, QWidget *b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
    return views;
}

QBarSet *bar_set(QChartView *view, const QString &name) {
    for (QAbstractSeries *s : view->chart()->series())
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(s))
            for (QBarSet *set : bars->barSets())
                if (set->label() == name) return set;
    return nullptr;
}

// Pixels of exactly this colour: the inside of bars drawn in it.
int pixels_of(const QImage &image, const QString &color) {
    const QRgb want = QColor(color).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xffffff) == (want & 0xffffff);
    return n;
}

QWidget *top_window(const QString &name) {
    QApplication::processEvents();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    for (QWidget *top : QApplication::topLevelWidgets())
        for (QWidget *w : top->findChildren<QWidget *>(name))
            if (w->isWindow() && w->isVisible()) return w;
    return nullptr;
}

struct Charts : ::testing::Test {
    AppHarness h;
    TempDir out;
    std::string last_message() const {
        auto m = h.dialogs->messages();
        return m.empty() ? "" : m.back().kind + "|" + m.back().title + "|" + m.back().text;
    }
    // Presses "Desar gràfic" answering the dialog with `answer` ("" cancels).
    void save(ChartPanel *panel, const std::string &answer) {
        h.dialogs->events.clear();
        if (!answer.empty()) h.dialogs->files.push_back(answer);
        ASSERT_TRUE(panel->save_button()->isEnabled());
        QTest::mouseClick(panel->save_button(), Qt::LeftButton);
        QApplication::processEvents();
    }
    void expect_save_dialog(QWidget *over, const char *proposed) {
        const auto saves = h.dialogs->of_kind("save");
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(saves[0].title, "Desar gràfic com a PNG");
        EXPECT_EQ(saves[0].dir, EXPORTS_DIR().string());
        EXPECT_EQ(saves[0].proposed, proposed);
        EXPECT_EQ(saves[0].filter, "PNG (*.png)");
        EXPECT_EQ(saves[0].parent, over);
    }
    // The file is a real PNG of the panel's picture, drawn in `color` somewhere.
    void expect_png(const fs::path &path, ChartPanel *panel, const QString &color) {
        QImage image(QString::fromStdString(path.string()), "PNG");
        ASSERT_FALSE(image.isNull()) << path;
        EXPECT_EQ(image.size(), panel->picture_image().size());
        EXPECT_GT(pixels_of(image, hex(*colour_named(color.toStdString()))), 200) << color.toStdString();
    }
};

}  // namespace

TEST_F(Charts, AnalysisThirdTabDrawsBothChartsAndSavesThem) {
    save_draws(BONOLOTO_FILE(), sequence_draws(60));
    save_draws(PRIMITIVA_FILE(), sequence_draws(20, 9));
    h.app->login("Jugador", "user");
    h.app->show_analysis_screen();
    QApplication::processEvents();
    auto *tabs = h.find<QTabWidget>("analysis_tabs");
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "Resum");
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Taula");
    EXPECT_EQ(tabs->tabText(2).toStdString(), "Gràfic");
    auto *panel = qobject_cast<ChartPanel *>(tabs->widget(2));
    ASSERT_TRUE(panel);
    // Nothing to draw or save before the first analysis.
    EXPECT_TRUE(views_of(panel).empty());
    EXPECT_FALSE(panel->save_button()->isEnabled());
    EXPECT_EQ(panel->save_button()->text().toStdString(), "Desar gràfic");
    EXPECT_EQ(panel->save_button()->accessibleName().toStdString(), "Desar gràfic");

    h.find<QLineEdit>("analysis_count")->setText("30");
    h.click("Fer anàlisi");
    tabs->setCurrentIndex(2);
    QApplication::processEvents();
    const AnalysisResult result = calculate_analysis(load_draws(BONOLOTO_FILE()), "Bonoloto", 30);
    const ChartData expected[] = {window_frequency_chart(result), draws_since_chart(result)};
    auto views = views_top_down(panel);
    ASSERT_EQ(views.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(views[i]->accessibleName().toStdString(), expected[i].title);
        EXPECT_EQ(views[i]->accessibleDescription().toStdString(), chart_values_text(expected[i]));
        EXPECT_EQ(views[i]->chart()->title().toStdString(), expected[i].title);
    }

    // Each series in its palette colour, each number's bar in its own series only.
    const struct {
        const char *series, *color;
    } colours[] = {{"Calents", "chart_hot"}, {"Freds", "chart_cold"}, {"Altres sortits", "chart_other"}};
    for (const auto &c : colours) {
        QBarSet *set = bar_set(views[0], c.series);
        ASSERT_TRUE(set) << c.series;
        EXPECT_EQ(set->color(), qcolour(*colour_named(c.color))) << c.series;
        for (const ChartPoint &p : expected[0].points)
            EXPECT_EQ(set->at(std::stoi(p.label) - 1), p.category == c.series ? p.value : 0.0) << p.label;
    }
    ASSERT_TRUE(bar_set(views[1], "Endarrerits"));
    EXPECT_EQ(bar_set(views[1], "Endarrerits")->color(), QColor(hex(Colour::ChartOverdue)));

    // Hovering a bar names the number and its count.
    const int hot = result.hot_numbers.front();
    emit bar_set(views[0], "Calents")->hovered(true, hot - 1);
    EXPECT_EQ(QToolTip::text().toStdString(), std::to_string(hot) + ": " + std::to_string(result.frequencies.at(hot)));

    // A name without an extension gets ".png".
    const fs::path chosen = out / "meu_grafic";
    save(panel, chosen.string());
    expect_save_dialog(h.root, "grafic_bonoloto.png");
    const fs::path written = out / "meu_grafic.png";
    EXPECT_EQ(last_message(), "info|Correcte|Gràfic guardat correctament:\n" + written.string());
    expect_png(written, panel, "chart_hot");
    expect_png(written, panel, "chart_overdue");  // the second chart is in the picture too

    // A new analysis replaces the charts and the proposed name follows the game.
    h.find<QComboBox>("analysis_game")->setCurrentText("Primitiva");
    h.find<QLineEdit>("analysis_count")->setText("5");
    h.click("Fer anàlisi");
    QApplication::processEvents();
    views = views_of(panel);
    ASSERT_EQ(views.size(), 2u);
    bool found = false;
    for (QChartView *v : views) found |= v->accessibleName() == QStringLiteral("Aparicions als últims 5 sorteigs");
    EXPECT_TRUE(found);
    save(panel, "");
    expect_save_dialog(h.root, "grafic_primitiva.png");
    EXPECT_TRUE(h.dialogs->messages().empty());  // cancelled: nothing said, nothing written
    EXPECT_TRUE(fs::is_empty(EXPORTS_DIR()));
}

TEST_F(Charts, AFailedWriteIsTheUsualErrorAndAnExistingPngIsReplaced) {
    save_draws(BONOLOTO_FILE(), sequence_draws(12));
    h.app->login("Jugador", "user");
    h.app->show_analysis_screen();
    h.click("Fer anàlisi");
    auto *panel = qobject_cast<ChartPanel *>(h.find<QTabWidget>("analysis_tabs")->widget(2));
    ASSERT_TRUE(panel);

    // The folder is a regular file.
    write_text(out / "not_a_folder", "x");
    save(panel, (out / "not_a_folder" / "g.png").string());
    const auto messages = h.dialogs->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, "error");
    EXPECT_EQ(messages[0].title, "Error");
    EXPECT_NE(messages[0].text.find("not_a_folder"), std::string::npos) << messages[0].text;

    // A folder where no file can be made: the message names the file chosen, in Catalan.
    save(panel, "/proc/grafic.png");
    EXPECT_EQ(last_message(),
              "error|Error|No s'ha pogut desar el fitxer /proc/grafic.png: la carpeta no existeix o no "
              "s'hi poden crear fitxers.");

    const fs::path target = EXPORTS_DIR() / "grafic_bonoloto.png";
    write_text(target, "old");
    save(panel, target.string());
    EXPECT_EQ(last_message(), "info|Correcte|Gràfic guardat correctament:\n" + target.string());
    EXPECT_FALSE(QImage(QString::fromStdString(target.string())).isNull());
}

TEST_F(Charts, StatisticsWindowChartAndUniformityLineAboveTheText) {
    save_draws(PRIMITIVA_FILE(), sequence_draws(70, 3));
    const auto draws = load_draws(PRIMITIVA_FILE());
    h.app->login("Jugador", "user");
    h.app->show_stats_window("Primitiva");
    QWidget *win = top_window("stats_window");
    ASSERT_TRUE(win);
    auto *panel = win->findChild<ChartPanel *>();
    auto *text = win->findChild<QPlainTextEdit *>("stats_text");
    ASSERT_TRUE(panel && text);
    EXPECT_LT(panel->geometry().bottom(), text->geometry().top());
    const auto views = views_of(panel);
    ASSERT_EQ(views.size(), 1u);
    const ChartData expected = history_frequency_chart(draws);
    EXPECT_EQ(views[0]->accessibleName().toStdString(), "Freqüència de cada número a tot l'historial");
    EXPECT_EQ(views[0]->accessibleDescription().toStdString(), chart_values_text(expected));
    EXPECT_EQ(panel->note()->text().toStdString(), uniformity_line(uniformity_test(draws)));
    EXPECT_TRUE(panel->note()->isVisible());

    save(panel, (out / "stats.png").string());
    expect_save_dialog(win, "grafic_primitiva.png");
    const auto info = h.dialogs->of_kind("info");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].parent, win);
    expect_png(out / "stats.png", panel, "chart_plain");
    // The test line is under the chart in the picture.
    EXPECT_GT(panel->picture_image().height(), views[0]->height() + panel->note()->height() - 1);
    win->close();
}

TEST_F(Charts, BacktestWindowChartAboveTheReport) {
    save_draws(PRIMITIVA_FILE(), sequence_draws(40, 5));
    h.app->login("Jugador", "user");
    h.app->show_generator_screen();
    QApplication::processEvents();
    h.find<QComboBox>("generator_game")->setCurrentText("Primitiva");
    h.find<QLineEdit>("ombrel_window")->setText("8");
    h.click("Provar caixa Sorvenc");
    QWidget *win = top_window("ombrel_backtest_window");
    ASSERT_TRUE(win);
    auto *panel = win->findChild<ChartPanel *>();
    auto *text = win->findChild<QPlainTextEdit *>("ombrel_backtest_text");
    ASSERT_TRUE(panel && text);
    EXPECT_LT(panel->geometry().bottom(), text->geometry().top());
    const auto views = views_of(panel);
    ASSERT_EQ(views.size(), 1u);
    const ChartData expected = backtest_chart(load_draws(PRIMITIVA_FILE()), {4, 5, 6, 8});
    EXPECT_EQ(views[0]->accessibleName().toStdString(), "Encerts dins la caixa: observat i esperat");
    EXPECT_EQ(views[0]->accessibleDescription().toStdString(), chart_values_text(expected));
    QBarSet *observed = bar_set(views[0], "Observat");
    ASSERT_TRUE(observed);
    EXPECT_EQ(observed->count(), 4);
    EXPECT_EQ(observed->at(3), expected.points[6].value);
    EXPECT_FALSE(panel->note()->isVisible());

    save(panel, (out / "caixa.png").string());
    expect_save_dialog(win, "grafic_caixa_primitiva.png");
    EXPECT_EQ(h.dialogs->of_kind("info").at(0).parent, win);
    expect_png(out / "caixa.png", panel, "chart_observed");
    win->close();
}

TEST_F(Charts, ANewAnalysisRedrawsTheChartsWithItsOwnValues) {
    save_draws(BONOLOTO_FILE(), sequence_draws(60));
    h.app->login("Jugador", "user");
    h.app->show_analysis_screen();
    auto *tabs = h.find<QTabWidget>("analysis_tabs");
    auto *panel = qobject_cast<ChartPanel *>(tabs->widget(2));
    tabs->setCurrentIndex(2);
    h.find<QLineEdit>("analysis_count")->setText("12");
    h.click("Fer anàlisi");
    QApplication::processEvents();
    const auto before = views_of(panel);

    h.find<QLineEdit>("analysis_count")->setText("9");
    h.click("Fer anàlisi");
    QApplication::processEvents();
    const AnalysisResult result = calculate_analysis(load_draws(BONOLOTO_FILE()), "Bonoloto", 9);
    const ChartData expected[] = {window_frequency_chart(result), draws_since_chart(result)};
    auto views = views_top_down(panel);
    ASSERT_EQ(views.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(views[i]->accessibleName().toStdString(), expected[i].title);
        EXPECT_EQ(views[i]->chart()->title().toStdString(), expected[i].title);
        EXPECT_EQ(views[i]->accessibleDescription().toStdString(), chart_values_text(expected[i]));
        // Every bar of every series holds the new value, and nothing else is drawn.
        int sets = 0;
        for (QAbstractSeries *s : views[i]->chart()->series())
            if (auto *bars = qobject_cast<QAbstractBarSeries *>(s))
                for (QBarSet *set : bars->barSets()) {
                    ++sets;
                    for (const ChartPoint &p : expected[i].points)
                        EXPECT_EQ(set->at(std::stoi(p.label) - 1),
                                  p.category == set->label().toStdString() ? p.value : 0.0)
                            << set->label().toStdString() << " " << p.label;
                }
        EXPECT_GE(sets, 1);
    }
    // Both windows draw the same series: the charts were redrawn in place, not rebuilt.
    EXPECT_EQ(views[0]->chart()->series().size(), 2);
    EXPECT_TRUE(std::find(before.begin(), before.end(), views[0]) != before.end());
    const int hot = result.hot_numbers.front();
    emit bar_set(views[0], "Calents")->hovered(true, hot - 1);
    EXPECT_EQ(QToolTip::text().toStdString(), std::to_string(hot) + ": " + std::to_string(result.frequencies.at(hot)));
}

// Out of sight, the charts wait for their tab; when it is chosen they show
// the last analysis made, not an earlier one.
TEST_F(Charts, ChartsOfAnalysesMadeOutOfSightShowTheLastOne) {
    save_draws(BONOLOTO_FILE(), sequence_draws(60));
    h.app->login("Jugador", "user");
    h.app->show_analysis_screen();
    auto *tabs = h.find<QTabWidget>("analysis_tabs");
    auto *panel = qobject_cast<ChartPanel *>(tabs->widget(2));
    for (const char *count : {"12", "9"}) {
        h.find<QLineEdit>("analysis_count")->setText(count);
        h.click("Fer anàlisi");
        QApplication::processEvents();
    }
    EXPECT_TRUE(views_of(panel).empty());
    EXPECT_TRUE(panel->save_button()->isEnabled());
    tabs->setCurrentIndex(2);
    QApplication::processEvents();
    const AnalysisResult result = calculate_analysis(load_draws(BONOLOTO_FILE()), "Bonoloto", 9);
    const ChartData expected[] = {window_frequency_chart(result), draws_since_chart(result)};
    const auto views = views_top_down(panel);
    ASSERT_EQ(views.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(views[i]->accessibleDescription().toStdString(), chart_values_text(expected[i]));
}

namespace {

// Whether every pixel of `w` is on show: nothing cut off by a scroll area, a
// tab or the window.
bool wholly_shown(QWidget *w) {
    if (!w->isVisible()) return false;
    for (QWidget *a = w->parentWidget(); a; a = a->isWindow() ? nullptr : a->parentWidget())
        if (!a->rect().contains(QRect(w->mapTo(a, QPoint(0, 0)), w->size()))) return false;
    return true;
}

// The colour most pixels of `w` are drawn in.
QColor commonest_colour(QWidget *w) {
    const QImage image = w->grab().toImage();
    std::map<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y) | 0xff000000u];
    return QColor(
        std::max_element(count.begin(), count.end(), [](auto &a, auto &b) { return a.second < b.second; })->first);
}

}  // namespace

// At 1280 x 800 the analysis screen's two charts are both in sight, whole,
// without scrolling, and "Desar gràfic" has the look of the screen's buttons.
TEST_F(Charts, BothAnalysisChartsInSightAt1280x800) {
    save_draws(BONOLOTO_FILE(), sequence_draws(60));
    h.app->login("Jugador", "user");
    h.root->setWindowState(Qt::WindowNoState);
    h.root->resize(1280, 800);
    h.app->show_analysis_screen();
    h.click("Fer anàlisi");
    auto *tabs = h.find<QTabWidget>("analysis_tabs");
    tabs->setCurrentIndex(2);
    QApplication::processEvents();
    auto *panel = qobject_cast<ChartPanel *>(tabs->widget(2));
    auto *scroll = panel->findChild<QScrollArea *>("chart_scroll");
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    const auto views = views_top_down(panel);
    ASSERT_EQ(views.size(), 2u);
    for (QChartView *v : views) {
        EXPECT_TRUE(wholly_shown(v)) << v->accessibleName().toStdString();
        EXPECT_GE(v->height(), v->minimumHeight());
        EXPECT_GE(v->width(), 500);  // room for 49 bars and their numbers
    }
    EXPECT_TRUE(wholly_shown(panel->save_button()));
    EXPECT_EQ(commonest_colour(panel->save_button()), QColor(hex(Colour::Button)));
    // The same in the saved picture: both charts, side by side.
    const QImage picture = panel->picture_image();
    EXPECT_GE(picture.width(), views[0]->width() + views[1]->width());
    EXPECT_LT(picture.height(), 2 * views[0]->height());
}

// The statistics and back-test windows open with room for the whole chart and
// 20 lines of report, fit a 1366 x 768 screen less a task bar and the title
// bar, and can be resized.
TEST_F(Charts, ReportWindowsShowTheChartAndTwentyLines) {
    save_draws(BONOLOTO_FILE(), sequence_draws(70, 3));
    h.app->login("Jugador", "user");
    const QSize room(1366, 768 - 48 - 40);
    const struct {
        const char *window, *text;
        std::function<void()> open;
    } cases[] = {
        {"stats_window", "stats_text", [&] { h.app->show_stats_window("Bonoloto"); }},
        {"ombrel_backtest_window", "ombrel_backtest_text",
         [&] {
             h.app->show_generator_screen();
             h.app->show_ombrel_backtest_window();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        c.open();
        auto *win = qobject_cast<QDialog *>(top_window(c.window));
        ASSERT_TRUE(win);
        EXPECT_LE(win->width(), room.width());
        EXPECT_LE(win->height(), room.height());
        auto *text = win->findChild<QPlainTextEdit *>(c.text);
        ASSERT_TRUE(text);
        EXPECT_GE(text->viewport()->height() / QFontMetrics(text->font()).lineSpacing(), 20);
        auto *panel = win->findChild<ChartPanel *>();
        const auto views = views_of(panel);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_TRUE(wholly_shown(views[0]));
        EXPECT_EQ(panel->findChild<QScrollArea *>("chart_scroll")->verticalScrollBar()->maximum(), 0);
        EXPECT_TRUE(wholly_shown(panel->save_button()));
        EXPECT_EQ(commonest_colour(panel->save_button()), QColor(hex(Colour::Button)));
        // Resizable: it grows, and the person finds the grip to do it.
        EXPECT_GT(win->maximumHeight(), win->height());
        EXPECT_GT(win->maximumWidth(), win->width());
        EXPECT_LE(win->minimumSizeHint().height(), win->height());
        EXPECT_TRUE(win->isSizeGripEnabled());
        const int parts = text->height() + panel->height();
        win->resize(win->width() + 200, win->height() + 100);
        QApplication::processEvents();
        EXPECT_GE(text->height() + panel->height(), parts + 100);
        EXPECT_GE(text->viewport()->height() / QFontMetrics(text->font()).lineSpacing(), 20);
        win->close();
        QApplication::processEvents();
    }
}
