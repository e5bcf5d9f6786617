#pragma once
// Drawing pages: on any QPainter (page units are thousandths of an inch), as an image for the
// preview, and on the system's printers through QPrinter.
//
//   QImage img = report::page_image(page, 96);          // for the preview
//   report::PrintJob job;  job.printer = "Oficina";  job.copies = 2;
//   report::PrintResult r = report::print(pages, job);  // r.file: the PDF written when there
//                                                       // was no such printer
//
// Rendering needs a QGuiApplication (fonts); the host and the front-end tests have one.
#include <string>
#include <vector>

#include "platform/report/page.h"

class QImage;
class QPainter;

namespace report {

// Draws the page with (0, 0) at the painter's origin and `scale` device units per page unit.
void paint(QPainter& p, const Page& page, double scale);
QImage page_image(const Page& page, int dpi);
bool save_page_image(const Page& page, int dpi, const std::string& png_path);

struct PrintJob {
  std::string printer;      // device name; blank: the system's default printer
  std::string file;         // print to this file (PDF) instead of the device
  std::string fallback;     // PDF written when no printer of that name (nor any) exists
  int copies = 1;
  bool landscape = false;
  std::string title;        // document name of the job
};
struct PrintResult {
  bool ok = false;
  std::string file;         // the PDF written (print to file, or the fallback), else empty
  std::string printer;      // the printer that took the job, else empty
  std::string error;
};
PrintResult print(const std::vector<Page>& pages, const PrintJob& job);

// The system's printers (names), and its default one (blank when none).
std::vector<std::string> printers();
std::string default_printer();

}  // namespace report
