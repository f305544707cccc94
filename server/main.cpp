// plumora-server: serves the content folder and takes in the game's
// reports until SIGTERM or SIGINT; also the operator's publish and report.
#include "server/cli.h"
#include "server/http_server.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

namespace {

std::int64_t secondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int serve(plumora::server::ServerConfig config) {
  // Signals are taken by one thread with sigwait, so no handler has to
  // reach the server through a global.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Every connection is a descriptor; the usual soft limit of 1024 would
  // refuse clients long before the connection limits do.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }

  try {
    plumora::server::PlumoraServer server(config);
    const int port = server.bind();
    std::printf("listening on %s:%d\n", config.bind.c_str(), port);
    std::fflush(stdout);

    std::thread waiter([&] {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      server.stop();
    });
    server.run();
    // Wakes the waiter when the server ended by itself.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::fprintf(stderr, "plumora-server: stopped\n");
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "plumora-server: %s\n", error.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto outcome = plumora::server::runCommand(args, std::cout, std::cerr, secondsNow());
  if (!outcome.serve) return outcome.exitCode;
  return serve(std::move(*outcome.serve));
}
