#include <thread>

#include "online/auto_sync.h"
#include "shell/bonoloto_app.h"

namespace qv {

void BonoLotoApp::start_daily_auto_sync(bool force, std::function<void(const std::vector<UpdateResult> &)> on_done) {
    if (auto_sync_running) return;
    if (!force && !auto_update_is_due()) {
        if (on_done) {
            try {
                on_done({});
            } catch (...) {
            }
        }
        return;
    }
    auto_sync_running = true;
    set_status(qs(AUTO_SYNC_CHECKING_TEXT));
    QPointer<BonoLotoApp> guard(this);
    // Detached: the synchronisation does not keep the process alive at exit.
    std::thread([guard, on_done = std::move(on_done)]() mutable {
        AutoSyncOutcome outcome = run_daily_auto_sync();
        post_to_app(guard, [guard, on_done = std::move(on_done), outcome = std::move(outcome)] {
            BonoLotoApp &app = *guard;
            app.auto_sync_running = false;
            if (total_added(outcome.results) > 0) {
                app.last_analysis.reset();
                app.last_analysis_signature.reset();
            }
            app.set_status(qs(auto_sync_status_text(outcome)));
            if (on_done) {
                try {
                    on_done(outcome.results);
                } catch (...) {
                }
            }
        });
    }).detach();
}

}  // namespace qv
