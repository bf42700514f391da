#include "shell/bonoloto_app.h"

namespace qv {

void BonoLotoApp::show_ombrel_backtest_window() {}

}  // namespace qv
