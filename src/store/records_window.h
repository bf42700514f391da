#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <string>
#include <vector>

#include "store/history.h"

namespace qv {

class BonoLotoApp;

// What one "Actualitzar ara" brings back to the window.
struct RecordsUpdateOutcome {
    bool ok = false;
    int added = 0;
    std::string latest;  // newest stored date after the update, "-" when none
    std::string error;   // the updater's message when it failed
};

// One child window listing the stored draws of a game.
class RecordsWindow : public QWidget {
    Q_OBJECT
public:
    RecordsWindow(BonoLotoApp &app, const std::string &game);

    const std::string &game() const { return game_; }

    void populate(const std::vector<DrawRecord> &rows);
    void reload_draws();
    void apply_filter();
    void export_csv();
    void update_now();
    void finish_one(const RecordsUpdateOutcome &outcome);
    void delete_selected();

    QLineEdit *filter_entry() const { return filter_; }
    QTableWidget *table() const { return table_; }
    QLabel *total_label() const { return total_; }
    QLabel *update_label() const { return update_label_; }
    QPushButton *update_button() const { return update_button_; }

private:
    BonoLotoApp &app_;
    std::string game_;
    fs::path file_;
    bool is_admin_ = false;
    std::vector<DrawRecord> draws_;  // as loaded, oldest first
    std::vector<DrawRecord> shown_;  // the rows of the table
    QLineEdit *filter_ = nullptr;
    QTableWidget *table_ = nullptr;
    QLabel *total_ = nullptr;
    QLabel *update_label_ = nullptr;
    QPushButton *update_button_ = nullptr;
    QPushButton *delete_button_ = nullptr;  // administrators only
};

// The background half of "Actualitzar ara": runs the online update of the
// game and never throws.
RecordsUpdateOutcome worker_one(const std::string &game);

}  // namespace qv
