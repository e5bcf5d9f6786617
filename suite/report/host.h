#pragma once
// The report engine as the suite runs it: the procedure's name in PUX:PROCESO, the report's date
// and time in GLO:FECHA and GLO:HORA, the output-device dialog (O_GETDEV) and its PUX: settings,
// GLO:ARCHIVORPT naming the file last written, CONTEOPAGINAS once per page, O_ENVIARMAIL for
// "Email", and the driver rows of VSV whose id is "Rpt:Logo" in any letter case.
//
//   suite_report::install();   // once, before the first report::run
//   report::run(member);
#include <memory>

#include "platform/report/engine.h"

namespace suite_report {

std::shared_ptr<report::Host> host();
// Installs host() in the report engine.
void install();

}  // namespace suite_report
