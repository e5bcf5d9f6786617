// The vacation programme's save in a process of its own, so that a test can kill it anywhere:
//   faults_test_vacation_worker <connection> <message file>
// Loads the programme of 2026, places 20 days from 6 April on every row and saves. Writes to
// standard output, one a line:
//   ready <rows>      the periods are placed; the save starts
//   saved <added>     the save committed
//   failed            the save was not done
#include <cstdio>
#include <exception>
#include <string>

#include "data/globals.h"
#include "data/messages.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "platform/runtime/services.h"
#include "vacations/programming/programming.h"

namespace {

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s connection message-file\n", argv[0]);
    return 2;
  }
  try {
    db::Session s(db::ConnectionSpec::parse(argv[1]));
    db::Session::Use use(s);
    data::set_rru_file_name(argv[2]);
    runtime::set_document_opener([](const std::string&) { return runtime::kOpenSucceeded; });
    glo.FORMATFECHA = s.profile().date_picture;
    glo.DRIVERPEGAR = s.profile().concat;
    vacations::grid::GridInputs in;
    in.first_day = core::date_mdy(1, 1, 2026);
    in.year = "2026";
    vacations::grid::ProgrammeGrid grid(in);
    grid.load();
    vacations::programming::Period p;
    p.departure = core::date_mdy(4, 6, 2026);
    p.days = 20;
    p.ANONAX = "2026";
    p.MESNAX = "04";
    p.PRDNAX = "01";
    for (std::size_t i = 0; i < grid.rows().size(); ++i)
      if (!vacations::programming::place(grid, i, p).placed) throw std::runtime_error("not placed: row " + std::to_string(i));
    vacations::programming::SaveInputs save_in;
    save_in.tipo = "V";
    save_in.clase = "VAC";
    say("ready " + std::to_string(grid.rows().size()));
    const vacations::programming::SaveOutcome out = vacations::programming::save(grid, save_in);
    say(out.saved ? "saved " + std::to_string(out.added) : "failed");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
