#pragma once
// Screen state of this subsystem, kept on BonoLotoApp.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <optional>
#include <string>

namespace qv {

class BonoLotoApp;

struct AccountsScreens {
    // First-administrator setup.
    QPointer<QLineEdit> setup_name;
    QPointer<QLineEdit> setup_password;
    QPointer<QLineEdit> setup_repeat;
    // Login.
    QPointer<QTableWidget> login_table;
    QPointer<QLineEdit> login_password;
    // Account management.
    QPointer<QTableWidget> accounts_table;
    QPointer<QLabel> accounts_counter;
    // The new-account window and its fields.
    QPointer<QDialog> new_window;
    QPointer<QLineEdit> new_name;
    QPointer<QLineEdit> new_password;
    QPointer<QLineEdit> new_repeat;
    std::string new_role;

    // The screens' actions.
    void create_first_admin(BonoLotoApp &app);
    void login(BonoLotoApp &app);
    void new_account(BonoLotoApp &app, const std::string &role);
    void save_new(BonoLotoApp &app);
    void change_selected_password(BonoLotoApp &app);
    void delete_selected(BonoLotoApp &app);
    // Reloads the accounts and fills the management table; selects `select_name` when given.
    void refresh(BonoLotoApp &app, const std::optional<std::string> &select_name = std::nullopt);
};

}  // namespace qv
