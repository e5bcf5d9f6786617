// The data paths of a clerk's day in a process of its own, so that a test can kill it anywhere:
//   faults_test_worker <connection> <interchange file> <message file> <cycles>
//   faults_test_worker <connection> <short-line file> <message file> clearing
// The second form runs the short-line import that first clears the pending novelties, and says
// "ready", then "S" when it has ended.
// Imports the interchange file, then, cycle after cycle, generates every approved novelty of types
// "A" and "I" not yet generated and reverses the generation of one of the two types (by turns).
// Each outcome goes to standard output as soon as it is stored, one a line:
//   ready                        the connection is open
//   I <added>                    the import has ended
//   G <novelty> <control number> the novelty was generated and stamped
//   R <type> <reversed>          the reversal of the type has ended
//   done                         every cycle ran
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "authorization/generation/ogen_nov.h"
#include "authorization/interchange/runs.h"
#include "authorization/interchange/windows.h"
#include "authorization/operations/extranax.h"
#include "data/globals.h"
#include "data/messages.h"
#include "data/nax.h"
#include "platform/core/clock.h"
#include "platform/db/session.h"
#include "platform/runtime/services.h"

namespace {

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// The approved novelties of the two types that are not generated yet, read off before any is
// generated (the generation runs with no result of its own still open).
std::vector<data::NAX> waiting() {
  auto& nax = db::access<data::NAX>();
  std::vector<data::NAX> rows;
  if (nax.sql("SELECT * FROM NAX WHERE TIPO IN ('A', 'I') AND NROCTROL = '' AND ESTADO_APROB <> '' "
              "AND F_APROBACION > 0 ORDER BY NUMERO") != 0)
    throw std::runtime_error("selection: " + db::last_error().file_error);
  while (nax.next() == 0) rows.push_back(nax.buffer());
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s connection file message-file cycles\n", argv[0]);
    return 2;
  }
  try {
    db::Session s(db::ConnectionSpec::parse(argv[1]));
    db::Session::Use use(s);
    data::set_rru_file_name(argv[3]);
    runtime::set_document_opener([](const std::string&) { return runtime::kOpenSucceeded; });
    glo.MODULO = "KOVI";
    glo.FORMATFECHA = "@D12";
    glo.ENVIO_ = "01";
    if (std::string(argv[4]) == "clearing") {
      glo.ARCHIVO = argv[2];
      glo.BORRA = "1";
      glo.VALIDA = 0;
      say("ready");
      OIMPNAN();
      say("S");
      return 0;
    }
    say("ready");
    const interchange::ImportOutcome imported = interchange::run_import(argv[2]);
    say("I " + std::to_string(imported.added));
    const int cycles = std::atoi(argv[4]);
    for (int cycle = 0; cycle < cycles; ++cycle) {
      {
        generation::Batch run;
        for (const data::NAX& n : waiting()) {
          generation::hand_over(n);
          OGEN_NOV();
          if (generation::last_outcome() != generation::Outcome::Generated) continue;
          auto& nax = db::access<data::NAX>();
          nax.clear();
          nax.buffer().NUMERO = n.NUMERO;
          if (nax.fetch("NAXLLAVE0") != 0) throw std::runtime_error("generated novelty gone: " + n.NUMERO.str());
          say("G " + n.NUMERO.str() + " " + nax.buffer().NROCTROL.str());
        }
      }
      glo.TIPO_NV = cycle % 2 == 0 ? "A" : "I";
      glo.F_D = core::today();
      glo.F_H = core::today();
      const operations::ReversalResult r = operations::run_reversal(operations::ReversalRequest::from_globals());
      say("R " + glo.TIPO_NV.str() + " " + std::to_string(r.reversed));
    }
    say("done");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
