#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

#include "app/ui/fonts.h"
#include "app/ui/lines_view.h"
#include "core/analysis/analysis.h"
#include "core/analysis/analysis_report.h"
#include "support/gui_support.h"
#include "support/spanish_scope.h"

using namespace qv;
using namespace qv::test;

namespace {

const char *INVALID = "Introdueix un número de sorteigs vàlid. Exemple: 3, 4, 5, 6, 7...";

std::vector<DrawRecord> draws_of(int count, int first_day = 1) {
    std::vector<DrawRecord> out;
    for (int i = 0; i < count; ++i) {
        // Consecutive days from 01/03/2024, written "dd/mm/yyyy".
        const int day = days_from_civil(2024, 3, 1) + first_day - 1 + i;
        const auto base = static_cast<std::uint8_t>((i * 7) % 43);
        out.emplace_back(day, 3,
                         DrawNumbers{uint8_t(base + 1), uint8_t(base + 2), uint8_t(base + 3), uint8_t(base + 4),
                                     uint8_t(base + 5), uint8_t(base + 6)});
    }
    return out;
}

struct AnalysisScreen : ::testing::Test {
    AppHarness h;
    void open(const std::vector<DrawRecord> &bonoloto, const std::vector<DrawRecord> &primitiva = {}) {
        save_draws(BONOLOTO_FILE(), bonoloto);
        save_draws(PRIMITIVA_FILE(), primitiva);
        h.app->login("Jugador", "user");
        h.app->show_analysis_screen();
        QApplication::processEvents();
    }
    QLineEdit *entry() { return h.find<QLineEdit>("analysis_count"); }
    QComboBox *game() { return h.find<QComboBox>("analysis_game"); }
    LinesView *summary() { return h.find<LinesView>("analysis_summary"); }
    QTableWidget *table() { return h.find<QTableWidget>("analysis_table"); }
    void analyse(const QString &window) {
        entry()->setText(window);
        h.click("Fer anàlisi");
    }
    std::vector<std::string> summary_lines() {
        std::vector<std::string> out;
        for (const auto &l : summary()->text().split('\n')) out.push_back(l.toStdString());
        return out;
    }
};

}  // namespace

TEST_F(AnalysisScreen, OpensEmptyWithItsControls) {
    open(draws_of(4));
    EXPECT_EQ(h.status_text().toStdString(), "Pantalla d'anàlisi");
    ASSERT_TRUE(h.label_with("Anàlisi de sorteigs"));
    // The long subtitle keeps every one of its lines.
    QLabel *sub = h.label_with("no prediuen el futur.");
    ASSERT_TRUE(sub);
    const QFontMetrics fm(sub->font());
    const QRect needed =
        fm.boundingRect(QRect(0, 0, sub->width(), 10000), Qt::TextWordWrap | Qt::AlignCenter, sub->text());
    EXPECT_LE(needed.height(), sub->height() + fm.lineSpacing() / 2);  // a pixel or two of rounding, not a line
    ASSERT_TRUE(game());
    EXPECT_EQ(game()->count(), 2);
    EXPECT_EQ(game()->itemText(0).toStdString(), "Bonoloto");
    EXPECT_EQ(game()->itemText(1).toStdString(), "Primitiva");
    EXPECT_EQ(game()->currentText().toStdString(), "Bonoloto");
    EXPECT_EQ(entry()->text().toStdString(), "5");
    for (const char *b : {"Fer anàlisi", "Exportar PDF", "Exportar TXT", "Tornar"}) EXPECT_TRUE(h.button(b)) << b;
    EXPECT_EQ(summary()->text().toStdString(), "Encara no has executat cap anàlisi.");
    EXPECT_EQ(summary()->editTriggers(), QAbstractItemView::NoEditTriggers);
    auto *tabs = h.find<QTabWidget>("analysis_tabs");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "Resum");
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Taula");
    EXPECT_EQ(table()->rowCount(), 0);
    ASSERT_EQ(table()->columnCount(), 3);
    EXPECT_EQ(table()->horizontalHeaderItem(2)->text().toStdString(), "Puntuació estratègia");
    EXPECT_EQ(table()->columnWidth(0), 120);
    EXPECT_EQ(table()->columnWidth(1), 160);
    EXPECT_EQ(table()->columnWidth(2), 180);
    // The cache is not shown on opening, even when there is one.
    EXPECT_FALSE(h.app->analysis());
}

TEST_F(AnalysisScreen, SpanishScreenAnalysesTheChosenGame) {
    SpanishScope spanish;
    if (!spanish.loaded()) GTEST_SKIP() << "no Spanish catalogue";
    open(draws_of(4), draws_of(3));
    EXPECT_EQ(h.status_text().toStdString(), "Pantalla de análisis");
    EXPECT_TRUE(h.label_with("Análisis de sorteos"));
    EXPECT_EQ(entry()->accessibleName().toStdString(), "Últimos sorteos a analizar");
    EXPECT_EQ(summary()->text().toStdString(), "Todavía no has hecho ningún análisis.");
    auto *tabs = h.find<QTabWidget>("analysis_tabs");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "Resumen");
    EXPECT_EQ(table()->horizontalHeaderItem(2)->text().toStdString(), "Puntuación estrategia");
    game()->setCurrentText("Primitiva");
    entry()->setText("3");
    h.click("Hacer análisis");
    ASSERT_TRUE(h.app->analysis());
    EXPECT_EQ(h.app->analysis()->game, "Primitiva");
    EXPECT_EQ(summary_lines()[0], "Juego: Primitiva");
    EXPECT_EQ(table()->rowCount(), 49);
}

TEST_F(AnalysisScreen, InvalidWindowTextsChangeNothing) {
    open(draws_of(4));
    for (const char *typed : {"0", "-2", "set", "", "   ", "2.5"}) {
        SCOPED_TRACE(typed);
        h.dialogs->events.clear();
        analyse(QString::fromUtf8(typed));
        ASSERT_EQ(h.dialogs->messages().size(), 1u);
        EXPECT_EQ(h.dialogs->last()->kind, "error");
        EXPECT_EQ(h.dialogs->last()->title, "Error");
        EXPECT_EQ(h.dialogs->last()->text, INVALID);
        EXPECT_FALSE(h.app->analysis());
        EXPECT_FALSE(h.app->analysis_signature());
        EXPECT_EQ(summary()->text().toStdString(), "Encara no has executat cap anàlisi.");
        EXPECT_EQ(table()->rowCount(), 0);
    }
}

TEST_F(AnalysisScreen, BlanksAroundTheWindowAreAccepted) {
    const auto draws = draws_of(10);
    open(draws);
    analyse(" 7 ");
    EXPECT_TRUE(h.dialogs->messages().empty());
    ASSERT_TRUE(h.app->analysis());
    EXPECT_EQ(h.app->analysis()->draw_count, 7);
    EXPECT_EQ(h.app->analysis()->game, "Bonoloto");
    EXPECT_EQ(h.app->analysis_signature(), data_signature(draws));
    EXPECT_EQ(h.status_text().toStdString(), "Anàlisi feta a Bonoloto sobre els últims 7 sorteigs");
    EXPECT_EQ(summary()->text().toStdString(), analysis_summary_text(calculate_analysis(draws, "Bonoloto", 7)));
    EXPECT_EQ(summary()->editTriggers(), QAbstractItemView::NoEditTriggers);
    const auto rows = analysis_table_rows(*h.app->analysis());
    ASSERT_EQ(table()->rowCount(), 49);
    for (int r = 0; r < 49; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(table()->item(r, c)->text().toStdString(), rows[size_t(r)][size_t(c)]) << r << "," << c;
    EXPECT_EQ(table()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
}

TEST_F(AnalysisScreen, WindowLargerThanTheHistoryWarnsThenUsesAll) {
    open(draws_of(3));
    analyse("10");
    ASSERT_EQ(h.dialogs->messages().size(), 1u);
    EXPECT_EQ(h.dialogs->last()->kind, "warning");
    EXPECT_EQ(h.dialogs->last()->title, "Avís");
    EXPECT_EQ(h.dialogs->last()->text,
              "Has demanat 10 sorteigs, però només n'hi ha 3 guardats de Bonoloto.\n"
              "Faré l'anàlisi amb els 3 disponibles.");
    const auto lines = summary_lines();
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[1], "Sorteigs analitzats: 3");
    EXPECT_EQ(lines[4], "Últims sorteigs considerats:");
    EXPECT_EQ(lines[5].substr(0, 12), "  01/03/2024");
    EXPECT_EQ(lines[7].substr(0, 12), "  03/03/2024");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(h.status_text().toStdString(), "Anàlisi feta a Bonoloto sobre els últims 3 sorteigs");
}

TEST_F(AnalysisScreen, EmptyHistoryIsReportedBeforeTheWindowText) {
    open(draws_of(4));
    game()->setCurrentText("Primitiva");
    analyse("paraula");
    ASSERT_EQ(h.dialogs->messages().size(), 1u);
    EXPECT_EQ(h.dialogs->last()->title, "Error");
    EXPECT_EQ(h.dialogs->last()->text, "No hi ha sorteigs guardats de Primitiva.");
    EXPECT_FALSE(h.app->analysis());
}

TEST_F(AnalysisScreen, ChosenGameIsAnalysed) {
    open(draws_of(4), draws_of(6, 10));
    game()->setCurrentText("Primitiva");
    analyse("5");
    ASSERT_TRUE(h.app->analysis());
    EXPECT_EQ(h.app->analysis()->game, "Primitiva");
    EXPECT_EQ(summary_lines()[0], "Joc: Primitiva");
    EXPECT_EQ(summary_lines()[2], "Dades fins al: 15/03/2024");
}

TEST_F(AnalysisScreen, ExportBeforeAnyAnalysisWarnsWithoutDialog) {
    open(draws_of(4));
    h.click("Exportar TXT");
    EXPECT_TRUE(h.dialogs->of_kind("save").empty());
    ASSERT_EQ(h.dialogs->messages().size(), 1u);
    EXPECT_EQ(h.dialogs->last()->title, "Avís");
    EXPECT_EQ(h.dialogs->last()->text, "Primer has de fer una anàlisi.");
}

TEST_F(AnalysisScreen, ExportWritesHeadingAndSummary) {
    open(draws_of(4));
    analyse("2");
    const fs::path out = EXPORTS_DIR() / "meva_analisi.txt";
    h.dialogs->files.push_back(out.string());
    h.click("Exportar TXT");
    const auto saves = h.dialogs->of_kind("save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, "Exportar anàlisi a TXT");
    EXPECT_EQ(fs::path(saves[0].dir), EXPORTS_DIR());
    EXPECT_EQ(saves[0].proposed, "analisi.txt");
    const std::string text = read_text(out);
    EXPECT_EQ(text.substr(0, 3), "QUI");  // no byte-order mark
    EXPECT_EQ(text,
              "QUIRVELL - ANÀLISI DE SORTEIGS\n" + std::string(50, '=') + "\n\n" + summary()->text().toStdString());
    EXPECT_EQ(text.find("\n\n\nJoc: Bonoloto\n"), std::string::npos);
    EXPECT_NE(text.find("=\n\nJoc: Bonoloto\nSorteigs analitzats: 2\n"), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    ASSERT_EQ(h.dialogs->last()->kind, "info");
    EXPECT_EQ(h.dialogs->last()->title, "Correcte");
    EXPECT_EQ(h.dialogs->last()->text, "Anàlisi guardada correctament:\n" + out.string());
}

TEST_F(AnalysisScreen, ExportCancelledOrWithoutExtension) {
    open(draws_of(4));
    analyse("2");
    h.dialogs->events.clear();
    h.click("Exportar TXT");  // no answer queued: cancelled
    EXPECT_EQ(h.dialogs->events.size(), 1u);
    EXPECT_EQ(h.dialogs->last()->kind, "save");

    h.dialogs->files.push_back((EXPORTS_DIR() / "sense_extensio").string());
    h.click("Exportar TXT");
    EXPECT_TRUE(fs::exists(EXPORTS_DIR() / "sense_extensio.txt"));

    // A folder that cannot be written: an error, not a success.
    h.dialogs->files.push_back((EXPORTS_DIR() / "no" / "existeix.txt").string());
    h.click("Exportar TXT");
    EXPECT_EQ(h.dialogs->last()->kind, "error");
}

TEST_F(AnalysisScreen, Keys) {
    open(draws_of(8));
    QWidget *frame = h.app->current_frame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->hasFocus());

    game()->setFocus();
    QTest::keyClick(game(), Qt::Key_Return);
    EXPECT_TRUE(entry()->hasFocus());
    QTest::keyClick(entry(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(game()->hasFocus());

    entry()->setText("6");
    entry()->setFocus();
    QTest::keyClick(entry(), Qt::Key_Return);
    ASSERT_TRUE(h.app->analysis());
    EXPECT_EQ(h.app->analysis()->draw_count, 6);

    // Escape typed in the entry stays on the screen.
    QTest::keyClick(entry(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(h.app->current_frame(), frame);

    frame->setFocus();
    QTest::keyClick(frame, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(h.status_text().toStdString(), "Menú d'usuari");
    // The cache outlives the screen, and a new visit starts blank.
    EXPECT_TRUE(h.app->analysis());
    h.app->show_analysis_screen();
    EXPECT_EQ(summary()->text().toStdString(), "Encara no has executat cap anàlisi.");
    EXPECT_EQ(entry()->text().toStdString(), "5");
}

// The summary is a list of lines made as they are shown: all of them are
// there, in the box's font, and a screen reader reads each as an item.
TEST_F(AnalysisScreen, SummaryHoldsEveryLineForTheScreenReader) {
    open(draws_of(40));
    analyse("40");
    ASSERT_TRUE(h.app->analysis());
    const std::string text = analysis_summary_text(*h.app->analysis());
    EXPECT_EQ(summary()->text().toStdString(), text);
    EXPECT_EQ(summary()->font(), mono_font(11));
    const auto lines = summary_lines();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(summary());
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Resum");
    ASSERT_EQ(iface->childCount(), static_cast<int>(lines.size()));
    for (int i : {0, 5, 44, static_cast<int>(lines.size()) - 1})
        EXPECT_EQ(iface->child(i)->text(QAccessible::Name).toStdString(), lines[size_t(i)]) << i;
    // The keys scroll it: Ctrl+End to the last line, Ctrl+Home back, Page Down on.
    QScrollBar *bar = summary()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    summary()->setFocus();
    QTest::keyClick(summary(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(summary(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(summary(), Qt::Key_PageDown);
    QTest::keyClick(summary(), Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0);
}

// A click and Shift+Down select two lines, Ctrl+C copies them; Ctrl+A then
// Ctrl+C copies the whole summary; the context menu does the same.
TEST_F(AnalysisScreen, CopyGivesTheSelectedLines) {
    open(draws_of(10));
    analyse("10");
    const auto lines = summary_lines();
    LinesView *view = summary();
    const QRect first_draw = view->visualRect(view->model()->index(5, 0));
    ASSERT_TRUE(view->viewport()->rect().contains(first_draw.center()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first_draw.center());
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(h.dialogs->clipboard, lines[5] + "\n" + lines[6]);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(h.dialogs->clipboard, summary()->text().toStdString());

    EXPECT_EQ(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    const auto actions = view->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text().toStdString(), "Copiar");
    EXPECT_EQ(actions[1]->text().toStdString(), "Seleccionar-ho tot");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first_draw.center());
    actions[0]->trigger();
    EXPECT_EQ(h.dialogs->clipboard, lines[5]);
    actions[1]->trigger();
    actions[0]->trigger();
    EXPECT_EQ(h.dialogs->clipboard, summary()->text().toStdString());
}

// Lines wrap at the width at word boundaries, as in a text box: each line
// gets the rows its words need, one under the other, whether the window is
// wide or narrow.
TEST_F(AnalysisScreen, LongLinesWrapAtTheWidth) {
    open(draws_of(30));
    analyse("30");
    LinesView *view = summary();
    const QFontMetrics fm(view->font());
    for (int width : {1280, 760}) {
        SCOPED_TRACE(width);
        h.root->resize(width, 800);
        QApplication::processEvents();
        const int text_width = view->viewport()->width() - 8;  // the box's margins
        int wrapped = 0;
        const int rows = view->model()->rowCount();
        for (int r = 0; r < rows; ++r) {
            const QRect rect = view->visualRect(view->model()->index(r, 0));
            const QString line = view->model()->index(r, 0).data().toString();
            const int margins = (r == 0 ? 4 : 0) + (r == rows - 1 ? 4 : 0);
            const int needed = fm.boundingRect(QRect(0, 0, text_width, 100000), Qt::TextWordWrap, line).height();
            const int line_rows = std::max(1, (needed + fm.lineSpacing() / 2) / fm.lineSpacing());
            EXPECT_EQ(rect.height() - margins, line_rows * fm.lineSpacing()) << r << " " << line.toStdString();
            if (line_rows > 1) ++wrapped;
            if (r > 0) {
                EXPECT_EQ(rect.top(), view->visualRect(view->model()->index(r - 1, 0)).bottom() + 1) << r;
            }
        }
        // At 760 pixels the list of numbers never drawn wraps; no line is cut at 1280.
        if (width == 760) {
            EXPECT_GT(wrapped, 0);
        }
    }
}
