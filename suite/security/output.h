#pragma once
// The security framework's report services: the output-device dialog, the per-page call and the
// mail sender of report pages.
//
//   pux.PROCESO = "Renu:RptNAX";
//   O_GETDEV();                                   // the dialog "Dispositivo de Salida"
//   if (runtime::GlobalRequest() == 2 || pux.PROCESO.blank()) return;   // cancelled
//   ... pux.DESTINO, pux.TMPFILE, pux.GENPRINT, pux.NCOPIAS ...
//   CONTEOPAGINAS(file, total, n);                // once per preview page
//   O_ENVIARMAIL(0, pux.COMPANIA.str(), "", "", "", list_file, pux.PROCESO.str(), 1, "");
//
// The mail sender writes a standard MIME message (a text part naming the pages, the page list and
// every page file it lists as attachments) into the outbox folder of the settings, or hands it to
// the configured sendmail program on its standard input (the program is run with an argument
// list, never through a shell; the recipients are taken from the message's own headers).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace pux28 {

// Printer names offered by the dialog (set by the report layer; none: only the default entry).
void set_printer_source(std::function<std::vector<std::string>()> source);

// Settings of the mail sender ([Correo] of the settings file).
struct MailSettings {
  std::string outbox;    // folder of the messages written (Buzon); blank: "buzon" in the data folder
  std::string sendmail;  // program that sends a message read from its standard input (Sendmail)
  std::string from;      // De
  std::string to;        // Para: recipients, comma-separated
};
void set_mail_settings(MailSettings s);
MailSettings mail_settings();

// The mail sender's work: the message for a page list, and where it went.
struct MailResult {
  bool ok = false;
  std::string file;   // the message written to the outbox (empty when sendmail took it)
  std::string error;
};
// Only the list's own numbered pages go with it (the list's name without ".vub", digits, ".wmf";
// plain files of the user's own), and, when `written` is given (the files the report run wrote),
// only those of them: a page list that names other files never mails them out.
MailResult send_page_list(std::string_view company, std::string_view list_file, std::string_view procedure,
                          const std::vector<std::string>* written = nullptr);
// The MIME text of that message (exposed for tests).
std::string page_list_message(std::string_view company, std::string_view list_file, std::string_view procedure,
                              const MailSettings& s, const std::vector<std::string>* written = nullptr);

// The folder that report output goes to by default: "informes" in the user's data folder, made
// for the user alone (mode 0700) when a name in it is offered.
std::string report_folder();
void set_report_folder(std::string folder);  // tests; empty: the default

// The calls CONTEOPAGINAS received, oldest first (page file, total, page number).
struct PageCall {
  std::string file;
  int total = 0, page = 0;
};
std::vector<PageCall> page_calls();
void clear_page_calls();

// Titles and control names of the output-device dialog.
extern const char* const kDeviceDialogTitle;  // "Dispositivo de Salida"

}  // namespace pux28

void O_GETDEV();
void CONTEOPAGINAS(std::string_view page_file, int total, int page);
// Returns 0 when the message was written or sent.
int O_ENVIARMAIL(core::Byte, std::string_view company, std::string_view, std::string_view, std::string_view,
                 std::string_view list_file, std::string_view procedure, core::Byte, std::string_view);
