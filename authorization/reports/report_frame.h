#pragma once
// The module's reports run on the report engine (platform/report/engine.h) with the module's
// window frame: run() installs the frame (access check under the rights name, control rights of
// "?Progress:Cancel", the Alt+F11 hot-key, the closing step) and runs the member.
//
//   report::Member m = ...;
//   reports::run(m);
#include "platform/report/engine.h"

namespace reports {
void run(const report::Member& m);
}  // namespace reports
