/*
 * Takes a report from the output dialog to the printed pages. run() asks the Host for the settings
 * once, opens the progress window and hands the member a Run, through which its data pass fetches
 * rows and adds detail bands to the Report. The finished pages then become page files, which the
 * page step counts, lists and mails as the destination asks and which the preview shows. The
 * installed Host and frame factory are shared between threads under one mutex. The printer
 * settings are a single object for the process, changed by run() and put back when it returns.
 */
#include "platform/report/engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/core/clock.h"
#include "platform/core/picture.h"
#include "platform/report/render.h"
#include "platform/report/wmf.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "platform/textfile/private_file.h"
#include "platform/ui/dialogs.h"

namespace report {

namespace {
// Guards g_host and g_factory. It is held only to copy or replace them, so no Host method or
// factory is called under the lock.
std::mutex g_mu;
FrameFactory g_factory;

const char* const kProgressTitle = "Generando Reportes...";

// Restores the process's printer as it was when the report began.
struct PrinterGuard {
  // Copied when the guard is made, so the guard must be declared before the first change to
  // printer().
  Printer saved = printer();
  ~PrinterGuard() { printer() = saved; }
};

// Without a suite: no dialog, one pass, nobody told.
class NoHost final : public Host {
 public:
  void begin(const std::string&) override {}
  // An Output with default values, not an empty optional, which run() would take for a cancelled
  // dialog.
  std::optional<Output> ask_output() override { return Output{}; }
  void printer_saved(const std::string&) override {}
  void running(const std::string&) override {}
  void file_written(const std::string&) override {}
  void page_counted(const std::string&, int, int) override {}
  MailOutcome mail(const Output&, const std::string&, const std::string&, const std::vector<std::string>&) override {
    return {};
  }
  int driver_rows() override { return 1; }
  std::string report_folder() override { return "."; }
};

std::shared_ptr<Host> g_host;

// Returns its own reference, so a host replaced meanwhile lives until the caller is done with it.
// The result is never null: NoHost stands in when none is installed.
std::shared_ptr<Host> host() {
  static const std::shared_ptr<Host> none = std::make_shared<NoHost>();
  std::lock_guard<std::mutex> l(g_mu);
  return g_host ? g_host : none;
}

// The PDF a print job writes when no printer takes it.
std::string fallback_pdf(const Output& out) {
  // The print job and the preview's text both take the name from here, so the user is told the
  // file that is really used. A base of "out/a" gives "out/a.pdf".
  return (out.base.empty() ? (host()->report_folder() + "/informe") : out.base) + ".pdf";
}

// A file that cannot be opened counts as empty, so callers need no separate test for a missing
// one.
bool nonempty_file(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return false;
  return f.size() > 0;
}
}  // namespace

// run() keeps the host it started with for its own calls, while the page step asks host() again,
// so a change in the middle of a report would split its calls between two hosts.
void set_host(std::shared_ptr<Host> h) {
  std::lock_guard<std::mutex> l(g_mu);
  g_host = std::move(h);
}

void set_frame_factory(FrameFactory f) {
  std::lock_guard<std::mutex> l(g_mu);
  g_factory = std::move(f);
}

Printer& printer() {
  static Printer p;
  return p;
}

// Case matters here, unlike in the three tests below: "DISCO" matches none of the four and is
// treated as a printer destination.
bool Output::disco() const { return core::clip(destination) == "Disco"; }
bool Output::archivo() const { return core::upper(core::clip(destination)) == "ARCHIVO"; }
bool Output::metafile() const { return core::upper(core::clip(destination)) == "METAFILE"; }
bool Output::email() const { return core::upper(core::clip(destination)) == "EMAIL"; }

// 7 gives "007" and 1000 gives "1000". From there on the names no longer sort in page order
// ("1000" comes before "101"), so the order must be taken from the page list.
std::string page_number(int n) {
  // Three digits fill up at page 999: later pages take as many as they need, so that a long
  // report's pages do not all land in one file named "###".
  return n < 1000 ? core::format(n, "@n03") : std::to_string(n);
}

std::string Run::logo(const std::string& built_in) const {
  if (!out_.logo.empty() && QFileInfo(QString::fromStdString(out_.logo)).isFile()) return out_.logo;
  return built_in;
}

void Run::handle(const ui::Event& e) {
  // The frame sees each event first. One that it takes goes no further, even if it is the Cancel
  // button.
  if (frame_ && frame_->take_event(e)) return;
  if ((e.kind == ui::EventKind::Accepted && ui::Window::is(e.control, "?Progress:Cancel")) ||
      e.kind == ui::EventKind::CloseWindow) {
    // Only the flag is set. The fetch and driver loops test it and unwind, and run() still
    // finishes the report and writes its page files.
    cancelled_ = true;
    w_.cancel_close();
  }
}

bool Run::yield() {
  while (auto e = w_.poll_event()) handle(*e);
  return !cancelled_;
}

bool Run::statement(db::TableAccess& table, const db::SqlText& st, std::string_view table_text,
                    const std::function<void()>& row, db::Reading reading) {
  // After a cancel, a member with several statements runs through the rest of them without
  // reaching the database.
  if (cancelled_) return false;
  if (table.sql(st, reading) != 0) {
    const db::ErrorState& e = db::last_error();
    const std::string text = st.str();
    runtime::set_clipboard(text);
    ui::Dialogs::stop(e.text + std::string(table_text) + e.file_error + " " + text);
    return false;
  }
  while (table.next() == 0) {
    // The count belongs to the Run, not to the statement: after one of 60 rows, the next statement
    // yields at its 40th row. The yield comes before row(), so the row just fetched is dropped on
    // a cancel.
    if (++rows_ >= 100) {
      w_.set_timer(1);
      rows_ = 0;
      if (!yield()) return false;
    }
    row();
    // row() may itself yield or run another statement, and the cancel can arrive there.
    if (cancelled_) return false;
  }
  return true;
}

// report_ exists only once the layout has been built, so the member's layout function must not
// call this.
void Run::detail(const std::string& key, const std::vector<core::Decimal>& values) { report_->detail(key, values); }

void Run::progress_text(const std::string& text) { w_["?Progress:UserString"].set_text(text); }

bool Run::write_line(std::string_view line) {
  if (!archivo_.is_open()) return false;
  return archivo_.write_line(line);
}

namespace {

// The tail of the page step once the numbered page files are in place: the page list of `copies`
// pages (unless cancelled, and when there is at least one) and, for "Email", the mail.
void finish_page_step(PageStep& step, int copies, const Output& out, const std::string& geometry,
                      const std::string& procedure, bool cancelled) {
  // Copies already written stay on disk; only the list and the mail are left out.
  if (copies == 0 || cancelled) return;
  const std::string list = out.base + ".vub";
  host()->file_written(list);
  textfile::LineFile f;
  if (f.open(list, textfile::LineFile::Mode::Create)) {
    f.write_line(geometry);
    // The names are built again from the count, so the callers must number their files from 1 with
    // the same page_number().
    for (int n = 1; n <= copies; ++n) f.write_line(out.base + page_number(n) + ".wmf");
    // Set only after a successful close. An empty page_list is the sign of failure, both just
    // below and in where_output_goes().
    if (f.close()) step.page_list = list;
  }
  if (step.page_list.empty()) {
    step.refused.push_back(list + ": " + f.error());
    return;
  }
  if (out.email()) {
    // Only the pages this run wrote go out with the list.
    const Host::MailOutcome m = host()->mail(out, step.page_list, procedure, step.copies);
    step.mailed = m.sent;
    step.mail_where = m.where;
  }
}

// A copy of a page file, made anew for the user alone.
bool copy_page(const std::string& from, const std::string& to, std::string& why) {
  QFile f(QString::fromStdString(from));
  if (!f.open(QIODevice::ReadOnly)) {
    why = f.errorString().toStdString();
    return false;
  }
  const QByteArray bytes = f.readAll();
  // The length is passed explicitly because the image bytes may contain zeros, which would end a
  // plain C string early.
  return textfile::write_private_file(to, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                      &why);
}

// The output files that could not be written where the user asked, told once at the end.
void tell_refused(const std::vector<std::string>& refused) {
  if (refused.empty()) return;
  std::string text = "No se pudo escribir la salida del informe:";
  // At most five names are shown: with seven refused, five are listed and the last entry says "y 2
  // archivos más".
  for (std::size_t i = 0; i < refused.size() && i < 5; ++i) text += "|" + refused[i];
  if (refused.size() > 5) text += "|... y " + std::to_string(refused.size() - 5) + " archivos más";
  ui::Dialogs::message(text, "Salida del informe", ui::Icon::Exclamation);
}

void count_pages(const std::vector<std::string>& page_files) {
  const int total = static_cast<int>(page_files.size());
  const std::shared_ptr<Host> h = host();
  for (int n = 1; n <= total; ++n) h->page_counted(page_files[n - 1], total, n);
}

}  // namespace

PageStep process_preview_pages(const std::vector<std::string>& page_files, const Output& out,
                               const std::string& geometry, const std::string& procedure, bool cancelled) {
  PageStep step;
  count_pages(page_files);
  // The counting above is done for every destination; only the numbered ones go on to copy files.
  if (!(out.metafile() || out.email()) || page_files.empty()) return step;
  int copies = 0;
  for (const std::string& file : page_files) {
    host()->file_written(std::string(core::clip(file)));
    if (!nonempty_file(file)) continue;  // an empty or unreadable page takes no number
    // With three files of which the second is empty, the first becomes "001" and the third "002".
    ++copies;
    const std::string copy = out.base + page_number(copies) + ".wmf";
    std::string why;
    if (copy_page(file, copy, why)) step.copies.push_back(copy);
    else step.refused.push_back(copy + ": " + why);
  }
  finish_page_step(step, copies, out, geometry, procedure, cancelled);
  return step;
}

PageStep write_pages(const std::vector<Page>& pages, const Output& out, const std::string& geometry,
                     const std::string& procedure, bool cancelled, std::vector<std::string>& files,
                     std::optional<QTemporaryDir>& scratch) {
  auto scratch_file = [&](std::size_t i) {
    // The caller owns the folder, so the files are still there for the preview after this function
    // returns.
    if (!scratch) scratch.emplace();
    return (scratch->path() + "/page" + QString::number(static_cast<qulonglong>(i + 1)) + ".wmf").toStdString();
  };
  PageStep step;
  files.clear();
  const bool numbered = out.metafile() || out.email();
  int written = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (numbered) {
      // The number advances only on success. If the second of three pages fails, the files are
      // base "001", the scratch file "page2.wmf" and base "002".
      const std::string file = out.base + page_number(written + 1) + ".wmf";
      host()->file_written(std::string(core::clip(file)));
      std::string why;
      if (write_wmf(pages[i], file, &why) && nonempty_file(file)) {
        ++written;
        step.copies.push_back(file);
        files.push_back(file);
        continue;
      }
      // A page that cannot be written where it belongs takes no number; the preview still has it.
      // A name that was refused (a link, another user's file) stays as it was.
      if (why.empty()) QFile::remove(QString::fromStdString(file));
      else step.refused.push_back(file + ": " + why);
    }
    // Reached by the unnumbered destinations and by a numbered page that failed, so `files` gets
    // exactly one entry per page and stays in step with `pages`.
    const std::string file = scratch_file(i);
    write_wmf(pages[i], file);
    files.push_back(file);
  }
  count_pages(files);
  if (numbered) finish_page_step(step, written, out, geometry, procedure, cancelled);
  return step;
}

std::string where_output_goes(const Output& out, const PageStep& step) {
  std::string said;
  auto say = [&said](const std::string& s) { said += (said.empty() ? "" : "|") + s; };
  if (out.disco()) {
    say("Al imprimir, el informe se escribe en el archivo " + out.base);
  } else if (out.metafile() || out.email()) {
    if (step.page_list.empty()) say("No se copió ninguna página.");
    else say("Las páginas quedaron en " + step.page_list);
  } else {
    // Must be called while the run's printer settings are in force, before PrinterGuard puts the
    // earlier ones back.
    const std::string wanted = printer().device.empty() ? default_printer() : printer().device;
    const std::vector<std::string> known = printers();
    if (!wanted.empty() && std::find(known.begin(), known.end(), wanted) != known.end())
      say("Al imprimir, el informe va a la impresora " + wanted);
    else
      say("No hay impresora" + (wanted.empty() ? std::string() : " " + wanted) +
          ": al imprimir, el informe se escribe en el archivo " + fallback_pdf(out));
  }
  // Outside the chain above because "Archivo" also prints: the user gets the printer sentence and
  // then this one.
  if (out.archivo()) say("El texto del informe queda en el archivo " + out.base + ".peq");
  if (out.email() && !step.page_list.empty())
    say(step.mailed ? "El correo se envió a " + step.mail_where : "No se envió el correo: " + step.mail_where);
  return said;
}

void run(const Member& m) {
  runtime::Thread& t = runtime::Thread::current();
  const std::shared_ptr<Host> h = host();
  h->begin(m.rights_name);
  const std::optional<Output> asked = h->ask_output();
  if (!asked) {
    t.request = 0;
    t.response = runtime::kRequestCancelled;
    return;
  }
  const Output out = *asked;
  PrinterGuard restore;  // the printer as it was comes back when the report ends
  if (out.disco()) {
    // The device must be reported before the next line overwrites it.
    h->printer_saved(printer().device);
    printer().device = out.printer;
    printer().to_file = true;
    printer().file = out.base;
  }
  printer().copies = out.copies;
  t.request = 0;
  t.response = 0;

  ui::Window w(kProgressTitle);
  w.progress("?Progress:Thermometer", 0, 100);
  w.prompt("?Progress:UserString", "");
  w.prompt("?Progress:PctText", "");
  w.button("?Progress:Cancel", "Cancel");
  FrameFactory factory;
  {
    std::lock_guard<std::mutex> l(g_mu);
    // Copied out so that the factory runs without the lock.
    factory = g_factory;
  }
  std::unique_ptr<Frame> frame = factory ? factory(w, m.procedure) : nullptr;
  h->running(m.rights_name);
  // Refusal comes before any table or window is opened; the guard still restores the printer on
  // this return.
  if (frame && !frame->init()) {
    t.response = runtime::kRequestCancelled;
    return;
  }
  if (m.open_tables) m.open_tables();
  w.open();
  if (frame) frame->after_open();
  Run r(m, out, w, frame.get());
  // Kept for the message at the end. The report goes on without its text file, and write_line()
  // returns false for each line.
  std::string archivo_error;
  if (out.archivo()) {
    const std::string text_file(core::clip(out.base + ".peq"));
    h->file_written(text_file);
    if (!r.archivo_.open(text_file, textfile::LineFile::Mode::Create))
      archivo_error = text_file + ": " + r.archivo_.error();
  }
  w.set_timer(10);
  Layout layout = m.layout ? m.layout(r) : Layout{};
  if (out.font) {
    // The layout keeps only a pointer to the font, so the font must outlive this block. One per
    // thread keeps reports on different threads apart.
    static thread_local Font override_font;
    override_font = out.override_font;
    layout.font_override = &override_font;
  }
  if (out.landscape) {
    layout.landscape = true;
    // The sides are swapped as well as the flag set: a paper of 8500 by 11000 becomes 11000 by
    // 8500.
    std::swap(layout.paper.width, layout.paper.height);
  }
  r.report_ = std::make_unique<Report>(std::move(layout));
  if (m.open_report) m.open_report(r);

  const int drivers = h->driver_rows();
  for (int i = 0; i < drivers && !r.cancelled(); ++i) {
    if (!r.yield()) break;
    if (m.data_pass) m.data_pass(r);
    // Integer division, counted after the pass: three driver rows show 33, 66 and 100.
    const int pct = (i + 1) * 100 / drivers;
    w["?Progress:Thermometer"].set_value(pct);
    w["?Progress:PctText"].set_text(std::to_string(pct) + "%");
  }
  // Catches a Cancel given during the last pass. The outcome is fixed on the next line and decides
  // the response, the page list, the mail and the preview.
  r.yield();
  const bool cancelled = r.cancelled();
  t.response = cancelled ? runtime::kRequestCancelled : runtime::kRequestCompleted;

  // End of the run: the last page, the page files, the page step, the preview.
  r.report_->finish();
  // A reference into the report, used until printing is over, so report_ must not be replaced
  // before then.
  const std::vector<Page>& pages = r.report_->pages();
  std::optional<QTemporaryDir> scratch;  // the page files of the other destinations, gone with the run
  std::vector<std::string> files;
  PageStep step = write_pages(pages, out, m.geometry, m.rights_name, cancelled, files, scratch);
  // Put first, ahead of the refused page files, so that it is among the five names shown.
  if (!archivo_error.empty()) step.refused.insert(step.refused.begin(), archivo_error);
  w.set_timer(0);
  w.hide();
  tell_refused(step.refused);
  if (!cancelled && !pages.empty()) {
    // The preview shows the page files themselves, each played back when it is shown: a report of
    // thousands of pages is not drawn whole before its first page appears.
    if (ui::Dialogs::preview(files, m.title, where_output_goes(out, step))) {
      PrintJob job;
      job.title = m.title;
      job.copies = printer().copies;
      job.landscape = out.landscape;
      if (printer().to_file) job.file = printer().file;
      else job.printer = printer().device;
      job.fallback = fallback_pdf(out);
      // Printing uses the pages in memory, not the page files shown in the preview.
      const PrintResult pr = print(pages, job);
      if (!pr.ok)
        ui::Dialogs::message("No se pudo imprimir el informe: " + pr.error, "Imprimir", ui::Icon::Exclamation);
      else if (!pr.file.empty() && !printer().to_file)
        ui::Dialogs::message("No hay impresora disponible; el informe quedó en el archivo " + pr.file, "Imprimir",
                             ui::Icon::Information);
    }
  }
  if (out.archivo()) r.archivo_.close();
  if (frame) frame->kill();
}

}  // namespace report
