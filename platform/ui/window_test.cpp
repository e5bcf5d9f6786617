/*
 * Procedures with their own accept loops run on threads started here, while the test thread plays
 * the user through a scripted driver. The user's acts become events in a procedure's loop, the
 * procedure changes its controls, and the test reads the result from the published snapshots. What
 * can't be seen in a snapshot, such as the order of events, goes into a journal shared by both
 * threads. A test waits for the procedures to finish before it reads that journal. Key names and
 * opening without a driver are checked directly, with no procedure thread.
 */
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include "platform/runtime/lock.h"
#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlers.h"
#include "platform/ui/progress.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;
using ui::EventKind;
using ui::ScriptError;

// What a procedure saw, kept under the module lock by the procedure and read by the test after
// the threads settled (through a lock of its own, so the test never needs the module lock).
struct Journal {
  std::vector<std::string> lines;
  void add(std::string s) {
    // A procedure handles its events with the module lock already held, so this second lock on the
    // same thread relies on ModuleLock being able to nest.
    runtime::ModuleLock lock;
    lines.push_back(std::move(s));
  }
  // Returns a copy made under the lock, so the caller can compare it after the lock is released.
  std::vector<std::string> get() {
    runtime::ModuleLock lock;
    return lines;
  }
};

// Turns an event into one journal line. Row and column are written only when they are not 0, and
// the number only for the kinds that use it: a right click on row 1, column 3 gives "MouseRight
// ?List row 1 col 3", while a button gives just "Accepted ?OK".
std::string describe(const ui::Event& e) {
  std::string s = runtime::event_name(e.kind);
  if (!e.control.empty()) s += " " + e.control;
  if (e.row) s += " row " + std::to_string(e.row);
  if (e.column) s += " col " + std::to_string(e.column);
  if (e.kind == EventKind::AlertKey) s += " " + ui::key::name(e.number);
  if (e.kind == EventKind::User) s += " " + std::to_string(e.number);
  if (e.kind == EventKind::Sized) s += " " + std::to_string(e.width) + "x" + std::to_string(e.height);
  return s;
}

// A window with a control of every kind.
void every_control(Journal& j) {
  ui::Window w("Todos los controles");
  w.toolbar("?Toolbar1");
  w.button("?Insert", "&Insertar").in("?Toolbar1").set_icon("insertar.ico");
  w.prompt("?Prompt1", "Fecha :");
  w.entry("?NAX:F1", "@d6.", "0").set_required().set_tip("Fecha de salida");
  w.entry("?NAX:VALOR", "@n-13.2", "0");
  w.entry("?Loc:Solo", "@s10", "fijo").set_read_only();
  w.text_box("?Loc:Nota");
  w.check("?LOC:EXACT", "Exactamente");
  w.option("?Option1", "Estado");
  // The third argument is the value the option takes, not the text shown: choosing "Negada" makes
  // the value of ?Option1 "2".
  w.radio("?Option1:Radio1", "Aprobada", "1");
  w.radio("?Option1:Radio2", "Negada", "2");
  // choose() counts from 1, so 2 selects "Vacaciones", and the control's value becomes its code
  // "V".
  w.drop_list("?GLO:TIPO_NV", {{"Ausencias", "A"}, {"Vacaciones", "V"}, {"Todas", "T"}}).choose(2);
  w.spin("?Loc:Dias", 0, 30, 1, "@n2");
  w.progress("?Progress1", 0, 1000);
  w.sheet("?Sheet1");
  w.tab("?Tab1", "Por &Empleado");
  w.tab("?Tab2", "Por Tipo");
  w.group("?Group1", "Fechas").in("?Tab1");
  w.entry("?NAX:F2", "@d6.", "0").in("?Group1");
  w.list("?List", {{"Empleado", "@s12"}, {"Tipo", "@s1", 0, "Novedades"}, {"Valor", "@n-13.2", 0, "Novedades"}});
  w["?List"].add_row_values({"E001", "V", "1500.5"}).add_row_values({"E002", "A", "-20"});
  // The vector handed to the function counts from 0, so rows[1] is the second row, E002; events
  // and row_texts() count rows from 1.
  w["?List"].edit_rows([](std::vector<ui::Row>& rows) {
    rows[1].cells[0].fg = 0xFF0000;
    rows[1].cells[0].icon = "marca.ico";
  });
  w.tree("?Tree");
  // The number after the cells is the level in the tree: its size is the depth and a minus sign
  // marks a contracted row. The first row therefore starts contracted at depth 1.
  w["?Tree"].add_row_values({"Autorización Novedades"}, -1).add_row_values({"Transacciones"}, 2)
      .add_row_values({"Novedades de Nomina"}, 3);
  w.image("?LOGO", "logo.png");
  w.status_bar("?StatusBar", {"", ""});
  w.button("?OK", "Aceptar");
  w.button("?Cancel", "Cancelar");
  // Disabled and hidden buttons are still declared and sent to the driver; they are here so that
  // the test can check that the user is refused both.
  w.button("?Off", "Apagado").disable();
  w.button("?Oculto", "Oculto").hide();
  w.set_default_button("?OK");
  w.alert(ui::key::AltF12);
  while (auto ev = w.next_event()) {
    j.add(describe(*ev));
    switch (ev->kind) {
      case EventKind::Accepted:
        if (ev->control == "?OK") {
          // Gathers the values of six controls into one status text, so that a single comparison
          // in the test covers what each kind of control stores. Zones count from 1 here.
          w["?StatusBar"].set_zone(2, "F1=" + w["?NAX:F1"].value() + " VALOR=" + w["?NAX:VALOR"].value() +
                                          " TIPO=" + w["?GLO:TIPO_NV"].value() + " EST=" + w["?Option1"].value() +
                                          " DIAS=" + w["?Loc:Dias"].value() + " EXACT=" + w["?LOC:EXACT"].value());
          w["?Progress1"].set_value(500);
        } else if (ev->control == "?Cancel") {
          w.close();
        } else if (ev->control == "?LOC:EXACT") {
          // Checking the box disables the note and unchecking it enables the note again.
          w["?Loc:Nota"].enable(!w["?LOC:EXACT"].checked());
        } else if (ev->control == "?Insert") {
          w["?Group1"].hide();
        }
        break;
      case EventKind::NewSelection:
        // The event's row counts from 1 and rows() from 0, hence the minus one. Picking row 2
        // copies "E002" into the note.
        if (ev->control == "?List") w["?Loc:Nota"].set_value(w["?List"].rows()[ev->row - 1].cells[0].value);
        if (ev->control == "?Sheet1") w["?Prompt1"].set_text("Tab " + w["?Sheet1"].value());
        break;
      case EventKind::AlertKey:
        w["?Prompt1"].set_text("Alt+F12");
        break;
      default: break;
    }
  }
  // Written after the loop has ended, so this line in the journal proves that next_event()
  // returned nothing after close().
  j.add("end");
}

// GoogleTest builds a new fixture for each test, so each one gets its own scripted user. No test
// installs the driver by hand, and opening a window without one throws, so the driver must be in
// place once this member is built.
class WindowTest : public ::testing::Test {
 protected:
  ui::ScriptedDriver user{20s};
};

TEST_F(WindowTest, EveryControlKindDrivenByTheScriptedUser) {
  Journal j;
  runtime::start([&] { every_control(j); });
  auto w = user.wait("Todos los controles");

  // What was declared is what the driver got.
  ui::SnapshotPtr s = w.snapshot();
  // All 27 declared controls count, the hidden and disabled ones included. On the first
  // publication every one of them is also listed as changed.
  ASSERT_EQ(s->controls.size(), 27u);
  EXPECT_EQ(s->changed.size(), 27u);
  EXPECT_EQ(s->default_button, "?OK");
  EXPECT_TRUE(w.control("?OK").is_default);
  EXPECT_EQ(w.control("?Option1:Radio2").parent, "?Option1");
  EXPECT_EQ(w.control("?Tab2").parent, "?Sheet1");
  EXPECT_EQ(w.control("?NAX:F2").parent, "?Group1");
  EXPECT_EQ(w.control("?Insert").parent, "?Toolbar1");
  EXPECT_TRUE(w.required("?NAX:F1"));
  EXPECT_EQ(w.control("?NAX:F1").tip, "Fecha de salida");
  EXPECT_EQ(w.text("?GLO:TIPO_NV"), "Vacaciones");
  EXPECT_EQ(w.value("?GLO:TIPO_NV"), "V");
  EXPECT_EQ(w.selection("?Sheet1"), 1);
  // The picture shapes only what is shown: "1500.5" under @n-13.2 reads "1500.50" on the screen.
  EXPECT_EQ(w.row_texts("?List", 1), (std::vector<std::string>{"E001", "V", "1500.50"}));
  EXPECT_EQ(w.rows("?List")[1].cells[0].fg, 0xFF0000);
  EXPECT_EQ(w.rows("?List")[1].cells[0].icon, "marca.ico");
  EXPECT_EQ(w.control("?List").columns[2].group, "Novedades");
  EXPECT_EQ(w.rows("?Tree")[0].level, -1);
  EXPECT_EQ(w.control("?LOGO").icon, "logo.png");

  // The user fills the window and accepts it.
  w.type("?NAX:F1", "01.06.2006");
  w.type("?NAX:VALOR", "1234.5");
  w.check("?LOC:EXACT", true);
  w.choose("?Option1", "Negada");
  w.choose("?GLO:TIPO_NV", "Todas");
  w.type("?Loc:Dias", "15");
  w.press("?ok");  // names are matched without regard to case
  EXPECT_EQ(w.text("?NAX:F1"), "01.06.2006");
  // A date is stored as a day number, so 01.06.2006 becomes 75030, while the amount stays as
  // typed, 1234.5. The drop list and the option give their codes T and 2, and the checked box
  // gives 1. Zone 2 of set_zone() is zones[1] here.
  EXPECT_EQ(w.control("?StatusBar").zones[1], "F1=75030 VALOR=1234.5 TIPO=T EST=2 DIAS=15 EXACT=1");
  EXPECT_EQ(w.value("?Progress1"), "500");
  EXPECT_FALSE(w.enabled("?Loc:Nota"));

  // Lists, sheets, trees, keys, the mouse.
  w.check("?LOC:EXACT", false);
  w.pick("?List", 2);
  EXPECT_EQ(w.value("?Loc:Nota"), "E002");
  EXPECT_EQ(w.selection("?List"), 2);
  w.activate("?List", 1);
  w.mouse("?List", EventKind::MouseRight, 1, 3);
  w.choose("?Sheet1", "Por Empleado");  // the accelerator's & is not part of what the user reads
  // Pressing a tab is reported as a new selection of its sheet, not as an event of the tab. The
  // sheet's value is then the tab's number, 2, from which the handler builds "Tab 2".
  w.press("?Tab2");
  EXPECT_EQ(w.text("?Prompt1"), "Tab 2");
  w.expand("?Tree", 1);
  // Expanding and contracting only flip the sign of the level: row 1 goes from -1 to 1, and row 2
  // from 2 to -2.
  EXPECT_EQ(w.rows("?Tree")[0].level, 1);
  w.expand("?Tree", 2, false);
  EXPECT_EQ(w.rows("?Tree")[1].level, -2);
  EXPECT_FALSE(w.key("Alt+F11")) << "not alerted: nothing is sent";
  EXPECT_TRUE(w.key("Alt+F12"));
  EXPECT_EQ(w.text("?Prompt1"), "Alt+F12");
  w.focus("?NAX:VALOR");
  EXPECT_EQ(w.snapshot()->focus, "?NAX:VALOR");
  w.resize(300, 200);

  // What the user cannot do.
  EXPECT_THROW(w.type("?Loc:Solo", "x"), ScriptError);
  EXPECT_THROW(w.press("?Off"), ScriptError);
  EXPECT_THROW(w.press("?Oculto"), ScriptError);
  EXPECT_THROW(w.press("?NoExiste"), ScriptError);
  EXPECT_THROW(w.pick("?List", 3), ScriptError);
  EXPECT_THROW(w.choose("?GLO:TIPO_NV", "Embargos"), ScriptError);
  w.press("?Insert");  // hides the group: what is inside it is out of reach
  EXPECT_TRUE(w.hidden("?Group1"));
  EXPECT_THROW(w.type("?NAX:F2", "01.01.2006"), ScriptError);

  w.press("?Cancel");
  user.wait_closed(w);
  // The procedure must have finished before the journal is compared, otherwise the last lines
  // could still be missing.
  ASSERT_TRUE(runtime::wait_all_finished(20s));
  // One line for each act that reached the procedure, in order. Names appear as declared, so
  // pressing "?ok" gives "?OK". Choosing the tab that was already current still brings a
  // NewSelection, which is why ?Sheet1 appears twice.
  const std::vector<std::string> expected = {
      "OpenWindow",
      "Accepted ?NAX:F1",
      "Accepted ?NAX:VALOR",
      "Accepted ?LOC:EXACT",
      "Accepted ?Option1",
      "Accepted ?GLO:TIPO_NV",
      "Accepted ?Loc:Dias",
      "Accepted ?OK",
      "Accepted ?LOC:EXACT",
      "NewSelection ?List row 2",
      "Accepted ?List row 1",
      "MouseRight ?List row 1 col 3",
      "NewSelection ?Sheet1",
      "NewSelection ?Sheet1",
      "Expanded ?Tree row 1",
      "Contracted ?Tree row 2",
      "AlertKey Alt+F12",
      "Selected ?NAX:VALOR",
      "Sized 300x200",
      "Accepted ?Insert",
      "Accepted ?Cancel",
      "end",
  };
  EXPECT_EQ(j.get(), expected);
}

TEST_F(WindowTest, ChangesArePublishedOnlyForWhatChanged) {
  runtime::start([] {
    ui::Window w("Cambios");
    w.entry("?A", "@s10", "uno");
    w.entry("?B", "@s10", "dos");
    w.button("?Go", "Go");
    // Leaving the loop with break skips the closing step of next_event(), so it is the destructor
    // that closes this window.
    while (auto ev = w.next_event())
      if (ev->kind == EventKind::Accepted && ev->control == "?Go") w["?B"].set_value("tres");
      else if (ev->kind == EventKind::CloseWindow) break;
  });
  auto w = user.wait("Cambios");
  const auto first = w.snapshot();
  w.press("?Go");
  const auto second = w.snapshot();
  EXPECT_GT(second->serial, first->serial);
  // Only ?B was assigned by the handler, so it alone is listed. Pressing ?Go does not mark the
  // button itself as changed.
  EXPECT_EQ(second->changed, std::vector<std::string>{"?B"});
  EXPECT_EQ(second->controls[0], first->controls[0]) << "an unchanged control is shared, not copied";
  EXPECT_EQ(w.text("?B"), "tres");
  w.close();
  EXPECT_TRUE(runtime::wait_all_finished(20s));
}

TEST_F(WindowTest, CalledWindowIsModalOnTheCallersThread) {
  Journal j;
  runtime::start([&] {
    ui::Window browse("Browse");
    browse.button("?Change", "&Cambiar");
    browse.prompt("?Result", "");
    browse.button("?Close", "Salir");
    while (auto ev = browse.next_event()) {
      if (ev->kind != EventKind::Accepted) continue;
      if (ev->control == "?Close") browse.close();
      if (ev->control == "?Change") {
        // Request and response are passed through the runtime's globals, so the request has to be
        // set before the form is called; the form copies it into a local at its start.
        runtime::GlobalRequest() = runtime::kChangeRecord;
        // The form: a plain nested call on the same thread.
        [&] {
          ui::Window form("Form");
          const int request = runtime::GlobalRequest();
          form.entry("?Name", "@s20");
          form.button("?OK", "OK");
          // The answer is set to cancelled before the loop starts, so leaving the form by any way
          // other than ?OK reports a cancellation.
          runtime::GlobalResponse() = runtime::kRequestCancelled;
          while (auto e = form.next_event())
            if (e->kind == EventKind::Accepted && e->control == "?OK") {
              j.add("form request " + std::to_string(request) + " name " + form["?Name"].value());
              runtime::GlobalResponse() = runtime::kRequestCompleted;
              form.close();
            }
        }();
        // Runs only after the form's function has returned and its window is destroyed. Until then
        // the browse's own loop stands still in the middle of handling ?Change.
        browse["?Result"].set_text("response " + std::to_string(runtime::GlobalResponse()));
      }
    }
  });
  auto browse = user.wait("Browse");
  browse.press("?Change");
  auto form = user.wait("Form");
  EXPECT_EQ(form.snapshot()->owner, browse.id());
  EXPECT_EQ(form.snapshot()->thread, browse.snapshot()->thread);
  EXPECT_THROW(browse.press("?Close"), ScriptError) << "the browse is behind its form";
  form.type("?Name", "Ana");
  form.press("?OK");
  user.wait_closed(form);
  EXPECT_EQ(browse.text("?Result"), "response 1");
  browse.press("?Close");
  ASSERT_TRUE(runtime::wait_all_finished(20s));
  EXPECT_EQ(j.get(), std::vector<std::string>{"form request 2 name Ana"});
}

TEST_F(WindowTest, TimerEventsComeWhileTheLoopWaits) {
  runtime::start([] {
    ui::Window w("Reloj");
    w.button("?Start", "Empezar");
    int ticks = 0;
    while (auto ev = w.next_event()) {
      // The timer starts only after the button is pressed, at one hundredth of a second. The test
      // in the next line counts ticks only for Timer events, because && stops before ++ticks for
      // other kinds.
      if (ev->kind == EventKind::Accepted) w.set_timer(1);
      if (ev->kind == EventKind::Timer && ++ticks == 3) w.close();
    }
  });
  auto w = user.wait("Reloj");
  w.press("?Start");
  user.wait_closed(w);  // it closes itself on the third tick
  EXPECT_TRUE(runtime::wait_all_finished(20s));
}

TEST_F(WindowTest, HiddenTreeNotifiesTheHostAndShowsAgainOnUserEvent) {
  runtime::start([] {
    ui::Window w("Árbol");
    w.button("?BUTTON3", "Ocultar");
    w.button("?Close", "Salir");
    while (auto ev = w.next_event()) {
      if (ev->kind == EventKind::Accepted && ev->control == "?BUTTON3") {
        w.hide();
        runtime::notify(2, 1, 0);
      } else if (ev->kind == EventKind::User && ev->number == 99999) {
        w.unhide();
      } else if (ev->kind == EventKind::Accepted && ev->control == "?Close") {
        w.close();
      }
    }
  });
  auto w = user.wait("Árbol");
  EXPECT_FALSE(w.snapshot()->hidden);
  w.press("?BUTTON3");
  EXPECT_TRUE(w.snapshot()->hidden);
  std::optional<ui::Event> note;
  // Other messages may come first, so they are dropped until a Notify arrives. An empty result,
  // after 20 seconds without a message, also ends the loop and fails the assertion that follows.
  do note = runtime::next_message(20s);
  while (note && note->kind != EventKind::Notify);
  ASSERT_TRUE(note);
  EXPECT_EQ(note->notify_code, 2);
  EXPECT_EQ(note->sender, w.snapshot()->thread);
  ASSERT_TRUE(runtime::post(99999, w.snapshot()->thread));  // the host shows the tree again
  // The post goes straight to the thread and not through the scripted user, so the test has to
  // wait for it to be handled before it looks at the snapshot.
  user.settle();
  EXPECT_FALSE(w.snapshot()->hidden);
  w.press("?Close");
  EXPECT_TRUE(runtime::wait_all_finished(20s));
}

// What the user types into an entry: no more characters than the entry holds, and a date that does
// not exist kept as typed and flagged, never blanked without a word.
TEST_F(WindowTest, TypedEntriesKeepToTheirCapacityAndFlagImpossibleDates) {
  runtime::start([] {
    ui::Window w("Entradas");
    w.entry("?Fecha", "@d6.", "0");
    w.entry("?Nombre", "@s30").set_capacity(20);
    w.entry("?Clave", "@s4");
    w.button("?OK", "Aceptar");
    // Assigns the date its own value back. After an impossible date that value is "0", so this
    // checks that such an assignment does not wipe out the text the user typed.
    while (auto ev = w.next_event())
      if (ev->kind == EventKind::Accepted && ev->control == "?OK") w["?Fecha"].set_value(w["?Fecha"].value());
  });
  auto w = user.wait("Entradas");
  // The cases share one window and their order matters: the blank date follows a wrong one to show
  // that the flag is cleared. 28.02.2027 and 01.03.2027 give 82607 and 82608, consecutive days. A
  // set capacity of 20 wins over the picture's 30, and it counts characters, not bytes.
  const struct {
    const char* what;
    const char* control;
    const char* typed;
    const char* shown;
    const char* value;
    bool invalid;
  } cases[] = {
      {"a date", "?Fecha", "28.02.2027", "28.02.2027", "82607", false},
      {"the 31st of February", "?Fecha", "31.02.2027", "31.02.2027", "0", true},
      {"a month 13", "?Fecha", "01.13.2027", "01.13.2027", "0", true},
      {"a blank date", "?Fecha", "", "", "0", false},
      {"a date again after a wrong one", "?Fecha", "01.03.2027", "01.03.2027", "82608", false},
      {"a text within the capacity", "?Nombre", "Anticipo vacaciones", "Anticipo vacaciones", "Anticipo vacaciones", false},
      {"22 characters for 20", "?Nombre", "Anticipo de vacaciones", "Anticipo de vacacion", "Anticipo de vacacion", false},
      {"accented characters count once", "?Nombre", "Días de compensación añ", "Días de compensación",
       "Días de compensación", false},
      {"the picture's own width", "?Clave", "ABCDEF", "ABCD", "ABCD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w.type(c.control, c.typed);
    user.settle();
    const ui::ControlState& s = w.control(c.control);
    EXPECT_EQ(s.display, c.shown);
    EXPECT_EQ(s.value, c.value);
    EXPECT_EQ(s.invalid, c.invalid);
  }
  // A redisplay of the same value leaves the flag and the text typed.
  w.type("?Fecha", "30.02.2027");
  w.press("?OK");
  user.settle();
  EXPECT_TRUE(w.control("?Fecha").invalid);
  EXPECT_EQ(w.control("?Fecha").display, "30.02.2027");
  w.close();
  EXPECT_TRUE(runtime::wait_all_finished(20s));
}

TEST_F(WindowTest, ClosingCanBeRefusedByTheProcedure) {
  runtime::start([] {
    ui::Window w("Salir");
    // The question is asked only for CloseWindow, since && stops earlier for other kinds. It must
    // be answered while that event is being handled, because the following next_event() closes the
    // window unless cancel_close() was called.
    while (auto ev = w.next_event())
      if (ev->kind == EventKind::CloseWindow &&
          ui::Dialogs::message("¿Desea salir?", "Revise", ui::Icon::Question, ui::button::YesNo) != ui::button::Yes)
        w.cancel_close();
  });
  auto w = user.wait("Salir");
  // The answer is given in advance, because the message box opens while the close is being
  // handled.
  user.answer(ui::button::No);
  w.close();
  EXPECT_TRUE(w.is_open());
  user.answer(ui::button::Yes);
  w.close();
  EXPECT_TRUE(runtime::wait_all_finished(20s));
  EXPECT_FALSE(w.is_open());
  // Stops the test here if a question was not asked, so that the two entries below can be indexed.
  ASSERT_EQ(user.messages().size(), 2u);
  EXPECT_EQ(user.messages()[0].answer, ui::button::No);
  EXPECT_EQ(user.messages()[1].answer, ui::button::Yes);
}

TEST_F(WindowTest, EscPressesTheCancelButtonOrClosesTheWindow) {
  const struct {
    const char* what;
    const char* cancel;    // set_cancel_button; nullptr: the window names none
    bool disabled;         // "?Cancel" disabled
    const char* expected;  // the event Esc brings
  } cases[] = {
      {"the convention's button", nullptr, false, "Accepted ?Cancel"},
      {"a button it names", "?Salir", false, "Accepted ?Salir"},
      {"a disabled cancel button", nullptr, true, "CloseWindow"},
      {"no cancel button", "", false, "CloseWindow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Journal j;
    // The case is copied into the procedure, which runs on another thread, while the journal is
    // shared by reference and is read only after the procedure has finished.
    runtime::start([&j, c] {
      ui::Window w("Esc");
      w.button("?OK", "Aceptar");
      w.button("?Cancel", "Cancelar");
      w.button("?Salir", "Salir");
      // A null pointer leaves the convention of "?Cancel" in force, whereas an empty name is still
      // set and means that there is no cancel button, even though ?Cancel is declared.
      if (c.cancel) w.set_cancel_button(c.cancel);
      if (c.disabled) w["?Cancel"].disable();
      while (auto ev = w.next_event()) {
        // OpenWindow is skipped so that the journal holds just the event Esc brought; closing
        // after it keeps that to a single line.
        if (ev->kind == EventKind::OpenWindow) continue;
        j.add(describe(*ev));
        w.close();
      }
    });
    auto w = user.wait("Esc");
    w.escape();
    ASSERT_TRUE(runtime::wait_all_finished(20s));
    EXPECT_EQ(j.get(), std::vector<std::string>{c.expected});
  }
}

TEST_F(WindowTest, HandlersRouteByKindAndControlAndRefuseUnknownControls) {
  Journal j;
  runtime::start([&j] {
    ui::Window w("Rutas");
    w.list("?Lista", {ui::Column("A")});
    w.button("?Close", "Salir");
    ui::Handlers h(w);
    try {
      // Naming a control the window does not have throws at registration, before the loop runs.
      // The handlers object stays usable, as the registrations below show.
      h.on_accepted("?Cerrar", [] {});
    } catch (const std::invalid_argument& e) {
      j.add(e.what());
    }
    h.on_selection("?Lista", [&] { j.add("selection"); });
    h.on_accepted("?Lista", [&] { j.add("accepted"); });
    h.on_accepted("?Close", [&] { w.close(); });
    w["?Lista"].add_row_values({"x"});
    h.run();
  });
  auto w = user.wait("Rutas");
  // Picking a row and activating it come as different kinds of event for the same control, so each
  // must reach its own handler.
  w.pick("?Lista", 1);
  w.activate("?Lista", 1);
  w.press("?Close");
  ASSERT_TRUE(runtime::wait_all_finished(20s));
  EXPECT_EQ(j.get(), (std::vector<std::string>{"no control ?Cerrar in window Rutas", "selection", "accepted"}));
}

TEST_F(WindowTest, ProgressWindowStopsOnCancel) {
  Journal j;
  runtime::start([&] {
    ui::ProgressWindow p("Generando Reportes...");
    p.set_text("Procesando");
    long units = 0;
    while (p.yield()) p.set_progress(static_cast<int>(++units % 101));
    j.add(p.cancelled() ? "cancelled" : "ended");
    p.close();
  });
  auto w = user.wait("Generando Reportes...");
  EXPECT_EQ(w.text("?Progress:Cancel"), "Cancel");
  EXPECT_EQ(w.text("?Progress:UserString"), "Procesando");
  w.press("?Progress:Cancel");
  ASSERT_TRUE(runtime::wait_all_finished(20s));
  EXPECT_EQ(j.get(), std::vector<std::string>{"cancelled"});
}

TEST(Keys, NamesAndCodes) {
  struct Case {
    const char* text;
    // A code is the key's own code plus an amount for the modifier: 0x100 for Shift, 0x200 for
    // Ctrl and 0x400 for Alt. Ctrl+A is 0x200 + 0x41 = 0x241, and Ctrl+' is 734, or 0x2DE.
    int code;
  } cases[] = {{"Alt+F11", 0x47A}, {"Alt+F12", 0x47B}, {"Ctrl+'", 734}, {"F2", 0x71}, {"Enter", 13},
               {"Shift+F5", 0x174}, {"Ctrl+A", 0x241}, {"PageDown", 0x22}, {"PageUp", 0x21},
               {"Ctrl+Home", 0x224}, {"Ctrl+End", 0x223}};
  for (const auto& c : cases) {
    EXPECT_EQ(ui::key::parse(c.text), c.code) << c.text;
    // Only the code has to survive the round trip; name() may spell the key differently from the
    // text in the table.
    EXPECT_EQ(ui::key::parse(ui::key::name(c.code)), c.code) << c.text;
  }
  // An unknown modifier makes the whole name invalid, even when the key after it is known; 0
  // stands for no key.
  EXPECT_EQ(ui::key::parse("Hyper+F1"), 0);
  EXPECT_EQ(ui::key::parse(""), 0);
}

TEST(Window, WithoutADriverOpeningFails) {
  ui::set_driver(nullptr);
  // No procedure thread holds the module lock here, so the test takes it itself before using a
  // window.
  runtime::ModuleLock lock;
  ui::Window w("Nadie");
  // Making a window needs no driver. The first next_event() opens it, and that is where the
  // missing driver is noticed.
  EXPECT_THROW(w.next_event(), std::logic_error);
}

}  // namespace
