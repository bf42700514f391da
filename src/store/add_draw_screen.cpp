#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <exception>

#include "shell/bonoloto_app.h"
#include "shell/history_write.h"
#include "shell/palette.h"
#include "store/data_dir.h"
#include "store/draw_import.h"
#include "store/store_screens.h"

namespace qv {

namespace {

// Width of `chars` average characters of the widget's font, as entries and
// drop-downs are sized in characters.
int char_width(const QWidget *w, int chars) {
    return QFontMetrics(w->font()).horizontalAdvance(QLatin1Char('0')) * chars;
}

void set_background(QWidget *w, const QString &colour) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(colour));
    w->setPalette(pal);
}

QLabel *form_label(QWidget *parent, const QString &text, int points, const QString &colour) {
    auto *l = new QLabel(text, parent);
    l->setFont(helvetica(points));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLineEdit *form_entry(QWidget *parent, int chars) {
    auto *e = new QLineEdit(parent);
    e->setFont(helvetica(12));
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(char_width(e, chars) + 16);
    return e;
}

}  // namespace

void BonoLotoApp::show_add_draw_menu() {
    QFrame *f = new_main_frame();
    add_title(f, QStringLiteral("Afegir sorteig"),
              QStringLiteral("Guarda sorteigs de Bonoloto o Primitiva. El programa valida data, números, duplicats i "
                             "ordena automàticament."));
    auto *group = new QWidget(f);
    group->setObjectName("menu_group");
    make_button(
        group, QStringLiteral("Afegir sorteig de Bonoloto"), [this] { add_draw_window(*this, "Bonoloto"); }, 34);
    make_button(
        group, QStringLiteral("Afegir sorteig de Primitiva"), [this] { add_draw_window(*this, "Primitiva"); }, 34);
    make_button(
        group, QStringLiteral("Tornar"), [this] { go_back_main_menu(); }, 34);
    auto *l = vbox(f);
    l->addStretch(1);
    l->addWidget(group, 0, Qt::AlignHCenter);
    l->addStretch(2);
    set_status(QStringLiteral("Afegir sorteig"));
}

void add_draw_window(BonoLotoApp &app, const std::string &game) {
    auto *win = new QDialog(app.root);
    win->setObjectName("add_draw_window");
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->setWindowTitle(qs("Afegir sorteig – " + game));
    win->setWindowModality(Qt::ApplicationModal);
    set_background(win, app.color("panel"));

    auto *l = new QVBoxLayout(win);
    l->setContentsMargins(18, 14, 18, 14);
    l->setSpacing(0);
    auto *heading = new QLabel(qs("Nou sorteig de " + game), win);
    heading->setFont(helvetica(16, true));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(app.color("title")));
    heading->setAlignment(Qt::AlignCenter);
    l->addWidget(heading);
    l->addSpacing(12);
    l->addWidget(form_label(win, QStringLiteral("Data (dd/mm/aaaa):"), 12, app.color("text")));
    l->addSpacing(4);
    auto *date = form_entry(win, 20);
    date->setObjectName("add_draw_date");
    date->setAccessibleName(QStringLiteral("Data (dd/mm/aaaa)"));
    l->addWidget(date, 0, Qt::AlignHCenter);
    l->addSpacing(10);
    l->addWidget(form_label(win, QStringLiteral("Números (6 separats per espais):"), 12, app.color("text")));
    l->addSpacing(4);
    auto *numbers = form_entry(win, 30);
    numbers->setObjectName("add_draw_numbers");
    numbers->setAccessibleName(QStringLiteral("Números (6 separats per espais)"));
    l->addWidget(numbers, 0, Qt::AlignHCenter);
    l->addSpacing(4);
    l->addWidget(
        form_label(win, QStringLiteral("Exemple: 03 12 18 24 37 45"), 10, palette_color(QStringLiteral("hint"))));
    l->addSpacing(6);
    auto *buttons = new QWidget(win);
    auto *save = app.make_button_spaced(
        buttons, QStringLiteral("Guardar"), [&app] { save_draw_action(app); }, 18, 4, 6);
    app.make_button_spaced(
        buttons, QStringLiteral("Cancel·lar"), [win] { win->close(); }, 18, 4, 6);
    l->addWidget(buttons, 0, Qt::AlignHCenter);
    l->addStretch(1);

    // Enter moves on from the date; in the numbers entry Enter saves and
    // Shift+Enter goes back. The save binding is installed last, so it is
    // asked first and takes the plain Enter.
    app.bind_enter_focus(date, numbers);
    app.bind_enter_focus(numbers, nullptr, date);
    app.bind_key(numbers, Qt::Key_Return, [&app] { save_draw_action(app); });
    app.bind_key(numbers, Qt::Key_Enter, [&app] { save_draw_action(app); });

    app.store_ui->add_draw_window = win;
    app.store_ui->add_draw_date = date;
    app.store_ui->add_draw_numbers = numbers;
    app.store_ui->add_draw_game = game;
    app.store_ui->add_draw_save = save;

    app.bind_key(win, Qt::Key_Escape, [win] { win->close(); });
    BonoLotoApp::no_default_button(win);

    app.center_toplevel(win, 460, 330);
    win->setFixedSize(460, 330);
    win->show();
    win->raise();
    win->activateWindow();
    date->setFocus();
}

void save_draw_action(BonoLotoApp &app) {
    StoreScreens &ui = *app.store_ui;
    if (!ui.add_draw_window || !ui.add_draw_date || !ui.add_draw_numbers) return;
    QWidget *win = ui.add_draw_window;
    const std::string game = ui.add_draw_game;
    DrawRecord draw;
    try {
        draw = read_typed_draw(ss(ui.add_draw_date->text()), ss(ui.add_draw_numbers->text()));
    } catch (const std::exception &e) {
        app.show_error(qs(e.what()), win);
        return;
    }
    // Waits (off the interface thread) while an online update holds the history.
    QPointer<QWidget> guard(win);
    BonoLotoApp *a = &app;
    run_history_write<AddDrawOutcome>(
        win, ui.add_draw_save, [a](const QString &text) { a->set_status(text); },
        [game, draw] { return add_draw_unlocked(game, draw); },
        [a, guard, game, draw](AddDrawOutcome outcome) {
            QWidget *w = guard;
            switch (outcome.status) {
            case AddDrawStatus::AlreadyStored:
                a->show_warning(QString::fromUtf8(DRAW_ALREADY_STORED_TEXT), w);
                return;
            case AddDrawStatus::DateTaken:
                a->show_warning(qs(date_taken_text(game, outcome.draw)), w, QStringLiteral("Data ja existent"));
                return;
            case AddDrawStatus::Saved:
                break;
            }
            a->set_status(qs(draw_saved_status(game, draw)));
            a->show_info(qs(draw_saved_text(game)), w);
            w->close();
        },
        [a, guard](const std::string &message) { a->show_error(qs(message), guard); });
}

void BonoLotoApp::show_import_draws_screen() {
    QFrame *f = new_main_frame();
    add_title(f, QStringLiteral("Importar sorteigs TXT / CSV"),
              QStringLiteral("Per actualitzar moltes dades de cop. Format per línia: data + 6 números. Accepta "
                             "espais, comes o punt i coma."));
    auto *row = new QWidget(f);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 8);
    h->setSpacing(10);
    auto *label = new QLabel(QStringLiteral("Joc:"), row);
    label->setFont(helvetica(12));
    auto *combo = new QComboBox(row);
    combo->setObjectName("import_game");
    combo->setFont(helvetica(12));
    combo->addItems({QStringLiteral("Bonoloto"), QStringLiteral("Primitiva")});
    combo->setCurrentIndex(0);
    combo->setEditable(false);
    combo->setFixedWidth(char_width(combo, 14) + 36);
    h->addWidget(label);
    h->addWidget(combo);
    store_ui->import_game = combo;

    auto *group = new QWidget(f);
    group->setObjectName("menu_group");
    store_ui->import_button = make_button(
        group, QStringLiteral("Seleccionar fitxer i importar"), [this] { do_import(*this); }, 32);
    make_button(
        group, QStringLiteral("Tornar"), [this] { go_back_main_menu(); }, 32);

    auto *l = vbox(f);
    l->addSpacing(10);
    l->addWidget(row, 0, Qt::AlignHCenter);
    l->addSpacing(6);
    l->addWidget(group, 0, Qt::AlignHCenter);
    l->addStretch(1);
    set_status(QStringLiteral("Importació massiva de sorteigs"));
}

void do_import(BonoLotoApp &app) {
    const QString path =
        app.dialogs.open_file(QStringLiteral("Selecciona fitxer de sorteigs"), QString(),
                              QStringLiteral("TXT / CSV (*.txt *.csv);;Tots els fitxers (*.*)"), app.root);
    if (path.isEmpty()) return;
    const std::string game =
        app.store_ui->import_game ? ss(app.store_ui->import_game->currentText()) : std::string("Bonoloto");
    // The whole file is read before the history is touched: a file that
    // cannot be read changes nothing.
    std::string bytes;
    try {
        bytes = read_file_bytes(fs::path(path.toStdString()));
    } catch (const std::exception &e) {
        app.show_error(qs(e.what()));
        return;
    }
    BonoLotoApp *a = &app;
    run_history_write<ImportCounts>(
        &app, app.store_ui->import_button, [a](const QString &text) { a->set_status(text); },
        [game, bytes = std::move(bytes)] { return import_draws_bytes_unlocked(game, bytes); },
        [a, game](ImportCounts counts) {
            if (counts.added > 0) {
                a->forget_analysis();
            }
            a->dialogs.message(MessageKind::Info, QStringLiteral("Importació acabada"),
                               qs(import_summary_text(game, counts)), nullptr);
            a->set_status(qs(import_status_text(game, counts)));
        },
        [a](const std::string &message) { a->show_error(qs(message)); });
}

}  // namespace qv
