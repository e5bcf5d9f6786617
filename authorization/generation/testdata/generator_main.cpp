// Generates novelties in a process of its own, as a generation window of another workstation
// would, and writes each outcome to standard output, one a line:
//   generation_test_generator <connection> <novelty number>...
#include <cstdio>
#include <exception>

#include "authorization/generation/ogen_nov.h"
#include "data/globals.h"
#include "data/nax.h"
#include "platform/db/session.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s connection number...\n", argv[0]);
    return 2;
  }
  try {
    db::Session s(db::ConnectionSpec::parse(argv[1]));
    db::Session::Use use(s);
    generation::Batch run;
    for (int i = 2; i < argc; ++i) {
      auto& nax = db::access<data::NAX>();
      nax.clear();
      nax.buffer().NUMERO = argv[i];
      if (nax.fetch("NAXLLAVE0") != 0) {
        std::fprintf(stderr, "no novelty %s\n", argv[i]);
        return 1;
      }
      const data::NAX n = nax.buffer();
      generation::hand_over(n);
      OGEN_NOV();
      std::printf("%d\n", static_cast<int>(generation::last_outcome()));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
