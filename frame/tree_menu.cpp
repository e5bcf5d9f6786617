/*
 * Shows the main menu as a tree of rows and starts what the user picks from it. One vector of
 * rows, built from the user's rights, is the model; the tree and the flat search list are refilled
 * from it in the same order, so a row number means the same thing in both. The event loop sends a
 * chosen row to a menu procedure, a help procedure or the administration program, most of them on
 * a new thread. Thread 1 is notified when the menu opens and when it hides, and a user event shows
 * it again.
 */
#include "frame/tree_menu.h"

#include <QCoreApplication>
#include <mutex>

#include "data/globals.h"
#include "frame/procedures.h"
#include "frame/tree_rows.h"
#include "frame/window_frame.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "suite/help/biw.h"
#include "suite/security/pux28.h"
#include "suite/security/qebit/qebit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlers.h"

namespace frame {

namespace {
// Guards g_admin, because a menu reads the path on its own thread while another thread may be
// setting it.
std::mutex g_mu;
std::string g_admin;
}  // namespace

// An empty path brings back the default place that admin_program() works out.
void set_admin_program(std::string path) {
  std::lock_guard<std::mutex> l(g_mu);
  g_admin = std::move(path);
}

// With no path set, the result is "qebit" in the application's directory. That directory can be
// asked for once a Qt application object exists; without one the result is "./qebit".
std::string admin_program() {
  std::lock_guard<std::mutex> l(g_mu);
  if (!g_admin.empty()) return g_admin;
  const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString(".");
  return (dir + "/qebit").toStdString();
}

namespace {

// The administration program run with the caller's parameters (the parameter list is one
// argument, so no user, group or company text can add arguments or commands; the password goes
// through the program's standard input), and its answer shown in a window together with how to
// run it and its commands: a desktop program has no console to print them on.
void show_admin_module(const AdminCommand& admin) {
  const runtime::RunOutput out = runtime::run_program_and_read(admin.program, admin.args, admin.input);
  std::string answer = out.text;
  // The error text, or else a non-zero exit code, goes on a new line after the output: output "x"
  // with exit code 3 gives "x", then "Terminó con el código 3". The exit code is not looked at
  // when there is an error text.
  if (!out.error.empty()) answer += (answer.empty() ? "" : "\n") + out.error;
  else if (out.exit_code != 0) answer += (answer.empty() ? "" : "\n") + ("Terminó con el código " + std::to_string(out.exit_code));
  if (answer.empty()) answer = "(sin respuesta)";
  ui::Window w("Modulo de Administracion");
  w.prompt("?Respuesta:Prompt", "Respuesta de " + admin.program + ":");
  w.text_box("?Respuesta").set_read_only().set_value(answer);
  w.prompt("?Uso:Prompt", "Usuarios, grupos y derechos se administran desde la línea de órdenes con " +
                              admin.program + ":");
  w.text_box("?Uso").set_read_only().set_value(qebit::usage_text());
  ui::run_until_closed(w);
}

class TreeMenu {
 public:
  TreeMenu() : w_(""), frame_(w_, "KOVIM:TREEAPP") {}

  void run() {
    declare();
    // Copied before the frame starts, so the preselection below uses the value pux.PROCESO had on
    // entry.
    const std::string kept_proceso = pux.PROCESO.clip();
    // A refused start leaves before the window opens and before any notification is sent.
    if (!frame_.init()) return;
    w_.open();
    core::Text<255> boton = glo.BOTON;
    if (boton.at(1) == "S") w_.set_title("Autorización de Novedades");
    // Taken once here: later changes to the user, password, group or company do not reach a
    // program started from this menu.
    admin_ = admin_command(glo.USUARIO.str(), glo.PASSWORD.str(), pux.PASO.str(), glo.GRUPO.str(),
                           glo.COMPANIA.str());
    admin_.program = admin_program();
    TreeInputs in;
    in.boton = glo.BOTON.str();
    in.filter = LEERSPR(pux.APLICACION.str(), "Kovi:TreeApp") == "1";
    in.allowed = [](std::string_view p) { return O_VERIFI(pux.USUARIO.str(), pux.APLICACION.str(), p) != 0; };
    rows_ = build_menu_tree(in);
    collapse_all(rows_);
    show_rows(1);
    hide_after_start_ = pux.OCULTAARBOL.clip();
    frame_.after_open();
    runtime::notify(kNotifyTreeActive, 1, 0);
    if (!kept_proceso.empty()) {
      // find_procedure gives a 0-based index, negative when nothing matches, while show_rows takes
      // a 1-based row: index 4 selects row 5. All folders are opened first so that the row can be
      // seen.
      const int i = find_procedure(rows_, kept_proceso);
      if (i >= 0) {
        expand_all(rows_);
        show_rows(i + 1);
      }
    }
    loop();
    frame_.kill();
    rows_.clear();
  }

 private:
  void declare() {
    w_.tree("?LIST1").set_tip("Nombre del Procedimiento").set_cursor("mano.cur");
    w_.sheet("?SHEET1");
    w_.tab("?TAB1", "");
    w_.check("?LOC:EXACT", "Exactamente").set_tip("Buscar Exactamente").set_check_values("1", "0").in("?TAB1");
    w_.entry("?LOC:FIND", "@s255").set_tip("Buscar").in("?TAB1");
    w_.list("?LIST2", {ui::Column("", "@s100")}).in("?TAB1");
    w_.button("?BUTTON7", "&Expandir Todo").set_icon("expandir.ico");
    w_.button("?BUTTON3", "Ocultar").set_icon("subir1.ico").set_tip("Ocultar el menú");
    w_.button("?BUTTON8", "Contraer Todo").set_icon("contraer.ico");
    w_.button("?BUTTON4", "&Definidos Por Usuario");
  }

  // Refills both lists from rows_, so row n of either is rows_[n - 1]. A select outside 1..size
  // fills the lists and selects nothing.
  void show_rows(int select) {
    ui::Control& t = w_["?LIST1"];
    t.clear_rows();
    ui::Control& l2 = w_["?LIST2"];
    l2.clear_rows();
    for (const auto& r : rows_) {
      t.add_row_values({r.TEXTO.str()}, r.LEVEL);
      l2.add_row_values({r.TEXTO.str()});
    }
    t.edit_rows([&](std::vector<ui::Row>& rs) {
      for (std::size_t i = 0; i < rs.size() && i < rows_.size(); ++i)
        for (auto& c : rs[i].cells) {
          c.fg = rows_[i].NORMALFG;
          c.bg = rows_[i].NORMALBG;
          c.selected_fg = rows_[i].SELECTEDFG;
          c.selected_bg = rows_[i].SELECTEDBG;
        }
    });
    if (select >= 1 && select <= static_cast<int>(rows_.size())) {
      t.select_row(select);
      w_.select("?LIST1", select);
    }
  }

  // The levels as the user left them (expanding or collapsing a node in the list).
  void take_levels() {
    const auto rs = w_["?LIST1"].rows();
    for (std::size_t i = 0; i < rs.size() && i < rows_.size(); ++i) rows_[i].LEVEL = rs[i].level;
  }

  int selected() { return w_["?LIST1"].selection(); }

  void dispatch(int row) {
    // Row 0, meaning no selection, ends here, before it could index rows_[-1].
    if (row < 1 || row > static_cast<int>(rows_.size())) return;
    const TreeRow& r = rows_[row - 1];
    const std::string modulo = core::upper(core::clip(r.MODULO.str()));
    if (modulo == "AUTORIZNOVE")
      start_menu_procedure(r);
    else if (modulo == "AYUDA")
      start_help_procedure(r);
    else
      run_admin_module(r);
    take_levels();
    show_rows(row);
    w_.set_timer(10);
  }

  void start_menu_procedure(const TreeRow& r) {
    glo.MODULO = "KOVI";
    // Cleared first, so that after a folder or an unavailable procedure the hide button reports
    // thread 0 and not an earlier one.
    last_thread_ = 0;
    const std::string name = start_table_procedure(r.PROCEDIMIENTO.str());
    // A row with no procedure to start, such as a folder, ends here without a message.
    if (name.empty()) return;
    Procedure p = find_procedure_by_name(name);
    if (!p) {
      // A procedure this installation does not have yet: the user learns it instead of waiting
      // for a window that does not come.
      ui::Dialogs::message("\"" + std::string(r.TEXTO.clip()) + "\" no está disponible en esta instalación",
                           "Autorizaciones", ui::Icon::Exclamation);
      return;
    }
    last_thread_ = runtime::start(p, 25000);
    if (last_thread_ != 0 && hide_after_start_ == "1") hide_tree();
  }

  void start_help_procedure(const TreeRow& r) {
    const std::string p = core::upper(core::clip(r.PROCEDIMIENTO.str()));
    if (p == "BIW:BRWTHY") {
      last_thread_ = runtime::start([] { biw::BRWTHY("Kovim:TreeApp"); }, 25000);
    } else if (p == "BIW:TREEAYUDA") {
      last_thread_ = runtime::start([] { biw::TREEAYUDA("Kovim:TreeApp"); }, 25000);
    } else if (p == "BIW:GENAYUDA") {
      // GENAYUDA runs on the menu's own thread, so the menu handles no events until it returns.
      std::vector<biw::HelpRow> rows;
      for (const auto& q : rows_) rows.push_back({q.TEXTO.str(), q.LEVEL, q.PROCEDIMIENTO.str()});
      biw::GENAYUDA("Kovim:TreeApp", "Sistema de Autorizaciones", rows);
    }
  }

  // The new thread holds its own copy of admin_, so it does not depend on this menu still
  // existing.
  void run_admin_module(const TreeRow& r) {
    if (core::upper(core::clip(r.PROCEDIMIENTO.str())) != "QEBIT") return;
    // On a thread of its own, so the menu is not held while the program runs.
    last_thread_ = runtime::start([admin = admin_] { show_admin_module(admin); }, 25000);
  }

  void hide_tree() {
    w_.hide();
    runtime::notify(kNotifyTreeHidden, 1, last_thread_);
  }

  void find() {
    const std::string text = w_["?LOC:FIND"].value();
    const bool exact = w_["?LOC:EXACT"].checked();
    // Turns the 1-based selection into an index: row 5 gives 4, no selection gives -1. Repeating a
    // search moves on to the next match.
    const int from = selected() - 1;
    const int i = find_row(rows_, from, text, exact);
    if (i >= 0) {
      // A row found under a collapsed folder is shown: its folders open.
      take_levels();
      if (expand_to(rows_, i)) show_rows(i + 1);
      w_["?LIST1"].select_row(i + 1);
      w_.select("?LIST1", i + 1);
      // Lets the loop copy the found row's text into the search box, as it does when the user
      // selects a row.
      w_.post(ui::EventKind::NewSelection, "?LIST1");
      return;
    }
    const int answer = ui::Dialogs::message(
        "'" + std::string(core::clip(text)) + "' not found.\n\nContinue search from beginning?", "Search results",
        ui::Icon::Exclamation, runtime::button::YesNo);
    if (answer == runtime::button::Yes) {
      w_["?LIST1"].select_row(1);
      // Posted, not called, so the search runs again from the loop with the same text; if it fails
      // again, the question comes back.
      w_.post(ui::EventKind::Accepted, "?LOC:FIND");
    }
  }

  // No procedure but the menu's own thread is running (the host's thread and the menu's).
  static bool alone() {
    // This is the calling thread's number, so the test is right only when made on the menu's
    // thread.
    const int self = runtime::Thread::current().number();
    for (int t : runtime::started_threads())
      if (t != self) return false;
    return true;
  }

  void loop() {
    // Esc ends the menu only when no window it opened is left: a browse still open would stay
    // with no menu to go back to. Its close button ends it in any case.
    w_.set_escape_closes(alone);
    while (auto ev = w_.next_event()) {
      if (frame_.take_event(*ev)) continue;
      const std::string& c = ev->control;
      switch (ev->kind) {
        case ui::EventKind::Accepted:
          if (ui::Window::is(c, "?LIST1")) {
            // Uses the row the event carries, or the highlighted one when it carries none.
            dispatch(ev->row > 0 ? ev->row : selected());
          } else if (ui::Window::is(c, "?LOC:FIND")) {
            find();
          } else if (ui::Window::is(c, "?LIST2")) {
            // Read before show_rows, which clears this list. The number is valid in the tree too:
            // row 7 here is row 7 there. With "?LOC:EXACT" checked, the choice also starts the
            // row.
            const int row = w_["?LIST2"].selection();
            take_levels();
            expand_all(rows_);
            show_rows(row);
            if (w_["?LOC:EXACT"].checked()) dispatch(row);
          } else if (ui::Window::is(c, "?BUTTON7")) {
            expand_all(rows_);
            show_rows(1);
          } else if (ui::Window::is(c, "?BUTTON3")) {
            hide_tree();
          } else if (ui::Window::is(c, "?BUTTON8")) {
            collapse_all(rows_);
            show_rows(1);
          } else if (ui::Window::is(c, "?BUTTON4")) {
            runtime::start([] { nibor::BRWBAT(); }, 25000);
          }
          break;
        case ui::EventKind::NewSelection:
          if (ui::Window::is(c, "?LIST1")) {
            const int row = selected();
            if (row >= 1 && row <= static_cast<int>(rows_.size())) w_["?LOC:FIND"].set_value(rows_[row - 1].TEXTO.clip());
          }
          break;
        case ui::EventKind::User:
          if (ev->number == kEventShowTree) w_.unhide();
          break;
        default:
          break;
      }
    }
  }

  ui::Window w_;
  // Built from w_, so it must stay declared after it.
  WindowFrame frame_;
  std::vector<TreeRow> rows_;
  AdminCommand admin_;
  std::string hide_after_start_;
  int last_thread_ = 0;
};

}  // namespace
}  // namespace frame

namespace kovim {
void TREEAPP() {
  // The menu lives on this thread's stack, and the call returns when its window has closed or
  // access was refused.
  frame::TreeMenu t;
  t.run();
}
}  // namespace kovim
