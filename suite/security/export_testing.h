#pragma once
// For tests of the export: a workbook read back by a spreadsheet reader of the system (Debian's
// python3-openpyxl), through a short script that prints what it finds.
//
//   const auto [status, out] = pux28::testing::read_workbook(file, "for row in ws.iter_rows(): ...");
//   ASSERT_EQ(status, 0) << out;
#include <QFile>
#include <QProcess>
#include <QString>
#include <string>
#include <utility>

namespace pux28::testing {

// Runs `body` with `ws` the workbook's active sheet; answers the exit status and what the script
// printed (its error output when it failed). The system's interpreter is preferred, as the
// reader is installed for it.
inline std::pair<int, std::string> read_workbook(const QString& file, const std::string& body) {
  const std::string script = "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n" + body;
  QProcess p;
  p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
          {"-c", QString::fromStdString(script), file});
  if (!p.waitForFinished(60000)) return {-1, "the reader did not end"};
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return {p.exitCode() ? p.exitCode() : -1, p.readAllStandardError().toStdString()};
  return {0, QString::fromUtf8(p.readAllStandardOutput()).toStdString()};
}

}  // namespace pux28::testing
