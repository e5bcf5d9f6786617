#pragma once
// Running a vacation report as the clerk does in tests: the output-device dialog answered with a
// destination and a base name, the preview printed or closed, and the outputs read back: the page
// copies of "MetaFile", the lines of the "Archivo" text file, the text of the "Disco" PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "authorization/reports/testing.h"
#include "platform/core/text.h"
#include "platform/report/engine.h"
#include "platform/report/wmf.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"

namespace vacations::testing {

struct ReportRun {
  std::vector<report::Page> pages;  // "MetaFile": the numbered page files read back
  int previews = 0;
};

// Runs the report procedure on a thread of its own to `destination` with the base name `base`;
// the preview is answered with `print` (true: the pages go to the printer or the "Disco" file).
inline ReportRun run_report(ui::ScriptedDriver& user, const std::function<void()>& procedure,
                            const std::string& destination, const std::string& base, bool print = false) {
  using namespace std::chrono_literals;
  ReportRun out;
  const int th = runtime::start(procedure);
  auto w = user.wait("Dispositivo de Salida");
  w.choose("?PUX:DESTINO", destination);
  w.type("?PUX:TMPFILE", base);
  w.press("?OK");
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (!runtime::wait_finished(th, 20ms) && std::chrono::steady_clock::now() < until)
    if (auto dlg = user.waiting_dialog()) {
      ui::DialogAnswer a;
      a.button = ui::button::OK;
      if (dlg->kind == ui::DialogKind::Preview) {
        ++out.previews;
        a.button = print ? ui::button::OK : ui::button::Cancel;
      }
      user.answer(a);
    }
  for (int n = 1;; ++n) {
    const std::string file = base + report::page_number(n) + ".wmf";
    auto p = report::read_wmf(file);
    if (!p) break;
    out.pages.push_back(*p);
    QFile::remove(QString::fromStdString(file));
  }
  return out;
}

using reports::testing::lines;

// The lines of a Windows-1252 text file (CR LF), without their line ends, as UTF-8.
inline std::vector<std::string> file_lines(const std::string& path) {
  QFile f(QString::fromStdString(path));
  std::vector<std::string> out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (QByteArray l : f.readAll().split('\n')) {
    if (l.endsWith('\r')) l.chop(1);
    QStringDecoder from1252("windows-1252");
    out.push_back(QString(from1252(l)).toStdString());
  }
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The text of a PDF as pdftotext reads it (layout kept), or empty when it cannot be read.
inline std::string pdf_text(const std::string& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).toStdString();
}

}  // namespace vacations::testing
