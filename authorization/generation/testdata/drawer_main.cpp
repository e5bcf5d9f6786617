// Draws control numbers in a process of its own and writes them to standard output, one a line:
//   generation_test_drawer <connection> <type letter> <count> [tx]
// With "tx" each draw runs in a transaction of its own, as the generation draws.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "authorization/generation/control_number.h"
#include "platform/db/session.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s connection type count [tx]\n", argv[0]);
    return 2;
  }
  try {
    db::Session s(db::ConnectionSpec::parse(argv[1]));
    db::Session::Use use(s);
    const bool tx = argc > 4 && std::string(argv[4]) == "tx";
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
      if (tx && !s.begin()) {
        std::fprintf(stderr, "begin: %s\n", s.error().file_error.c_str());
        return 1;
      }
      std::string number;
      if (!generation::NextControlNumber(argv[2][0], number)) {
        std::fprintf(stderr, "draw: %s\n", s.error().file_error.c_str());
        if (tx) s.rollback();
        return 1;
      }
      if (tx && !s.commit()) {
        std::fprintf(stderr, "commit: %s\n", s.error().file_error.c_str());
        return 1;
      }
      std::printf("%s\n", number.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
