// A real HTTP server on 127.0.0.1 for the network tests, with the replies
// that break clients: errors, stalls, oversized and cut bodies.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace eng::testing {

// The constructor registers the handlers, binds a port and runs the accept loop on its own thread,
// returning only once the server is running, so url() can be used straight away. The /slow handler
// shares mutex_, wake_ and stopping_ with the destructor, which releases it before stopping the
// server and joining the thread.
class LoopbackServer {
public:
  static constexpr size_t kBig = 2 * 1024 * 1024;

  LoopbackServer() {
    using httplib::Request, httplib::Response, httplib::DataSink;
    server_.Get("/ok", [](const Request&, Response& res) { res.set_content("hello", "text/plain"); });
    server_.Get("/missing", [](const Request&, Response& res) {
      res.status = 404;
      res.set_content("<html>not here</html>", "text/html");
    });
    server_.Get("/slow", [this](const Request&, Response& res) {
      std::unique_lock lock(mutex_);
      // Ends early only when the destructor sets stopping_; otherwise a client sees nothing for
      // ten seconds, so its own timeout has to be shorter to be tested.
      wake_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_; });
      res.set_content("late", "text/plain");
    });
    server_.Get("/big", [](const Request&, Response& res) {
      res.set_content(std::string(kBig, 'x'), "application/octet-stream");
    });
    server_.Get("/big-chunked", [](const Request&, Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](size_t offset, DataSink& sink) {
        // The offset counts the bytes already written: 2 MiB in 64 KiB pieces makes 32 writes,
        // then done() ends a body whose length no header announced.
        if (offset >= kBig) {
          sink.done();
          return true;
        }
        std::string chunk(64 * 1024, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server_.Get("/cut", [](const Request&, Response& res) {
      // Promises 1000 bytes, sends 10, then drops the connection.
      res.set_content_provider(1000, "text/plain", [](size_t, size_t, DataSink& sink) {
        sink.write("0123456789", 10);
        return false;
      });
    });
    server_.Get("/to-file", [](const Request&, Response& res) { res.set_redirect("file:///etc/passwd"); });
    server_.Get("/file",
                [](const Request&, Response& res) { res.set_content("machine art", "application/octet-stream"); });
    server_.Post("/echo", [](const Request& req, Response& res) {
      // A body "a=1" sent as text/plain comes back as "text/plain|a=1", so one string checks both.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    // Binding before the thread starts means port_ is set before another thread exists.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~LoopbackServer() {
    {
      // Setting the flag under the mutex keeps a handler that has just tested it from missing the
      // notification.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace eng::testing
