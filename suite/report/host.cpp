/*
 * Connects the report engine to the suite through a report::Host whose callbacks translate between
 * the engine's calls and the suite's globals. install() hands the engine the single host that
 * host() creates. begin() stores the report's name and time, ask_output() then runs the output
 * dialog, and take_output() turns the pux fields left after it into the settings of the run. State
 * lives in pux and glo rather than in the host object, so a later run overwrites what an earlier
 * one left there.
 */
#include "suite/report/host.h"

#include <QFileInfo>

#include "data/globals.h"
#include "data/support.h"
#include "platform/core/clock.h"
#include "platform/report/render.h"
#include "platform/runtime/thread.h"
#include "suite/security/output.h"
#include "suite/sqlsupport/davu.h"

namespace suite_report {

namespace {

// The output settings of the dialog's PUX: globals.
report::Output take_output() {
  report::Output o;
  o.destination = pux.DESTINO.str();
  o.base = pux.TMPFILE.clip();
  o.printer = pux.GENPRINT.clip();
  o.copies = pux.NCOPIAS > 0 ? pux.NCOPIAS : 1;
  o.logo = pux.LOGO.clip();
  o.font = pux.SLCFONT != 0;
  o.override_font.face = pux.TYPEFACE.blank() ? "Arial" : pux.TYPEFACE.clip();
  o.override_font.size = pux.FONTSIZE > 0 ? pux.FONTSIZE : 8;
  // Swaps the lowest and third bytes and keeps the middle one, so 0x0000FF becomes 0xFF0000; bits
  // above the 24th are dropped.
  o.override_font.color = ((pux.FONTCOLOR & 0xFF) << 16) | (pux.FONTCOLOR & 0xFF00) | ((pux.FONTCOLOR >> 16) & 0xFF);
  // FONTSTYLE packs the weight into its low 12 bits and flags above them: 0x12BC is weight 700
  // (0x2BC) plus 0x1000, hence bold and italic.
  o.override_font.bold = (pux.FONTSTYLE & 0xFFF) >= 600;
  o.override_font.italic = (pux.FONTSTYLE & 0x1000) != 0;
  o.override_font.underline = (pux.FONTSTYLE & 0x2000) != 0;
  o.landscape = pux.LANDSCAPE != 0;
  o.company = pux.COMPANIA.clip();
  return o;
}

class SuiteHost final : public report::Host {
 public:
  void begin(const std::string& rights_name) override {
    pux.PROCESO = rights_name;
    glo.FECHA = core::today();
    glo.HORA = core::clock();
  }
  std::optional<report::Output> ask_output() override {
    pux28::set_printer_source([] { return report::printers(); });
    O_GETDEV();
    // A pending kChangeRecord request or a blank PROCESO after the dialog yields no settings at
    // all.
    if (runtime::Thread::current().request == runtime::kChangeRecord || pux.PROCESO.blank()) return std::nullopt;
    return take_output();
  }
  void printer_saved(const std::string& device) override { pux.SAVPRINTER = device; }
  void running(const std::string& rights_name) override { pux.PROCESO = rights_name; }
  void file_written(const std::string& path) override { glo.ARCHIVORPT = path; }
  void page_counted(const std::string& page_file, int total, int page) override {
    CONTEOPAGINAS(page_file, total, page);
  }
  MailOutcome mail(const report::Output& out, const std::string& page_list, const std::string& procedure,
                   const std::vector<std::string>& pages) override {
    // O_ENVIARMAIL's own work with the pages this run wrote; its result also says where the
    // message went.
    const pux28::MailResult r = pux28::send_page_list(out.company, page_list, procedure, &pages);
    MailOutcome m;
    m.sent = r.ok;
    if (!r.ok) m.where = r.error;
    else if (!r.file.empty()) m.where = "la carpeta " + QFileInfo(QString::fromStdString(r.file)).absolutePath().toStdString();
    else m.where = "el programa de correo " + pux28::mail_settings().sendmail;
    return m;
  }
  std::string report_folder() override { return pux28::report_folder(); }
  int driver_rows() override {
    auto& vsv = db::access<data::VSV>();
    const std::string st =
        "SELECT * FROM VSV WHERE UPPER(VSV.IDVARIABLE) = " + core::upper(core::clip(FNSQLFMT("Rpt:Logo")));
    // A failed query counts as no rows.
    if (vsv.sql(st) != 0) return 0;
    int n = 0;
    while (vsv.next() == 0) ++n;
    return n;
  }
};

}  // namespace

std::shared_ptr<report::Host> host() {
  static const std::shared_ptr<report::Host> h = std::make_shared<SuiteHost>();
  return h;
}

void install() { report::set_host(host()); }

}  // namespace suite_report
