// The subcommands of plumora-sim; each prints to `out` and returns the exit code.
#pragma once

#include <ostream>

#include "sim/arguments.h"

namespace plumora::sim {

/// `run`: plays spins with the real rules and reports RTP and rates.
int runCommand(const Arguments& args, std::ostream& out);
/// `certify`: every machine at every line count it offers, with intervals and percentiles.
int certifyCommand(const Arguments& args, std::ostream& out);
/// `exact`: the analytic line return and free spins per spin.
int exactCommand(const Arguments& args, std::ostream& out);
/// `eval`: the evaluation of one given grid, as JSON.
int evalCommand(const Arguments& args, std::ostream& out);

}  // namespace plumora::sim
