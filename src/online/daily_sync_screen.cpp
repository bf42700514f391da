#include "shell/bonoloto_app.h"

namespace qv {

// The daily synchronisation comes with the updater.
void BonoLotoApp::start_daily_auto_sync() {}

}  // namespace qv
