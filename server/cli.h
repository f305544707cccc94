// The command line of plumora-server: serving, publishing and the report.
#pragma once

#include "server/http_server.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace plumora::server {

struct CommandOutcome {
  int exitCode = 0;
  /// Set when the command is to serve: the caller runs the server, since
  /// it owns the process's signals.
  std::optional<ServerConfig> serve;
};

/// `args` without the program name. Publishing and the report run here and
/// print to `out`; mistakes are explained on `err` with exit code 2.
CommandOutcome runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::int64_t now);

/// The usage text.
std::string usage();

}  // namespace plumora::server
