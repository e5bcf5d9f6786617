#pragma once
// The report engine: the frame every report procedure of the module runs in. A member gives its
// names, its tables, its layout and its data pass; the engine does the rest:
//
//   1. PUX:PROCESO := the rights name, GLO:FECHA and GLO:HORA := now; the output-device dialog
//      (O_GETDEV). Cancelled: the report ends at once, with no message and no output.
//   2. "Disco" (exactly so spelled): the printer's device becomes PUX:GENPRINT and its output the
//      file CLIP(PUX:TMPFILE) (a PDF); the printer as it was is restored when the report ends.
//      Copies := PUX:NCOPIAS for every destination.
//   3. The access check (after the dialog); refused: the report ends with no message.
//   4. The member's tables; the progress window "Generando Reportes..." with "Cancel"; for
//      "Archivo" (any letter case) the text file CLIP(PUX:TMPFILE) & ".peq" recreated empty and
//      kept open for the member's lines.
//   5. The process over the driver rows: every row of VSV whose id is "Rpt:Logo" in any letter
//      case runs the member's data pass once (none: nothing prints; two: everything twice).
//   6. The pages are written as page images (page files, in page order) and counted
//      (CONTEOPAGINAS once per page). For "MetaFile" and "Email" (any letter case) each non-empty
//      page file is copied to CLIP(PUX:TMPFILE) & "001.wmf", "002.wmf", ... and the page list
//      CLIP(PUX:TMPFILE) & ".vub" is written: the member's geometry line, then one line per copy;
//      for "Email" it is sent by mail with the pages this run wrote, and no other file. A cancelled
//      report writes no page list and sends no mail. Every output file is made anew for the user
//      alone; a name that is a link or another user's file is refused, left as it was, and told
//      in one message at the end.
//   7. A completed report shows its pages in the preview, which says where the output goes
//      (where_output_goes); the printer (or the "Disco" file) receives them only when the user
//      prints from there.
//
//   void RPTNAX() {
//     report::Member m;
//     m.procedure = "RENU:RPTNAX";  m.rights_name = "Renu:RptNAX";
//     m.title = "Informe de Novedades a Nómina";
//     m.geometry = "#REPORT,AT(167,1292,10302,6698),PAPER(PAPER:USER,11000,11000)#DETAIL,AT(,,,229)";
//     m.layout = [](report::Run& run) { return the_layout(run); };
//     m.data_pass = [](report::Run& run) {
//       db::SqlText st;  st << " SELECT * FROM NAX ...";
//       run.statement(db::access<data::NAX>().access(), st, " NAX  ", [&] { ...; run.detail(key, {1}); });
//     };
//     report::run(m);
//   }
//
// The engine keeps no globals of its own: the procedure's name, the output-device dialog and its
// settings, the name of the file last written, the page count and the mail are the suite's, reached
// through the Host it installs (suite/report). The output settings are taken once, right after the
// dialog, so a report on another thread that asks its own dialog meanwhile does not change where
// this one goes.
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/decimal.h"
#include "platform/db/session.h"
#include "platform/report/layout.h"
#include "platform/textfile/textfile.h"
#include "platform/ui/window.h"

namespace report {

// What the engine needs of the module's window frame (the access check with its name registered,
// the control rights and hot-keys of the progress window, the closing step).
class Frame {
 public:
  virtual ~Frame() = default;
  virtual bool init() = 0;        // false: refused
  virtual void after_open() = 0;  // alerts and control rights, once the window is open
  virtual bool take_event(const ui::Event& e) = 0;
  virtual void kill() = 0;
};
using FrameFactory = std::function<std::unique_ptr<Frame>(ui::Window& progress, const std::string& procedure)>;
// Installed by the module before its first report (without one, access is never refused).
void set_frame_factory(FrameFactory f);

// The output settings of one run, taken from the dialog's globals.
struct Output {
  std::string destination;  // PUX:DESTINO as chosen
  std::string base;         // CLIP(PUX:TMPFILE)
  std::string printer;      // PUX:GENPRINT
  int copies = 1;
  std::string logo;
  bool font = false;
  Font override_font;
  bool landscape = false;
  std::string company;      // PUX:COMPANIA
  bool disco() const;       // "Disco", exactly
  bool archivo() const;     // "ARCHIVO" in upper case
  bool metafile() const;    // "METAFILE"
  bool email() const;       // "EMAIL"
};

// What the engine needs of the suite it runs in. Without one installed, a report asks nothing, goes
// to the preview, runs its pass once and tells nobody of its files.
class Host {
 public:
  virtual ~Host() = default;
  // Before the dialog: the procedure running (its rights name) and the report's date and time.
  virtual void begin(const std::string& rights_name) = 0;
  // The output-device dialog; nothing when the user cancelled it.
  virtual std::optional<Output> ask_output() = 0;
  // "Disco": the device of the printer before the report took it.
  virtual void printer_saved(const std::string& device) = 0;
  // Once the report's frame is made: the procedure running again (the frame may have changed it).
  virtual void running(const std::string& rights_name) = 0;
  // The file the report is writing or has just written (page file, page list, text file).
  virtual void file_written(const std::string& path) = 0;
  // Once per page file, in page order.
  virtual void page_counted(const std::string& page_file, int total, int page) = 0;
  // "Email": the page list sent with those of its pages that this run wrote (`pages`).
  struct MailOutcome {
    bool sent = false;
    std::string where;  // sent: the folder or program that took it; else why it was not sent
  };
  virtual MailOutcome mail(const Output& out, const std::string& page_list, const std::string& procedure,
                           const std::vector<std::string>& pages) = 0;
  // How many times the data pass runs.
  virtual int driver_rows() = 0;
  // The folder of the user's own where output without a name of its own goes (the printer's PDF
  // when there is no printer).
  virtual std::string report_folder() = 0;
};
// Installed by the suite before its first report; nullptr removes it.
void set_host(std::shared_ptr<Host> host);

// The process's printer: its device, print-to-file and copies.
struct Printer {
  std::string device;   // blank: the system's default
  bool to_file = false;
  std::string file;
  int copies = 1;
};
Printer& printer();

class Run;

struct Member {
  std::string procedure;    // the rights catalogue's name ("RENU:RPTNAX")
  std::string rights_name;  // PUX:PROCESO ("Renu:RptNAX")
  std::string title;        // caption of the preview and document name of the print job
  std::string geometry;     // first line of the page list
  std::function<void()> open_tables;
  // The layout, built when the report opens (after the logo, font and landscape settings are
  // known: Run::output()).
  std::function<Layout(Run&)> layout;
  // The member's own settings at report opening (after the layout is made).
  std::function<void(Run&)> open_report;
  // Runs once per driver row.
  std::function<void(Run&)> data_pass;
};

class Run {
 public:
  const Member& member() const { return m_; }
  const Output& output() const { return out_; }
  // The logo of the page header: the file named by PUX:LOGO when it exists, else `built_in`.
  std::string logo(const std::string& built_in) const;
  Report& report() { return *report_; }

  // Sends the statement through the table whose record buffer receives the rows, then fetches
  // them one by one and runs `row` for each; every 100 rows the progress window gets a yield
  // (its timer set to 1), where the user's Cancel stops the fetching. A statement the database
  // refuses is copied to the clipboard and shown in the stop dialog as
  // ERROR() & table_text & FILEERROR() & " " & statement; going on fetches nothing.
  // False when refused or cancelled. `reading` as for TableAccess::sql: RowByRow only when `row`
  // runs no statement of its own.
  bool statement(db::TableAccess& table, const db::SqlText& st, std::string_view table_text,
                 const std::function<void()>& row, db::Reading reading = db::Reading::Whole);
  // A detail band (see Report::detail).
  void detail(const std::string& key, const std::vector<core::Decimal>& values = {});
  // The text line of the progress window.
  void progress_text(const std::string& text);
  // A line of the "Archivo" text file (nothing for other destinations). False when not written.
  bool write_line(std::string_view line);
  bool cancelled() const { return cancelled_; }
  // A yield point: shows the progress window, handles the user's events; false once cancelled.
  bool yield();

 private:
  friend void run(const Member& m);
  Run(const Member& m, Output o, ui::Window& w, Frame* f) : m_(m), out_(std::move(o)), w_(w), frame_(f) {}
  void handle(const ui::Event& e);

  const Member& m_;
  Output out_;
  ui::Window& w_;
  Frame* frame_;
  std::unique_ptr<Report> report_;
  textfile::LineFile archivo_;
  bool cancelled_ = false;
  int rows_ = 0;
};

// Runs a report procedure of the family. GlobalResponse afterwards: 1 completed, 2 cancelled.
void run(const Member& m);

// ---- The steps after the pass, exposed for the members and for tests -------------------------

// The page step over the page files in page order: CONTEOPAGINAS for each; for "MetaFile" and
// "Email" the copies of the pages that open and are not empty, numbered without gaps, and (unless
// cancelled, and when at least one page was copied) the page list and, for "Email", the mail.
// Returns the files written (copies, then the page list).
struct PageStep {
  std::vector<std::string> copies;
  std::string page_list;  // empty when none was written
  bool mailed = false;
  // The output files that could not be written ("name: reason"): a name that is a link or
  // another user's file is refused and left as it was; the run tells them in one message.
  std::vector<std::string> refused;
  std::string mail_where;  // Host::MailOutcome::where of the mail, when one was tried
};

// Where a run's output goes, as the preview tells the user: the printer (or, with none, the PDF
// written instead), the "Disco" file, the "Archivo" text file, the page list of "MetaFile", and
// where the "Email" message went or why it was not sent.
std::string where_output_goes(const Output& out, const PageStep& step);
PageStep process_preview_pages(const std::vector<std::string>& page_files, const Output& out,
                               const std::string& geometry, const std::string& procedure, bool cancelled);

// The page files of a run's pages, each written once: for "MetaFile" and "Email" straight to its
// numbered name (a page that cannot be written there takes no number and goes to `scratch`), for
// the other destinations to `scratch`, a temporary folder made on first need; then the same page
// step as above. `files` receives the page files in page order, for the preview.
PageStep write_pages(const std::vector<Page>& pages, const Output& out, const std::string& geometry,
                     const std::string& procedure, bool cancelled, std::vector<std::string>& files,
                     std::optional<QTemporaryDir>& scratch);

// "001" ... "999": the three digits of FORMAT(n, @n03); from page 1000 on, all the digits.
std::string page_number(int n);

}  // namespace report
