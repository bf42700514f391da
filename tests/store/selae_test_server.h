#pragma once
// A loopback stand-in for SELAE's per-day result pages: every day has the
// same combination, and answers can be held back until the test lets them go.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "online/site_settings.h"

namespace qv::test {

class SelaeDayServer {
public:
    explicit SelaeDayServer(std::string numbers_sentence = "07 - 01 - 49 - 22 - 15 - 30", bool held = false)
        : sentence_(std::move(numbers_sentence)), held_(held) {
        server_.Get(R"(/es/.*)", [this](const httplib::Request &, httplib::Response &res) {
            ++requests_;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                released_.wait(lock, [this] { return !held_; });
            }
            res.set_content(
                "<html><body><p>La combinaci&oacute;n ganadora ha correspondido a los siguientes "
                "n&uacute;meros: <b>" +
                    sentence_ + "</b></p></body></html>",
                "text/html; charset=utf-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        settings_.emplace(ScopedSiteSettings::both_at(base()));
    }
    ~SelaeDayServer() {
        release();
        settings_.reset();
        server_.stop();
        thread_.join();
    }
    SelaeDayServer(const SelaeDayServer &) = delete;
    SelaeDayServer &operator=(const SelaeDayServer &) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requests() const { return requests_.load(); }
    // Lets every held answer go, and every later one at once.
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }

private:
    httplib::Server server_;
    std::string sentence_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_;
    std::atomic<int> requests_{0};
    int port_ = 0;
    std::thread thread_;
    std::optional<ScopedSiteSettings> settings_;
};

}  // namespace qv::test
