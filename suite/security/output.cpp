#include "suite/security/output.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <mutex>
#include <sstream>

#include "data/globals.h"
#include "platform/core/utf8.h"
#include "platform/runtime/thread.h"
#include "platform/textfile/private_file.h"
#include "platform/textfile/textfile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"

namespace pux28 {

const char* const kDeviceDialogTitle = "Dispositivo de Salida";

namespace {
std::mutex g_mu;
std::function<std::vector<std::string>()> g_printers;
MailSettings g_mail;
std::string g_report_folder;
std::vector<PageCall> g_pages;
std::atomic<int> g_messages{0};

const char* const kPrinterEntry = "Impresora";
const char* const kDefaultPrinter = "(Impresora predeterminada)";

// A header value cannot start another header: line breaks become blanks.
std::string header_value(std::string_view v) {
  std::string out(v);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return std::string(core::clip(out));
}

std::string base64_lines(const QByteArray& data) {
  const QByteArray b = data.toBase64();
  std::string out;
  for (qsizetype i = 0; i < b.size(); i += 76) {
    out.append(b.constData() + i, static_cast<std::size_t>(std::min<qsizetype>(76, b.size() - i)));
    out += "\r\n";
  }
  return out;
}

// A file name inside a quoted MIME parameter: quotes, backslashes and line breaks are dropped.
std::string quoted_name(const std::string& name) {
  std::string out;
  for (char c : name)
    if (c != '"' && c != '\\' && c != '\r' && c != '\n') out.push_back(c);
  return out;
}

std::vector<std::string> read_lines(std::string_view file) {
  std::vector<std::string> lines;
  textfile::LineFile f;
  if (!f.open(std::string(core::clip(file)), textfile::LineFile::Mode::Read)) return lines;
  std::string line;
  while (f.read_line(line)) lines.push_back(line);
  f.close();
  return lines;
}

std::string report_name() {
  std::string name(core::clip(pux.PROCESO.str()));
  for (char& c : name)
    if (c == ':' || c == '/' || c == '\\') c = '_';
  return name.empty() ? "informe" : name;
}

// The output name offered for a report: the procedure's name in the user's own report folder
// (made for the user alone), never a name in the shared temporary folder, where another local
// user could have prepared a link under it.
std::string default_tmpfile() {
  const std::string name = report_name();
  const std::string folder = report_folder();
  textfile::make_private_folder(folder);
  std::string offered = folder + "/" + name;
  // The setting holds 60 characters: a name under a deep data folder would be cut to another
  // file's name. It goes then to a folder of the user's own made for the process in the
  // temporary folder (mode 0700, so no one else can prepare names in it).
  if (core::char_count(offered) > decltype(pux.TMPFILE)::capacity) {
    static std::mutex mu;
    static std::string made;
    std::lock_guard<std::mutex> l(mu);
    if (made.empty()) {
      std::string tmpl = (QDir::tempPath() + "/kovi-XXXXXX").toStdString();
      if (::mkdtemp(tmpl.data())) made = tmpl;
    }
    if (!made.empty()) offered = made + "/" + name;
  }
  return offered;
}

// A plain file of the user's own, not reached through a link: the only kind that a mail carries.
bool own_plain_file(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Whether a page named in a page list may go out with it: one of the list's own numbered pages
// (the list's name without ".vub", digits, ".wmf"), a plain file of the user's own and not a link,
// and, when the run's files are given, one of them. A page list that someone else prepared, or
// one edited to name other files, sends nothing but itself.
bool own_page(std::string_view list_file, const std::string& page, const std::vector<std::string>* written) {
  std::string base(core::clip(list_file));
  if (base.size() < 4 || QString::fromStdString(base.substr(base.size() - 4)).compare(".vub", Qt::CaseInsensitive) != 0)
    return false;
  base.resize(base.size() - 4);
  if (page.size() <= base.size() + 4 || page.compare(0, base.size(), base) != 0) return false;
  const std::string number = page.substr(base.size(), page.size() - base.size() - 4);
  if (page.compare(page.size() - 4, 4, ".wmf") != 0 || number.empty() ||
      number.find_first_not_of("0123456789") != std::string::npos)
    return false;
  if (written && std::find(written->begin(), written->end(), page) == written->end()) return false;
  return own_plain_file(page);
}

constexpr std::size_t kTmpfileChars = 60;  // PUX:TMPFILE

// "Disco" writes a PDF: its name proposed in the user's documents folder, when it fits the field.
std::string disco_proposal() {
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const std::string p = (docs + "/" + QString::fromStdString(report_name()) + ".pdf").toStdString();
  return !docs.isEmpty() && QString::fromStdString(p).size() <= static_cast<int>(kTmpfileChars) ? p : default_tmpfile() + ".pdf";
}

// The file name chosen for "Disco" ends in ".pdf" (the chooser may give it without).
std::string as_pdf(const std::string& path) {
  return QString::fromStdString(path).endsWith(".pdf", Qt::CaseInsensitive) ? path : path + ".pdf";
}
}  // namespace

std::string report_folder() {
  std::lock_guard<std::mutex> l(g_mu);
  if (!g_report_folder.empty()) return g_report_folder;
  return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/informes").toStdString();
}

void set_report_folder(std::string folder) {
  std::lock_guard<std::mutex> l(g_mu);
  g_report_folder = std::move(folder);
}

void set_printer_source(std::function<std::vector<std::string>()> source) {
  std::lock_guard<std::mutex> l(g_mu);
  g_printers = std::move(source);
}

void set_mail_settings(MailSettings s) {
  std::lock_guard<std::mutex> l(g_mu);
  g_mail = std::move(s);
}

MailSettings mail_settings() {
  std::lock_guard<std::mutex> l(g_mu);
  return g_mail;
}

std::vector<PageCall> page_calls() {
  std::lock_guard<std::mutex> l(g_mu);
  return g_pages;
}

void clear_page_calls() {
  std::lock_guard<std::mutex> l(g_mu);
  g_pages.clear();
}

std::string page_list_message(std::string_view company, std::string_view list_file, std::string_view procedure,
                              const MailSettings& s, const std::vector<std::string>* written) {
  // A list that is a link or another user's file is neither read nor sent.
  const bool own_list = own_plain_file(std::string(core::clip(list_file)));
  std::vector<std::string> lines = own_list ? read_lines(list_file) : std::vector<std::string>{};
  if (!lines.empty())
    lines.erase(std::remove_if(lines.begin() + 1, lines.end(),
                               [&](const std::string& page) { return !own_page(list_file, page, written); }),
                lines.end());
  const std::string boundary = "=_kovi_" + std::to_string(QDateTime::currentMSecsSinceEpoch()) + "_" +
                               std::to_string(++g_messages);
  std::ostringstream m;
  m << "From: " << header_value(s.from.empty() ? "kovi@localhost" : s.from) << "\r\n";
  if (!header_value(s.to).empty()) m << "To: " << header_value(s.to) << "\r\n";
  m << "Subject: =?UTF-8?B?"
    << QByteArray::fromStdString("Informe " + header_value(procedure) +
                                 (header_value(company).empty() ? "" : " - " + header_value(company)))
           .toBase64()
           .toStdString()
    << "?=\r\n";
  m << "Date: " << QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString() << "\r\n";
  m << "MIME-Version: 1.0\r\n";
  m << "Content-Type: multipart/mixed; boundary=\"" << boundary << "\"\r\n\r\n";
  m << "--" << boundary << "\r\n";
  m << "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
  const std::size_t pages = lines.empty() ? 0 : lines.size() - 1;
  m << "Informe " << header_value(procedure) << ": " << pages << (pages == 1 ? " página" : " páginas") << ".\r\n";
  for (std::size_t i = 1; i < lines.size(); ++i) m << QFileInfo(QString::fromStdString(lines[i])).fileName().toStdString() << "\r\n";
  auto attach = [&](const std::string& path, const char* type) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return;
    const std::string name = quoted_name(QFileInfo(f).fileName().toStdString());
    m << "\r\n--" << boundary << "\r\n";
    m << "Content-Type: " << type << "; name=\"" << name << "\"\r\n";
    m << "Content-Disposition: attachment; filename=\"" << name << "\"\r\n";
    m << "Content-Transfer-Encoding: base64\r\n\r\n";
    m << base64_lines(f.readAll());
  };
  if (own_list) attach(std::string(core::clip(list_file)), "text/plain; charset=windows-1252");
  for (std::size_t i = 1; i < lines.size(); ++i) attach(lines[i], "image/wmf");
  m << "\r\n--" << boundary << "--\r\n";
  return m.str();
}

MailResult send_page_list(std::string_view company, std::string_view list_file, std::string_view procedure,
                          const std::vector<std::string>* written) {
  const MailSettings s = mail_settings();
  MailResult r;
  // A message with no recipient reaches no one: it is not written, and the caller says why.
  if (header_value(s.to).empty()) {
    r.error = "el correo no tiene destinatario (Para en [Correo] del archivo de configuración)";
    return r;
  }
  const std::string message = page_list_message(company, list_file, procedure, s, written);
  if (!s.sendmail.empty()) {
    QProcess p;
    p.start(QString::fromStdString(s.sendmail), {QStringLiteral("-t"), QStringLiteral("-i")});
    if (!p.waitForStarted(10000)) {
      r.error = "No se pudo iniciar " + s.sendmail;
      return r;
    }
    p.write(message.data(), static_cast<qint64>(message.size()));
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      r.error = "El programa de correo no envió el mensaje";
      return r;
    }
    r.ok = true;
    return r;
  }
  QString folder = QString::fromStdString(s.outbox);
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/buzon";
  std::string why;
  if (!textfile::make_private_folder(folder.toStdString(), s.outbox.empty(), &why)) {
    r.error = "No se pudo crear la carpeta " + folder.toStdString() + ": " + why;
    return r;
  }
  const QString name = QDateTime::currentDateTime().toString("yyyyMMdd-hhmmsszzz") + "-" +
                       QString::number(++g_messages) + ".eml";
  const std::string path = (folder + "/" + name).toStdString();
  if (!textfile::write_private_file(path, message, &why)) {
    r.error = "No se pudo escribir " + path + ": " + why;
    return r;
  }
  r.ok = true;
  r.file = path;
  return r;
}

}  // namespace pux28

void O_GETDEV() {
  using namespace pux28;
  ui::Window w(kDeviceDialogTitle);
  w.prompt("?Prompt:DESTINO", "Destino :");
  ui::Control& dest = w.drop_list("?PUX:DESTINO", {{"Impresora", kPrinterEntry},
                                                   {"Disco (archivo PDF)", "Disco"},
                                                   {"Archivo de texto", "Archivo"},
                                                   {"Imágenes de página", "MetaFile"},
                                                   {"Correo", "Email"}});
  w.prompt("?Prompt:GENPRINT", "Impresora :");
  ui::Control& printer = w.drop_list("?PUX:GENPRINT");
  printer.add_item(kDefaultPrinter, "");
  std::function<std::vector<std::string>()> source;
  {
    std::lock_guard<std::mutex> l(g_mu);
    source = g_printers;
  }
  if (source)
    for (const std::string& p : source()) printer.add_item(p, p);
  w.prompt("?Prompt:TMPFILE", "Archivo :");
  w.entry("?PUX:TMPFILE", "@s60", pux.TMPFILE.blank() ? default_tmpfile() : pux.TMPFILE.str());
  w.button("?LookupTMPFILE", "...").set_beside().set_tip("Elegir el archivo");
  w.prompt("?Prompt:NCOPIAS", "Copias :");
  w.spin("?PUX:NCOPIAS", 1, 99).set_value(std::max<int>(1, pux.NCOPIAS));
  w.check("?PUX:LANDSCAPE", "Horizontal").set_checked(pux.LANDSCAPE != 0);
  w.prompt("?Prompt:LOGO", "Logo :");
  w.entry("?PUX:LOGO", "@s60", pux.LOGO.str());
  w.check("?PUX:SLCFONT", "Una fuente para todo el informe").set_checked(pux.SLCFONT != 0);
  w.prompt("?Prompt:TYPEFACE", "Fuente :");
  w.entry("?PUX:TYPEFACE", "@s20", pux.TYPEFACE.blank() ? "Arial" : pux.TYPEFACE.str());
  w.prompt("?Prompt:FONTSIZE", "Tamaño :");
  w.spin("?PUX:FONTSIZE", 4, 72).set_value(pux.FONTSIZE > 0 ? pux.FONTSIZE : 8);
  w.button("?OK", "&Aceptar");
  w.button("?Cancel", "&Cancelar");
  w.set_default_button("?OK");
  // The last destination chosen in the process is offered again.
  const std::string last = pux.DESTINO.clip();
  for (std::size_t i = 0; i < dest.items().size(); ++i)
    if (dest.items()[i].value == last) dest.choose(static_cast<int>(i) + 1);
  if (dest.selection() == 0) dest.choose(1);
  for (std::size_t i = 0; i < printer.items().size(); ++i)
    if (printer.items()[i].value == pux.GENPRINT.clip()) printer.choose(static_cast<int>(i) + 1);
  if (printer.selection() == 0) printer.choose(1);

  // The file's proposal follows the destination while the user has not written a name of his own.
  auto proposal = [&dest] { return dest.value() == "Disco" ? disco_proposal() : default_tmpfile(); };
  ui::Control& file = w["?PUX:TMPFILE"];
  std::string proposed = proposal();
  if (pux.TMPFILE.blank()) file.set_value(proposed);

  bool accepted = false;
  while (auto ev = w.next_event()) {
    if (ev->kind == ui::EventKind::CloseWindow) break;
    if ((ev->kind == ui::EventKind::Accepted || ev->kind == ui::EventKind::NewSelection) && ev->control == "?PUX:DESTINO") {
      const std::string now = proposal();
      if (core::clip(file.value()) == proposed) file.set_value(now);
      proposed = now;
      continue;
    }
    if (ev->kind != ui::EventKind::Accepted) continue;
    if (ev->control == "?LookupTMPFILE") {
      const bool pdf = dest.value() == "Disco";
      const QFileInfo shown(QString::fromStdString(std::string(core::clip(file.value()))));
      const std::string chosen = ui::Dialogs::file("Guardar el informe como", shown.absolutePath().toStdString(),
                                                   pdf ? "Documentos PDF|*.pdf|Todos los archivos|*.*" : "", true);
      if (chosen.empty()) continue;
      const std::string path = pdf ? as_pdf(chosen) : chosen;
      if (QString::fromStdString(path).size() > static_cast<int>(kTmpfileChars))
        ui::Dialogs::message("El nombre del archivo tiene más de 60 caracteres:|" + path, kDeviceDialogTitle,
                             ui::Icon::Exclamation);
      else
        file.set_value(path);
      continue;
    }
    if (ev->control == "?OK") {
      accepted = true;
      w.close();
    } else if (ev->control == "?Cancel") {
      w.close();
    }
  }
  if (!accepted) {
    pux.PROCESO = "";
    runtime::GlobalRequest() = runtime::kChangeRecord;  // 2: cancelled
    return;
  }
  pux.DESTINO = w["?PUX:DESTINO"].value();
  pux.GENPRINT = w["?PUX:GENPRINT"].value();
  pux.TMPFILE = core::clip(w["?PUX:TMPFILE"].value());
  pux.NCOPIAS = static_cast<std::int16_t>(std::max(1, std::atoi(w["?PUX:NCOPIAS"].value().c_str())));
  pux.LANDSCAPE = w["?PUX:LANDSCAPE"].checked() ? 1 : 0;
  pux.LOGO = core::clip(w["?PUX:LOGO"].value());
  pux.SLCFONT = w["?PUX:SLCFONT"].checked() ? 1 : 0;
  pux.TYPEFACE = w["?PUX:TYPEFACE"].value();
  pux.FONTSIZE = std::max(4, std::atoi(w["?PUX:FONTSIZE"].value().c_str()));
  pux.FONTCOLOR = 0;
  pux.FONTSTYLE = 400;
}

void CONTEOPAGINAS(std::string_view page_file, int total, int page) {
  std::lock_guard<std::mutex> l(pux28::g_mu);
  pux28::g_pages.push_back({std::string(page_file), total, page});
}

int O_ENVIARMAIL(core::Byte, std::string_view company, std::string_view, std::string_view, std::string_view,
                 std::string_view list_file, std::string_view procedure, core::Byte, std::string_view) {
  return pux28::send_page_list(company, list_file, procedure).ok ? 0 : 1;
}
