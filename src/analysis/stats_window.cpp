#include "shell/bonoloto_app.h"

namespace qv {

void BonoLotoApp::show_stats_menu() { show_placeholder_screen(QStringLiteral("Estadístiques generals")); }

void BonoLotoApp::show_stats_window(const std::string &) {}

}  // namespace qv
