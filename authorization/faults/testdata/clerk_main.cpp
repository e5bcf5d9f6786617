// One clerk's pass (faults/clerk.h) in a process of its own, as at another workstation:
//   faults_test_clerk <connection> <approval date as yyyymmdd> <novelty number>...
// Writes each outcome to standard output, one a line, as soon as it is stored.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "authorization/faults/clerk.h"
#include "data/globals.h"
#include "platform/core/date.h"
#include "platform/db/session.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s connection yyyymmdd number...\n", argv[0]);
    return 2;
  }
  try {
    db::Session s(db::ConnectionSpec::parse(argv[1]));
    db::Session::Use use(s);
    glo.MODULO = "KOVI";
    const core::Date date = core::from_yyyymmdd(std::atoi(argv[2]));
    faults::clerk_pass(date, std::vector<std::string>(argv + 3, argv + argc), [](const std::string& line) {
      std::fputs((line + "\n").c_str(), stdout);
      std::fflush(stdout);
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
