#pragma once
// Screen state of this subsystem, kept on BonoLotoApp.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <string>

namespace qv {

class BonoLotoApp;

struct StoreScreens {
    // The import screen's game drop-down while that screen is on show.
    QPointer<QComboBox> import_game;
    QPointer<QPushButton> import_button;
    // The open add-draw window and its two entries.
    QPointer<QWidget> add_draw_window;
    QPointer<QLineEdit> add_draw_date;
    QPointer<QLineEdit> add_draw_numbers;
    QPointer<QPushButton> add_draw_save;
    std::string add_draw_game;
};

// Opens the modal add-draw window of "Bonoloto" or "Primitiva".
void add_draw_window(BonoLotoApp &app, const std::string &game);
// The add-draw window's "Guardar".
void save_draw_action(BonoLotoApp &app);
// The import screen's "Seleccionar fitxer i importar".
void do_import(BonoLotoApp &app);

}  // namespace qv
