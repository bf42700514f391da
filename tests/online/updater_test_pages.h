/*
 * Serves canned day pages for two games over the loopback server. A test fills a SelaeDays by
 * slug, calls install and then lets the code under test make its requests; each is delayed if
 * asked, held if asked, and then looked up. The handler refers to both the SelaeDays and the
 * server, so the SelaeDays must live as long as requests can arrive.
 */
#pragma once
// SELAE day result pages served from the loopback server.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "common/local_clock.h"
#include "download_test_server.h"
#include "online/page_text.h"

namespace qv::test {

inline std::string day_page(const std::string &numbers_html) {
    // The script repeats the winning sentence with 1 to 6 as a decoy. numbers_html goes in
    // unescaped, in a separate paragraph from its sentence.
    return "<!DOCTYPE html><html><head><title>Resultados</title>"
           "<script>var t = '<p>combinación ganadora ha correspondido a los siguientes números: 1 - 2 - 3 - 4 - 5 - 6';"
           "</script><style>.x{color:red}</style></head><body><main><h1>Bonoloto</h1>"
           "<div class=\"r\"><p>La combinación ganadora ha correspondido a los siguientes números:</p>"
           "<p class=\"n\">" +
           numbers_html + "</p></div></main></body></html>";
}

// "05-de-marzo-de-2025"
inline std::string selae_slug(Day d) {
    // "05/03/2025" splits into "05", month 3 and "2025"; the month number indexes the table
    // directly, with no minus one.
    const std::string dmy = format_dmy(d);
    return dmy.substr(0, 2) + "-de-" + std::string(SELAE_MONTHS[static_cast<unsigned>(d.month())]) + "-de-" +
           dmy.substr(6);
}

// One reply per date slug ("05-de-marzo-de-2025"); anything else answers
// 404. A held slug waits until release() or the server's shutdown.
struct SelaeDays {
    struct Reply {
        int status = 200;
        std::string body;
        std::string location;  // sent on there when set
    };
    // Guards the fields below except delay, which the handler reads unlocked, so set that before
    // requests start.
    std::mutex m;
    std::condition_variable cv;
    std::map<std::string, Reply> replies;
    std::set<std::string> held;
    // Nothing here resets it, so a slug held after release() does not wait.
    bool released = false;
    int waiting = 0;  // held requests that have arrived
    std::chrono::milliseconds delay{0};

    void set(const std::string &slug, int status, const std::string &body = {}) {
        std::lock_guard<std::mutex> lk(m);
        replies[slug] = {status, body, {}};
    }
    void redirect(const std::string &slug, const std::string &location) {
        std::lock_guard<std::mutex> lk(m);
        replies[slug] = {302, {}, location};
    }
    void hold(const std::string &slug) {
        std::lock_guard<std::mutex> lk(m);
        held.insert(slug);
    }
    void release() {
        {
            std::lock_guard<std::mutex> lk(m);
            released = true;
        }
        cv.notify_all();
    }
    int waiting_count() {
        std::lock_guard<std::mutex> lk(m);
        return waiting;
    }
    void install(LoopbackServer &srv) {
        auto handler = [this, &srv](const httplib::Request &req, httplib::Response &res) {
            if (delay.count() > 0) srv.pause(delay);
            const std::string slug = req.matches[1];
            std::unique_lock<std::mutex> lk(m);
            if (held.count(slug)) {
                ++waiting;
                // The wait gives up m, so release() and waiting_count() can run meanwhile. After
                // 20 seconds the request goes on even without release().
                cv.wait_for(lk, std::chrono::seconds(20), [this] { return released; });
            }
            // Looked up after the wait, so a reply set while the request was held is the one sent.
            auto it = replies.find(slug);
            if (it == replies.end()) {
                res.status = 404;
                res.set_content("no", "text/html");
                return;
            }
            res.status = it->second.status;
            if (!it->second.location.empty()) res.set_header("Location", it->second.location);
            res.set_content(it->second.body, "text/html; charset=utf-8");
        };
        // Both games share the handler and the map, so one date gives the same reply for either.
        srv.server.Get(R"(/es/bonoloto/resultados/bonoloto-resultados-del-(.+))", handler);
        srv.server.Get(R"(/es/la-primitiva/resultados/la-primitiva-resultados-del-(.+))", handler);
    }
};

}  // namespace qv::test
