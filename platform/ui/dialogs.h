#pragma once
// Dialogs a procedure waits on: message box, stop dialog, calendar pop-up, file picker, pop-up
// menu. Each call publishes the thread's windows, hands the request to the driver, lets the module
// lock go and blocks the calling procedure thread until the driver answers; other threads go on
// meanwhile. With no driver, the call answers its default at once (the default button, going on,
// the given day, no file, no item).
//
//   if (ui::Dialogs::message("¿Desea continuar?", "Revise", ui::Icon::Question,
//                            ui::button::YesNo, ui::button::No) == ui::button::Yes) ...
//   ui::Dialogs::stop("Error en la sentencia NAX ...");   // may end the program
#include <string>
#include <vector>

#include "platform/runtime/pass.h"
#include "platform/ui/driver.h"

namespace ui {

enum class StopAnswer { GoOn, End };

class Dialogs {
 public:
  // A message box: text ("|" breaks the line), caption, icon, the set of buttons (button::OK,
  // button::YesNo, ...) and the default one (0: the first of the set). Returns the button pressed.
  static int message(const std::string& text, const std::string& caption = {}, Icon icon = Icon::None,
                     int buttons = button::OK, int default_button = 0);
  // The stop dialog: shows the text; the user ends the program or goes on. Ending calls
  // runtime::halt() (tests catch it with runtime::set_exit_handler) and, when that returns,
  // answers End.
  static StopAnswer stop(const std::string& text);
  // The calendar pop-up: the day chosen, or `day` itself when cancelled.
  static int calendar(int day, const std::string& caption = {});
  // The file picker: the path chosen, or empty when cancelled.
  static std::string file(const std::string& caption, const std::string& folder = {},
                          const std::string& filter = {}, bool save = false);
  // The print preview of a report's pages (page files, in order), from page 1: true when the user
  // chose to print them, false when the preview was closed (also with no one to answer). `where`
  // tells where the output goes ("|" breaks the line); the request carries it as its text.
  static bool preview(const std::vector<std::string>& page_files, const std::string& caption = {},
                      const std::string& where = {});
  // A pop-up menu at the mouse: the result of the item chosen, or 0.
  static int popup(const std::vector<MenuItem>& items);
  // Any dialog: fills id, thread and owner, asks the driver and waits for its answer.
  static DialogAnswer ask(DialogRequest request);
  // The answer a dialog gets when nobody is there to answer it.
  static DialogAnswer default_answer(const DialogRequest& request);
};

// A write the database refused because another user or process held it (db::is_busy): says so,
// naming the table, and asks whether to try again. True for "Retry"; Cancel is the default, so
// that with nobody to answer the write is not tried for ever.
bool ask_retry_busy(const std::string& table);
extern const char* const kBusyCaption;

// A pass's notice as its message box. Returns the button pressed.
int show(const runtime::Notice& n);
// The hooks through which a window lets the pass it runs tell the user (a message box) and ask
// the stop dialog's question; progress and yield are those of `base`.
runtime::PassHooks dialog_hooks(runtime::PassHooks base = {});

}  // namespace ui
