#include <gtest/gtest.h>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <thread>

#include "app/screens/records_window.h"
#include "app/ui/fonts.h"
#include "core/common/local_clock.h"
#include "core/online/update_run.h"
#include "core/online/updater.h"
#include "core/store/data_dir.h"
#include "core/store/history.h"
#include "support/fake_selae_site.h"
#include "support/gui_support.h"

using namespace qv;
using namespace qv::test;

namespace {

QWidget *add_window() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "add_draw_window" && w->isVisible()) return w;
    return nullptr;
}

std::vector<RecordsWindow *> records_windows() {
    QApplication::processEvents();
    std::vector<RecordsWindow *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<RecordsWindow *>(w); r && r->isVisible()) out.push_back(r);
    return out;
}

RecordsWindow *records_window() {
    auto all = records_windows();
    return all.size() == 1 ? all.front() : nullptr;
}

// A records window's controls, by object name.
QLineEdit *filter_entry(RecordsWindow *w) { return w->findChild<QLineEdit *>("records_filter"); }
QTableView *table(RecordsWindow *w) { return w->findChild<QTableView *>("records_table"); }
QLabel *total_label(RecordsWindow *w) { return w->findChild<QLabel *>("records_total"); }
QLabel *update_label(RecordsWindow *w) { return w->findChild<QLabel *>("records_update_label"); }
QPushButton *update_button(RecordsWindow *w) { return w->findChild<QPushButton *>("records_update"); }

std::string cell(QTableView *t, int r, int c) { return t->model()->index(r, c).data().toString().toStdString(); }

std::vector<std::string> row(QTableView *t, int r) { return {cell(t, r, 0), cell(t, r, 1), cell(t, r, 2)}; }

std::string heading(QTableView *t, int c) { return t->model()->headerData(c, Qt::Horizontal).toString().toStdString(); }

size_t backup_count() {
    size_t n = 0;
    for (const auto &e : fs::directory_iterator(BACKUP_DIR())) n += e.is_regular_file() ? 1 : 0;
    return n;
}

const char *kHistory =
    "03/01/2023 7 12 18 24 37 45\n"
    "07/02/2024 1 2 3 4 5 6\n"
    "15/07/2024 3 12 17 20 30 40\n"
    "20/11/2025 9 10 11 13 14 15\n";

}  // namespace

TEST(AddDrawWindow, MessagesOverTheWindowAndSave) {
    AppHarness h;
    h.app->login("Jugador", "user");
    write_text(PRIMITIVA_FILE(), "01/02/2025 3 12 18 24 37 45\n");
    h.app->show_add_draw_menu();
    EXPECT_EQ(h.status_text().toStdString(), "Afegir sorteig");
    ASSERT_TRUE(h.label_with("El programa valida data, números, duplicats i ordena automàticament."));
    h.click("Afegir sorteig de Primitiva");
    QPointer<QWidget> win = add_window();
    ASSERT_TRUE(win);
    EXPECT_EQ(win->windowTitle().toStdString(), "Afegir sorteig – Primitiva");
    EXPECT_EQ(win->size(), QSize(460, 330));
    EXPECT_EQ(win->minimumSize(), win->maximumSize());
    EXPECT_EQ(win->windowModality(), Qt::ApplicationModal);
    ASSERT_TRUE(h.label_with("Nou sorteig de Primitiva"));
    auto *date = win->findChild<QLineEdit *>("add_draw_date");
    auto *numbers = win->findChild<QLineEdit *>("add_draw_numbers");
    ASSERT_TRUE(date && numbers);
    EXPECT_EQ(win->focusWidget(), date);

    struct Case {
        std::string date, numbers, kind, title, text;
    };
    const std::vector<Case> cases = {
        {"31/02/2025", "1 2 3 4 5 6", "error", "Error", "La data no és correcta. Format obligatori: dd/mm/aaaa"},
        {"01/03/2025", "1;2;3;4;5;6", "error", "Error", "Cal introduir entre 6 i 6 números."},
        {"01/03/2025", "1 2 3 4 5 50", "error", "Error", "Tots els números han d'estar entre 1 i 49."},
        {" 01/02/2025 ", "45 37 24 18 12 3", "warning", "Avís", "Aquest sorteig ja existeix guardat."},
        {"01/02/2025", "1 2 3 4 5 6", "warning", "Data ja existent",
         "Ja hi ha un sorteig de Primitiva guardat amb la data 01/02/2025:\n\n03 12 18 24 37 45\n\n"
         "Els números introduïts són diferents. Revisa les dades; no s'ha guardat res."},
    };
    for (const auto &c : cases) {
        date->setText(QString::fromStdString(c.date));
        numbers->setText(QString::fromStdString(c.numbers));
        h.click("Guardar");
        ASSERT_TRUE(h.dialogs->last());
        const DialogEvent e = *h.dialogs->last();
        EXPECT_EQ(e.kind, c.kind) << c.numbers;
        EXPECT_EQ(e.title, c.title) << c.numbers;
        EXPECT_EQ(e.text, c.text) << c.numbers;
        EXPECT_EQ(e.parent, win.data());
        ASSERT_TRUE(win && win->isVisible());
        EXPECT_EQ(date->text().toStdString(), c.date);  // input stays as typed
    }
    EXPECT_EQ(read_text(PRIMITIVA_FILE()), "01/02/2025 3 12 18 24 37 45\n");
    EXPECT_EQ(backup_count(), 0u);

    // Enter in the numbers entry saves.
    date->setText("30/01/2025");
    numbers->setText("45,1, 30 2 20 10");
    QTest::keyClick(numbers, Qt::Key_Return);
    QApplication::processEvents();
    const DialogEvent e = *h.dialogs->last();
    EXPECT_EQ(e.kind, "info");
    EXPECT_EQ(e.title, "Correcte");
    EXPECT_EQ(e.text, "Sorteig guardat correctament a Primitiva.");
    EXPECT_EQ(h.status_text().toStdString(), "Sorteig guardat a Primitiva: 30/01/2025 – 01 02 10 20 30 45");
    EXPECT_TRUE(wait_until([&] { return !win; }));
    EXPECT_EQ(read_text(PRIMITIVA_FILE()), "30/01/2025 1 2 10 20 30 45\n01/02/2025 3 12 18 24 37 45\n");
}

TEST(AddDrawWindow, EnterKeysAndCancel) {
    AppHarness h;
    h.app->login("Gestor", "admin");
    h.app->show_add_draw_menu();
    h.click("Afegir sorteig de Bonoloto");
    QPointer<QWidget> win = add_window();
    ASSERT_TRUE(win);
    auto *date = win->findChild<QLineEdit *>("add_draw_date");
    auto *numbers = win->findChild<QLineEdit *>("add_draw_numbers");
    date->setText("01/02/2025");
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(win->focusWidget(), numbers);
    QTest::keyClick(numbers, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(win->focusWidget(), date);
    EXPECT_TRUE(h.dialogs->events.empty());  // moving the focus saved nothing
    numbers->setText("1 2 3 4 5 6");
    h.click("Cancel·lar");
    EXPECT_TRUE(wait_until([&] { return !win; }));
    EXPECT_EQ(read_text(BONOLOTO_FILE()), "");
    EXPECT_TRUE(h.dialogs->events.empty());
    h.click("Tornar");
    EXPECT_EQ(h.status_text().toStdString(), "Menú d'administrador");
}

TEST(ImportScreen, ImportsIntoTheChosenGame) {
    AppHarness h;
    h.app->login("Gestor", "admin");
    write_text(BONOLOTO_FILE(), "01/02/2025 3 12 18 24 37 45\n");
    const fs::path src = h.base / "sorteigs.csv";
    write_text(src,
               "Data;N1;N2;N3;N4;N5;N6\r\n01/02/2025;3;12;18;24;37;45\r\n01/02/2025, 3, 12, 18, 24, 37, 45\r\n"
               "01/02/2025 45 37 24 18 12 3 7 2\r\n02/02/2025;1;2;3;4;5;6;7;0\r\n02/02/2025;1;2;3;4;5;8\r\n"
               "31/01/2025 9 8 7 6 5 4\r\n");
    h.app->remember_analysis({nullptr, DataSignature{1, DrawRecord{"01/02/2025", {3, 12, 18, 24, 37, 45}}}});

    h.app->show_import_draws_screen();
    EXPECT_EQ(h.status_text().toStdString(), "Importació massiva de sorteigs");
    auto *combo = h.find<QComboBox>("import_game");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentText().toStdString(), "Bonoloto");
    EXPECT_EQ(combo->count(), 2);
    EXPECT_FALSE(combo->isEditable());

    // Cancelled: nothing at all.
    h.click("Seleccionar fitxer i importar");
    ASSERT_EQ(h.dialogs->events.size(), 1u);
    EXPECT_EQ(h.dialogs->events[0].kind, "open");
    EXPECT_EQ(h.dialogs->events[0].title, "Selecciona fitxer de sorteigs");

    h.dialogs->files.push_back(src.string());
    h.click("Seleccionar fitxer i importar");
    const DialogEvent e = *h.dialogs->last();
    EXPECT_EQ(e.kind, "info");
    EXPECT_EQ(e.title, "Importació acabada");
    EXPECT_EQ(e.parent, nullptr);
    EXPECT_EQ(e.text,
              "Bonoloto\n\nAfegits: 2\nJa existien: 3\nConflictes de data: 1\nLínies ignorades: 1\n\n"
              "S'ha creat còpia de seguretat abans d'escriure.");
    EXPECT_EQ(h.status_text().toStdString(), "Importació Bonoloto: 2 sorteigs nous");
    EXPECT_FALSE(h.app->analysis_signature().has_value());
    EXPECT_EQ(read_text(BONOLOTO_FILE()),
              "31/01/2025 4 5 6 7 8 9\n01/02/2025 3 12 18 24 37 45\n02/02/2025 1 2 3 4 5 6\n");

    // Again into the same game: nothing new, the cache stays.
    h.app->remember_analysis({nullptr, DataSignature{}});
    h.dialogs->files.push_back(src.string());
    h.click("Seleccionar fitxer i importar");
    EXPECT_EQ(h.dialogs->last()->text,
              "Bonoloto\n\nNo s'ha afegit cap sorteig.\nJa existien: 5\nConflictes: 1\nLínies ignorades: 1");
    EXPECT_EQ(h.status_text().toStdString(), "Importació Bonoloto: 0 sorteigs nous");
    EXPECT_TRUE(h.app->analysis_signature().has_value());

    // The screen stays: the same file into the other game.
    combo->setCurrentText("Primitiva");
    h.dialogs->files.push_back(src.string());
    h.click("Seleccionar fitxer i importar");
    EXPECT_EQ(h.status_text().toStdString(), "Importació Primitiva: 3 sorteigs nous");
    EXPECT_EQ(read_text(PRIMITIVA_FILE()),
              "31/01/2025 4 5 6 7 8 9\n01/02/2025 3 12 18 24 37 45\n02/02/2025 1 2 3 4 5 6\n");

    // A file that cannot be read: an error box, the history unchanged.
    const std::string before = read_text(PRIMITIVA_FILE());
    h.dialogs->files.push_back((h.base / "gone.csv").string());
    h.click("Seleccionar fitxer i importar");
    EXPECT_EQ(h.dialogs->last()->kind, "error");
    EXPECT_EQ(h.dialogs->last()->title, "Error");
    EXPECT_NE(h.dialogs->last()->text.find("gone.csv"), std::string::npos);
    EXPECT_EQ(read_text(PRIMITIVA_FILE()), before);
}

TEST(RecordsWindow, TableFilterAndExport) {
    AppHarness h;
    h.app->login("Jugador", "user");
    write_text(BONOLOTO_FILE(), kHistory);
    h.app->show_records_menu();
    EXPECT_EQ(h.status_text().toStdString(), "Menú de registres");
    h.click("Registres de Bonoloto");
    RecordsWindow *w = records_window();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle().toStdString(), "Registres – Bonoloto");
    EXPECT_EQ(w->size(), QSize(900, 560));
    EXPECT_EQ(h.status_text().toStdString(), "Registres oberts de Bonoloto");
    EXPECT_EQ(w->focusWidget(), filter_entry(w));
    EXPECT_EQ(total_label(w)->text().toStdString(), "Total: 4");
    EXPECT_EQ(update_label(w)->text().toStdString(), "Últim guardat: 20/11/2025");
    QTableView *t = table(w);
    EXPECT_EQ(heading(t, 0), "Núm.");
    EXPECT_EQ(heading(t, 2), "Números");
    EXPECT_EQ(t->columnWidth(0), 70);
    EXPECT_EQ(t->columnWidth(1), 140);
    EXPECT_EQ(row(t, 0), (std::vector<std::string>{"1", "03/01/2023", "07 12 18 24 37 45"}));
    EXPECT_EQ(row(t, 3), (std::vector<std::string>{"4", "20/11/2025", "09 10 11 13 14 15"}));
    EXPECT_FALSE(h.button("Eliminar seleccionat"));  // users cannot delete
    EXPECT_TRUE(h.button("Actualitzar ara"));

    QTest::keyClicks(filter_entry(w), "07");
    EXPECT_EQ(total_label(w)->text().toStdString(), "Total: 3");
    EXPECT_EQ(row(t, 2), (std::vector<std::string>{"3", "15/07/2024", "03 12 17 20 30 40"}));
    filter_entry(w)->setText("2024");
    EXPECT_EQ(t->model()->rowCount(), 2);
    EXPECT_EQ(row(t, 0), (std::vector<std::string>{"1", "07/02/2024", "01 02 03 04 05 06"}));
    filter_entry(w)->setText(" 45 ");
    EXPECT_EQ(t->model()->rowCount(), 1);
    EXPECT_EQ(row(t, 0)[1], "03/01/2023");
    filter_entry(w)->setText("nothing");
    EXPECT_EQ(total_label(w)->text().toStdString(), "Total: 0");

    // The export writes the whole list whatever the filter shows.
    const fs::path out = h.base / "registres.csv";
    h.dialogs->files.push_back(out.string());
    h.click("Exportar CSV");
    const auto saves = h.dialogs->of_kind("save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, "Exportar registres a CSV");
    EXPECT_EQ(fs::path(saves[0].dir), EXPORTS_DIR());
    EXPECT_EQ(saves[0].proposed, "bonoloto_registres.csv");
    EXPECT_EQ(saves[0].parent, w);
    EXPECT_EQ(read_text(out),
              "Data;N1;N2;N3;N4;N5;N6\r\n03/01/2023;7;12;18;24;37;45\r\n07/02/2024;1;2;3;4;5;6\r\n"
              "15/07/2024;3;12;17;20;30;40\r\n20/11/2025;9;10;11;13;14;15\r\n");
    const DialogEvent e = *h.dialogs->last();
    EXPECT_EQ(e.kind, "info");
    EXPECT_EQ(e.title, "Exportat");
    EXPECT_EQ(e.text, "CSV guardat correctament:\n" + out.string());

    // Cancelled: no file, no box.
    const size_t events = h.dialogs->events.size();
    h.click("Exportar CSV");
    EXPECT_EQ(h.dialogs->events.size(), events + 1);  // the save dialog alone

    // A second window of the other game opens beside it.
    h.click("Registres de Primitiva");
    EXPECT_EQ(records_windows().size(), 2u);
    h.click("Tancar");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(records_windows().size(), 1u);
}

TEST(RecordsWindow, TableLooksAndReadsAsBefore) {
    AppHarness h;
    h.app->login("Gestor", "admin");
    write_text(BONOLOTO_FILE(), kHistory);
    h.app->show_records_window("Bonoloto");
    RecordsWindow *w = records_window();
    ASSERT_TRUE(w);
    QTableView *t = table(w);

    // Headings and cells centred, in the table's fonts, one whole row selectable.
    EXPECT_EQ(heading(t, 1), "Data");
    EXPECT_EQ(t->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(t->model()->index(2, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    EXPECT_EQ(t->font(), body_font(10));
    EXPECT_EQ(t->horizontalHeader()->font(), body_font(10, true));
    EXPECT_FALSE(t->verticalHeader()->isVisible());
    EXPECT_EQ(t->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(t->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(t->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_GE(t->columnWidth(2), 620);  // the last column takes what is left

    // A screen reader reads the same rows, cells and headings, before and
    // after a filter.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(t);
    ASSERT_TRUE(table && table->tableInterface());
    EXPECT_EQ(table->role(), QAccessible::Table);
    auto read = [&] {
        std::vector<std::vector<std::string>> rows;
        QAccessibleTableInterface *ti = table->tableInterface();
        // The notice the view gives a running screen reader after a filter;
        // the offscreen platform has none to pass it on.
        QAccessibleTableModelChangeEvent reset(t, QAccessibleTableModelChangeEvent::ModelReset);
        ti->modelChange(&reset);
        for (int r = 0; r < ti->rowCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < ti->columnCount(); ++c)
                rows.back().push_back(ti->cellAt(r, c)->text(QAccessible::Name).toStdString());
        }
        return rows;
    };
    auto headings = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < table->childCount(); ++i)
            if (QAccessibleInterface *child = table->child(i); child->role() == QAccessible::ColumnHeader)
                out.push_back(child->text(QAccessible::Name).toStdString());
        return out;
    };
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(headings(), (std::vector<std::string>{"Núm.", "Data", "Números"}));
    EXPECT_EQ(table->tableInterface()->columnDescription(2).toStdString(), "Números");
    EXPECT_EQ(read(), (Rows{{"1", "03/01/2023", "07 12 18 24 37 45"},
                            {"2", "07/02/2024", "01 02 03 04 05 06"},
                            {"3", "15/07/2024", "03 12 17 20 30 40"},
                            {"4", "20/11/2025", "09 10 11 13 14 15"}}));
    QTest::keyClicks(filter_entry(w), "2024");
    EXPECT_EQ(read(), (Rows{{"1", "07/02/2024", "01 02 03 04 05 06"}, {"2", "15/07/2024", "03 12 17 20 30 40"}}));
    filter_entry(w)->clear();
    EXPECT_EQ(read().size(), 4u);

    // Selecting a row through the view picks that draw, also after filtering.
    filter_entry(w)->setText("11");
    t->selectRow(0);
    h.click("Eliminar seleccionat");
    EXPECT_EQ(h.dialogs->last()->text, "Vols eliminar el sorteig del 20/11/2025 amb números 09 10 11 13 14 15?");
}

TEST(RecordsWindow, EmptyHistory) {
    AppHarness h;
    h.app->login("Gestor", "admin");
    h.app->show_records_window("Primitiva");
    RecordsWindow *w = records_window();
    ASSERT_TRUE(w);
    EXPECT_EQ(total_label(w)->text().toStdString(), "Total: 0");
    EXPECT_EQ(update_label(w)->text().toStdString(), "Últim guardat: -");
    // A name typed without an extension gets ".csv".
    const fs::path out = h.base / "buit.csv";
    h.dialogs->files.push_back((h.base / "buit").string());
    h.click("Exportar CSV");
    EXPECT_EQ(h.dialogs->of_kind("save").at(0).proposed, "primitiva_registres.csv");
    EXPECT_EQ(read_text(out), "Data;N1;N2;N3;N4;N5;N6\r\n");
    EXPECT_EQ(h.dialogs->last()->text, "CSV guardat correctament:\n" + out.string());
}

TEST(RecordsWindow, AdministratorDeletes) {
    AppHarness h;
    h.app->login("Gestor", "admin");
    write_text(BONOLOTO_FILE(), kHistory);
    h.app->show_records_window("Bonoloto");
    QPointer<RecordsWindow> w = records_window();
    ASSERT_TRUE(w);

    h.click("Eliminar seleccionat");
    DialogEvent e = *h.dialogs->last();
    EXPECT_EQ(e.kind, "warning");
    EXPECT_EQ(e.title, "Avís");
    EXPECT_EQ(e.text, "Selecciona primer una fila.");
    EXPECT_EQ(e.parent, w.data());

    // A filtered row: the question names that draw; "no" keeps everything.
    filter_entry(w)->setText("2024");
    table(w)->selectRow(1);
    h.dialogs->yes_no.push_back(false);
    h.click("Eliminar seleccionat");
    e = *h.dialogs->last();
    EXPECT_EQ(e.kind, "yesno");
    EXPECT_EQ(e.title, "Confirmar eliminació");
    EXPECT_EQ(e.text, "Vols eliminar el sorteig del 15/07/2024 amb números 03 12 17 20 30 40?");
    EXPECT_EQ(read_text(BONOLOTO_FILE()), kHistory);

    h.dialogs->yes_no.push_back(true);
    h.click("Eliminar seleccionat");
    e = *h.dialogs->last();
    EXPECT_EQ(e.kind, "info");
    EXPECT_EQ(e.title, "Correcte");
    EXPECT_EQ(e.text, "Sorteig eliminat.");
    EXPECT_EQ(h.status_text().toStdString(), "Sorteig eliminat de Bonoloto: 15/07/2024");
    EXPECT_EQ(read_text(BONOLOTO_FILE()),
              "03/01/2023 7 12 18 24 37 45\n07/02/2024 1 2 3 4 5 6\n20/11/2025 9 10 11 13 14 15\n");
    EXPECT_EQ(backup_count(), 1u);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    // A fresh window: the filter starts empty.
    RecordsWindow *fresh = records_window();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(filter_entry(fresh)->text().toStdString(), "");
    EXPECT_EQ(total_label(fresh)->text().toStdString(), "Total: 3");

    // The row is gone from the file meanwhile: nothing removed, an error.
    table(fresh)->selectRow(0);
    write_text(BONOLOTO_FILE(), "20/11/2025 9 10 11 13 14 15\n");
    h.dialogs->yes_no.push_back(true);
    h.click("Eliminar seleccionat");
    e = *h.dialogs->last();
    EXPECT_EQ(e.kind, "error");
    EXPECT_EQ(e.title, "Error");
    EXPECT_EQ(e.text, "No s'ha pogut eliminar el sorteig.");

    // Deleting the only draw leaves an empty file and a window with total 0.
    fresh->reload_draws();
    table(fresh)->selectRow(0);
    h.dialogs->yes_no.push_back(true);
    h.click("Eliminar seleccionat");
    EXPECT_EQ(h.dialogs->last()->text, "Sorteig eliminat.");
    EXPECT_EQ(read_text(BONOLOTO_FILE()), "");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(records_window());
    EXPECT_EQ(total_label(records_window())->text().toStdString(), "Total: 0");
}

TEST(RecordsWindow, UpdateNowWithoutHistoryWarns) {
    AppHarness h;
    h.app->login("Jugador", "user");
    h.app->show_records_window("Bonoloto");
    RecordsWindow *w = records_window();
    ASSERT_TRUE(w);
    update_button(w)->click();  // no event processing yet: the running state
    EXPECT_FALSE(update_button(w)->isEnabled());
    EXPECT_EQ(update_button(w)->text().toStdString(), "Actualitzant...");
    EXPECT_EQ(update_label(w)->text().toStdString(), "Connectant amb SELAE...");
    ASSERT_TRUE(wait_until([&] { return !h.dialogs->messages().empty(); }));
    const DialogEvent e = h.dialogs->messages().back();
    EXPECT_EQ(e.kind, "warning");
    EXPECT_EQ(e.title, "Actualització SELAE");
    EXPECT_EQ(e.text,
              "No s'ha pogut actualitzar Bonoloto:\nBonoloto: no hi ha historial local. Importa primer una base "
              "TXT/CSV i després podràs mantenir-la al dia des de SELAE.\n\nEs mantenen intactes els registres que "
              "ja tens.");
    EXPECT_EQ(e.parent, w);
    EXPECT_EQ(update_label(w)->text().toStdString(), "No s'ha pogut actualitzar ara");
    EXPECT_TRUE(update_button(w)->isEnabled());
    EXPECT_EQ(update_button(w)->text().toStdString(), "Actualitzar ara");
}

// A site that refuses every connection is no "Al dia": the window warns with
// the first day's failure.
TEST(RecordsWindow, UpdateNowWithTheSiteUnreachableWarns) {
    AppHarness h;
    h.app->login("Jugador", "user");
    ScopedSiteSettings down(ScopedSiteSettings::both_at(closed_site_base()));
    const Day today = local_today();
    write_text(BONOLOTO_FILE(),
               format_dmy(Day{std::chrono::sys_days(today) - std::chrono::days(2)}) + " 1 2 3 4 5 6\n");
    h.app->show_records_window("Bonoloto");
    RecordsWindow *w = records_window();
    ASSERT_TRUE(w);
    h.click("Actualitzar ara");
    ASSERT_TRUE(wait_until([&] { return !h.dialogs->messages().empty(); }));
    const DialogEvent e = h.dialogs->messages().back();
    EXPECT_EQ(e.kind, "warning");
    EXPECT_EQ(e.title, "Actualització SELAE");
    const std::string head = "No s'ha pogut actualitzar Bonoloto:\n";
    const std::string tail = "\n\nEs mantenen intactes els registres que ja tens.";
    ASSERT_GT(e.text.size(), head.size() + tail.size() + 12) << e.text;
    EXPECT_EQ(e.text.substr(0, head.size()), head);
    EXPECT_EQ(e.text.substr(e.text.size() - tail.size()), tail);
    EXPECT_EQ(e.text[head.size() + 10], ':') << e.text;  // "dd/mm/yyyy: {why}"
    // Why, in Catalan; libcurl's English only after it, in brackets.
    const std::string why = e.text.substr(head.size() + 12, e.text.size() - head.size() - 12 - tail.size());
    EXPECT_EQ(why.rfind("No s'ha pogut connectar amb el servidor 127.0.0.1:", 0), 0u) << why;
    EXPECT_NE(why.find(". Comprova la connexió a Internet o torna-ho a provar més tard. ("), std::string::npos) << why;
    EXPECT_EQ(why.back(), ')') << why;
    EXPECT_EQ(update_label(w)->text().toStdString(), "No s'ha pogut actualitzar ara");
    EXPECT_TRUE(update_button(w)->isEnabled());
}

TEST(RecordsWindow, UpdateNowWhenCurrentAndWithNewDraws) {
    AppHarness h;
    h.app->login("Jugador", "user");
    const Day today = local_today();
    const std::string today_text = format_dmy(today);
    write_text(PRIMITIVA_FILE(), "01/01/2020 1 2 3 4 5 6\n" + today_text + " 7 8 9 10 11 12\n");
    h.app->show_records_window("Primitiva");
    RecordsWindow *w = records_window();
    ASSERT_TRUE(w);
    h.click("Actualitzar ara");
    ASSERT_TRUE(wait_until([&] { return update_button(w)->isEnabled(); }));
    EXPECT_EQ(update_label(w)->text().toStdString(), "Al dia · últim " + today_text);
    EXPECT_TRUE(h.dialogs->messages().empty());

    // Bonoloto two days behind: two pages from the loopback site.
    FakeSelaeSite site;
    const Day two_days_ago{std::chrono::sys_days(today) - std::chrono::days(2)};
    for (int back : {0, 1})
        site.page(day_path("Bonoloto", Day{std::chrono::sys_days(today) - std::chrono::days(back)}),
                  day_page("07 - 01 - 49 - 22 - 15 - 30"));
    write_text(BONOLOTO_FILE(), format_dmy(two_days_ago) + " 1 2 3 4 5 6\n");
    h.app->remember_analysis({nullptr, DataSignature{}});
    h.app->show_records_window("Bonoloto");
    RecordsWindow *b = nullptr;
    for (auto *r : records_windows())
        if (r->game() == "Bonoloto") b = r;
    ASSERT_TRUE(b);
    filter_entry(b)->setText(QString::fromStdString(today_text));
    EXPECT_EQ(total_label(b)->text().toStdString(), "Total: 0");
    update_button(b)->click();
    ASSERT_TRUE(wait_until([&] { return update_button(b)->isEnabled(); }));
    EXPECT_EQ(update_label(b)->text().toStdString(), "Actualitzat: 2 sorteigs nous · últim " + today_text);
    // Reloaded under the same filter; the cached analysis is gone.
    EXPECT_EQ(total_label(b)->text().toStdString(), "Total: 1");
    EXPECT_EQ(row(table(b), 0), (std::vector<std::string>{"1", today_text, "01 07 15 22 30 49"}));
    EXPECT_FALSE(h.app->analysis_signature().has_value());
    EXPECT_EQ(site.request_count(), 2u);
    EXPECT_TRUE(h.dialogs->messages().empty());
}

TEST(RecordsWindow, ClosingDuringAnUpdateKeepsTheUpdate) {
    AppHarness h;
    h.app->login("Jugador", "user");
    FakeSelaeSite site;
    site.page(day_path("Bonoloto", local_today()), day_page("07 - 01 - 49 - 22 - 15 - 30"));
    site.hold(day_path("Bonoloto", local_today()));
    const Day yesterday{std::chrono::sys_days(local_today()) - std::chrono::days(1)};
    write_text(BONOLOTO_FILE(), format_dmy(yesterday) + " 1 2 3 4 5 6\n");
    h.app->show_records_window("Bonoloto");
    QPointer<RecordsWindow> w = records_window();
    ASSERT_TRUE(w);
    update_button(w)->click();
    ASSERT_TRUE(wait_until([&] { return site.request_count() > 0; }));
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    site.release();
    // The history is still written; the completion finds no window and shows nothing.
    ASSERT_TRUE(wait_until([&] { return load_draws(BONOLOTO_FILE()).size() == 2; }));
    SELAE_UPDATE_LOCK.lock();  // the update has returned
    SELAE_UPDATE_LOCK.unlock();
    wait_until([] { return false; }, 200);
    EXPECT_TRUE(h.dialogs->events.empty());
    EXPECT_TRUE(records_windows().empty());
}

TEST(RecordsWindow, CompletionReachingAClosedWindowShowsNothing) {
    AppHarness h;
    h.app->login("Jugador", "user");
    h.app->show_records_window("Bonoloto");
    QPointer<RecordsWindow> w = records_window();
    ASSERT_TRUE(w);
    w->close();  // deleted later: a completion already queued still finds it
    ASSERT_TRUE(w);
    UpdateRunOutcome failed;
    failed.ok = false;
    failed.message = failed.reason = "Bonoloto: sense connexió.";
    w->finish_one(failed);
    EXPECT_TRUE(h.dialogs->events.empty());
}

// While an online update holds the history, a typed draw and a deletion wait
// for it off the interface thread: the window keeps working, the button is
// disabled, and both land once the update ends.
TEST(HistoryWrites, WaitForARunningUpdateWithoutFreezingTheWindow) {
    using namespace std::chrono;
    AppHarness h;
    h.app->login("Gestor", "admin");
    write_text(BONOLOTO_FILE(), "05/03/2025 1 2 3 4 5 6\n06/03/2025 10 11 12 13 14 15\n");
    FakeSelaeSite site;
    const auto march = [](unsigned d) { return day_path("Bonoloto", 2025y / March / day{d}); };
    for (unsigned d = 7; d <= 10; ++d) site.page(march(d), day_page("07 - 01 - 49 - 22 - 15 - 30"));
    // The update's pages wait until released.
    site.hold(march(7));
    site.hold(march(8));
    UpdateResult result;
    std::thread update([&] { result = update_game_from_selae("Bonoloto", {}, 2025y / March / 8); });
    ASSERT_TRUE(wait_until([&] { return site.request_count() > 0; }));

    h.app->show_add_draw_menu();
    h.click("Afegir sorteig de Bonoloto");
    QPointer<QWidget> win = add_window();
    ASSERT_TRUE(win);
    win->findChild<QLineEdit *>("add_draw_date")->setText("03/03/2025");
    win->findChild<QLineEdit *>("add_draw_numbers")->setText("20 21 22 23 24 25");
    h.click("Guardar");
    EXPECT_EQ(h.status_text().toStdString(), "Esperant que acabi l'actualització en curs...");
    ASSERT_TRUE(h.button("Guardar"));
    EXPECT_FALSE(h.button("Guardar")->isEnabled());
    // The interface thread goes on handling events while the write waits.
    bool ticked = false;
    QTimer::singleShot(30, [&] { ticked = true; });
    EXPECT_TRUE(wait_until([&] { return ticked; }, 2000));
    EXPECT_TRUE(h.dialogs->events.empty());
    EXPECT_EQ(read_text(BONOLOTO_FILE()), "05/03/2025 1 2 3 4 5 6\n06/03/2025 10 11 12 13 14 15\n");

    site.release();
    ASSERT_TRUE(wait_until([&] { return !h.dialogs->events.empty(); }, 10000));
    update.join();
    const DialogEvent e = *h.dialogs->last();
    EXPECT_EQ(e.kind, "info");
    EXPECT_EQ(e.text, "Sorteig guardat correctament a Bonoloto.");
    EXPECT_EQ(h.status_text().toStdString(), "Sorteig guardat a Bonoloto: 03/03/2025 – 20 21 22 23 24 25");
    EXPECT_EQ(result.added, 2);  // 7 and 8 March, then the typed draw
    const std::string stored = read_text(BONOLOTO_FILE());
    EXPECT_NE(stored.find("03/03/2025 20 21 22 23 24 25\n"), std::string::npos);
    EXPECT_NE(stored.find("07/03/2025 1 7 15 22 30 49\n"), std::string::npos);
    EXPECT_NE(stored.find("08/03/2025 1 7 15 22 30 49\n"), std::string::npos);

    // A deletion from the records window waits the same way.
    site.hold(march(9));
    site.hold(march(10));
    std::thread again([&] { update_game_from_selae("Bonoloto", {}, 2025y / March / 10); });
    ASSERT_TRUE(wait_until([&] { return site.waiting() > 0; }));
    h.app->show_records_window("Bonoloto");
    QPointer<RecordsWindow> w = records_window();
    ASSERT_TRUE(w);
    filter_entry(w)->setText("05/03/2025");
    table(w)->selectRow(0);
    h.dialogs->yes_no.push_back(true);
    const size_t before = h.dialogs->events.size();
    h.click("Eliminar seleccionat");
    EXPECT_EQ(h.status_text().toStdString(), "Esperant que acabi l'actualització en curs...");
    EXPECT_FALSE(h.button("Eliminar seleccionat")->isEnabled());
    EXPECT_EQ(h.dialogs->events.size(), before + 1);  // the question only
    site.release();
    ASSERT_TRUE(wait_until([&] { return h.dialogs->events.size() == before + 2; }, 10000));
    again.join();
    EXPECT_EQ(h.dialogs->last()->text, "Sorteig eliminat.");
    EXPECT_EQ(h.status_text().toStdString(), "Sorteig eliminat de Bonoloto: 05/03/2025");
    EXPECT_EQ(read_text(BONOLOTO_FILE()).find("05/03/2025"), std::string::npos);
}
