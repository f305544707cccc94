// plumora-sim: runs the game's slot rules without pictures and reports each
// machine's return, hit and trigger rates and volatility.
#include <iostream>

#include "sim/commands.h"

int main(int argc, char** argv) {
  using namespace plumora::sim;
  try {
    const Arguments args = parseArguments({argv, argv + argc});
    if (args.command == "run") return runCommand(args, std::cout);
    if (args.command == "certify") return certifyCommand(args, std::cout);
    if (args.command == "exact") return exactCommand(args, std::cout);
    return evalCommand(args, std::cout);
  } catch (const UsageError& e) {
    std::cerr << "plumora-sim: " << e.what() << '\n' << usage();
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "plumora-sim: " << e.what() << '\n';
    return 1;
  }
}
