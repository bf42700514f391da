#pragma once
// Handing the result of background work back to the interface thread.
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <functional>

#include "shell/bonoloto_app.h"

namespace qv {

// Runs `fn` on the interface thread unless the application object is gone by
// then. Callable from any thread: the guard is made on the interface thread
// before the work starts and only looked at there, and the posting goes to
// the process's application object, which outlives the main window.
inline void post_to_app(QPointer<BonoLotoApp> app, std::function<void()> fn) {
    QCoreApplication *core = QCoreApplication::instance();
    if (!core) return;
    QMetaObject::invokeMethod(
        core,
        [app = std::move(app), fn = std::move(fn)] {
            if (app) fn();
        },
        Qt::QueuedConnection);
}

}  // namespace qv
