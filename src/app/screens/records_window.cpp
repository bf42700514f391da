#include "app/screens/records_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>

#include "app/ui/background_jobs.h"
#include "app/ui/fonts.h"
#include "app/ui/history_write.h"
#include "app/ui/keys.h"
#include "app/ui/palette.h"
#include "app/ui/qt_text.h"
#include "app/ui/screen_host.h"
#include "app/ui/tr.h"
#include "app/ui/widget_kit.h"
#include "core/common/export_path.h"
#include "core/online/update_run.h"
#include "core/store/records.h"

namespace qv {

RecordsWindow::RecordsWindow(ScreenHost &host, const std::string &game)
    : QDialog(host.main_window()),
      host_(host),
      game_(game),
      file_(get_game_filename(game)),
      is_admin_(host.role() == "admin") {
    setObjectName("records_window");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qs(records_window_title(game)));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qcolour(Colour::Panel));
    setPalette(pal);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(6);
    QLabel *heading = build_heading(l);
    build_filter(l);
    build_table(l, heading);
    build_buttons(l);

    // Escape closes the window from any of its controls, as the other child windows do.
    bind_key(this, Qt::Key_Escape, [this] { close(); });
    no_default_button(this);

    draws_ = load_draws(file_);
    update_label_->setText(qs(latest_saved_label(draws_)));
    populate({});
}

QLabel *RecordsWindow::build_heading(QVBoxLayout *l) {
    auto *top = new QHBoxLayout;
    auto *heading = styled_label(this, qs(records_heading(game_)), body_font(16, true), Colour::Title);
    total_ = styled_label(this, QString(), body_font(11));
    total_->setObjectName("records_total");
    top->addWidget(heading);
    top->addStretch(1);
    top->addWidget(total_);
    l->addLayout(top);

    update_label_ = styled_label(this, QString(), body_font(10), Colour::Muted);
    update_label_->setObjectName("records_update_label");
    l->addWidget(update_label_);
    return heading;
}

void RecordsWindow::build_filter(QVBoxLayout *l) {
    auto *filter_row = new QHBoxLayout;
    auto *filter_label = styled_label(this, trq("Filtrar (data o número):"), body_font(11));
    filter_ = char_entry(this, 24, body_font(11), 16);
    filter_->setObjectName("records_filter");
    filter_->setAccessibleName(trq("Filtrar (data o número)"));
    tie_label(filter_label, filter_);
    filter_row->addWidget(filter_label);
    filter_row->addSpacing(6);
    filter_row->addWidget(filter_);
    filter_row->addStretch(1);
    l->addLayout(filter_row);
    connect(filter_, &QLineEdit::textChanged, this, [this] { apply_filter(); });
}

// The heading names the table for a screen reader.
void RecordsWindow::build_table(QVBoxLayout *l, QLabel *heading) {
    table_ = new QTableView(this);
    table_->setObjectName("records_table");
    table_->setAccessibleName(trq("Registres"));
    tie_label(heading, table_);
    model_ = new DrawsTableModel(draws_, table_);
    table_->setModel(model_);
    style_table(table_);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table_->setColumnWidth(0, 70);
    table_->setColumnWidth(1, 140);
    table_->setColumnWidth(2, 620);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setWordWrap(false);
    l->addWidget(table_, 1);
}

void RecordsWindow::build_buttons(QVBoxLayout *l) {
    auto *bar = new QHBoxLayout;
    bar->setSpacing(8);
    const ButtonLook plain = plain_action_look();
    ButtonLook update = action_look(Colour::Good, Colour::GoodDark, QStringLiteral("6px 14px"));
    update.disabled = Colour::GoodDark;
    update.disabled_text = Colour::GoodPale;
    update_button_ =
        coloured_button(this, trq("Actualitzar ara"), body_font(11, true), update, [this] { update_now(); });
    update_button_->setObjectName("records_update");
    // The button keeps its width when its text becomes "Actualitzant...".
    update_button_->setMinimumWidth(update_button_->sizeHint().width());
    bar->addWidget(update_button_);
    bar->addWidget(coloured_button(this, trq("Exportar CSV"), body_font(11), plain, [this] { export_csv(); }));
    if (is_admin_) {
        delete_button_ =
            coloured_button(this, trq("Eliminar seleccionat"), body_font(11), plain, [this] { delete_selected(); });
        bar->addWidget(delete_button_);
    }
    bar->addStretch(1);
    bar->addWidget(coloured_button(this, trq("Tancar"), body_font(11), plain, [this] { close(); }));
    l->addLayout(bar);
}

void RecordsWindow::open_over_main() {
    center_over(host_.main_window(), this, 900, 560);
    show();
    raise();
    activateWindow();
    filter_->setFocus();
}

void RecordsWindow::populate(const std::string &filter) {
    model_->set_filter(filter);
    total_->setText(qs(records_total_label(static_cast<size_t>(model_->rowCount()))));
}

void RecordsWindow::reload_draws() {
    draws_ = load_draws(file_);
    update_label_->setText(qs(latest_saved_label(draws_)));
    apply_filter();
}

void RecordsWindow::apply_filter() { populate(ss(filter_->text())); }

void RecordsWindow::export_csv() {
    const QString path =
        host_.dialogs().save_file(trq("Exportar registres a CSV"), qs(EXPORTS_DIR().string()),
                                  qs(records_csv_file_name(game_)), QStringLiteral("CSV (*.csv)"), this);
    if (path.isEmpty()) return;
    const std::string target = with_default_extension(ss(path), ".csv");
    try {
        export_records_csv(fs::path(target), draws_);
    } catch (const std::exception &e) {
        host_.show_error(qs(e.what()), this);
        return;
    }
    host_.show_info(qs(csv_saved_text(target)), this, trq("Exportat"));
}

void RecordsWindow::update_now() {
    update_button_->setEnabled(false);
    update_button_->setText(trq("Actualitzant..."));
    update_label_->setText(trq("Connectant amb SELAE..."));
    // The worker touches no widget: its outcome reaches this window only
    // while the window lives. The update waits for SELAE_UPDATE_LOCK itself.
    QPointer<RecordsWindow> window_guard(this);
    run_job<UpdateRunOutcome>(
        this, [game = game_](const StopToken &) { return update_games({game}); },
        [window_guard](UpdateRunOutcome outcome) { window_guard->finish_one(outcome); });
}

void RecordsWindow::finish_one(const UpdateRunOutcome &outcome) {
    // Closed while the update ran, its deletion still pending: show nothing.
    if (isHidden()) return;
    update_button_->setEnabled(true);
    update_button_->setText(trq("Actualitzar ara"));
    if (!outcome.ok) {
        update_label_->setText(trq("No s'ha pogut actualitzar ara"));
        // The box names the game itself: the reason goes without it.
        host_.show_warning(qs(update_failed_text(game_, outcome.reason)), this, trq("Actualització SELAE"));
        return;
    }
    try {
        reload_draws();
    } catch (const std::exception &e) {
        host_.show_error(qs(e.what()), this);
    }
    if (outcome.added > 0) host_.forget_analysis();
    update_label_->setText(qs(update_done_label(outcome.added, outcome.latest)));
}

void RecordsWindow::delete_selected() {
    const auto selected = table_->selectionModel()->selectedRows();
    if (selected.isEmpty() || selected.first().row() >= model_->rowCount()) {
        host_.show_warning(trq("Selecciona primer una fila."), this);
        return;
    }
    const DrawRecord draw = model_->draw_at(selected.first().row());
    if (!host_.ask_yes_no(trq("Confirmar eliminació"),
                          qs(delete_question_text(draw.date(), format_numbers(draw.numbers()))), this))
        return;
    // Strictly after a running online update; the window stays alive meanwhile.
    QPointer<RecordsWindow> guard(this);
    ScreenHost *host = &host_;
    run_history_write<bool>(
        this, delete_button_, [host](const QString &text) { host->set_status(text); },
        [file = file_, draw] { return delete_draw(file, draw.date(), draw.number_list()); },
        [guard, host, draw](bool removed) {
            if (!removed) {
                host->show_error(trq("No s'ha pogut eliminar el sorteig."), guard);
                return;
            }
            host->show_info(trq("Sorteig eliminat."), guard);
            const std::string game = guard->game_;
            // A window closed while the box was open stays closed.
            const bool reopen = guard->isVisible();
            guard->close();
            if (reopen) host->open_records_window(game);
            // After the fresh window, whose opening sets its own status, so that
            // the deletion stays readable.
            host->set_status(qs(draw_deleted_status(game, draw.date())));
        },
        [guard, host](const std::string &message) { host->show_error(qs(message), guard); });
}

}  // namespace qv
