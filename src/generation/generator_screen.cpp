#include "shell/bonoloto_app.h"

namespace qv {

void BonoLotoApp::show_generator_screen() { show_placeholder_screen(QStringLiteral("Motor de combinacions")); }

}  // namespace qv
