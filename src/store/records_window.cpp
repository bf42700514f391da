#include "shell/bonoloto_app.h"

namespace qv {

void BonoLotoApp::show_records_menu() { show_placeholder_screen(QStringLiteral("Veure registres")); }

void BonoLotoApp::show_records_window(const std::string &) {}

}  // namespace qv
