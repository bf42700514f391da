#pragma once
// A real HTTP server on 127.0.0.1 for the network tests, on a free port.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {

struct SeenRequest {
    std::string path;
    std::multimap<std::string, std::string, httplib::detail::ci> headers;
};

class LoopbackServer {
public:
    LoopbackServer() {
        // Recorded before the answer goes out, so a client that has its answer
        // always finds its request here.
        server.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &) {
            std::lock_guard<std::mutex> lk(m_);
            seen_.push_back({req.path, {req.headers.begin(), req.headers.end()}});
            return httplib::Server::HandlerResponse::Unhandled;
        });
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // stop() does nothing before the loop runs, so wait for it.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        {
            std::lock_guard<std::mutex> lk(m_);
            closing_ = true;
        }
        cv_.notify_all();
        server.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }

    // Sleeps inside a handler; ends early when the server shuts down.
    void pause(std::chrono::milliseconds ms) {
        std::unique_lock<std::mutex> lk(m_);
        cv_.wait_for(lk, ms, [this] { return closing_; });
    }

    std::vector<SeenRequest> requests() const {
        std::lock_guard<std::mutex> lk(m_);
        return seen_;
    }
    size_t request_count() const {
        std::lock_guard<std::mutex> lk(m_);
        return seen_.size();
    }

    httplib::Server server;

private:
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool closing_ = false;
    std::vector<SeenRequest> seen_;
};

}  // namespace qv::test
