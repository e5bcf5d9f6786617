/*
 * Tests the dialogs from both sides: procedure threads begun with runtime::start call them and
 * block, while the test thread plays the user through a ScriptedDriver. Answers are either
 * prepared before the procedure starts or given once a dialog is seen waiting. The procedures
 * leave what they got in Results, and most checks follow wait_all_finished, when no procedure is
 * still writing. The last test takes the driver away and checks the defaults.
 */
#include "platform/ui/dialogs.h"

#include <gtest/gtest.h>

#include "platform/runtime/lock.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/window.h"

namespace {

using namespace std::chrono_literals;
using ui::EventKind;

// Results the procedures leave, guarded by the module lock.
struct Results {
  std::vector<std::string> v;
  void add(std::string s) {
    runtime::ModuleLock lock;
    v.push_back(std::move(s));
  }
  std::vector<std::string> get() {
    // The returned copy is made before the lock is released, so the caller can compare it while
    // procedures go on adding.
    runtime::ModuleLock lock;
    return v;
  }
};

class DialogsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a fresh fixture for each test, so prepared answers and recorded dialogs do
  // not carry over from one to the next.
  ui::ScriptedDriver user{20s};
};

// Prepares two answers for three boxes, which covers both an answer given ahead and one given
// while the box waits.
TEST_F(DialogsTest, MessageBoxesAreRecordedAndReturnTheButtonPressed) {
  Results r;
  user.answer(ui::button::Yes);
  user.answer(ui::button::OK);
  runtime::start([&] {
    r.add(runtime::button_name(ui::Dialogs::message("Define Seguridad en KOVI| para el Procedimiento :| ? Renu:FrmNAX",
                                                    "KOVI VERSION 7.1", ui::Icon::Information,
                                                    ui::button::Yes | ui::button::Cancel, ui::button::Cancel)));
    // Passes the text alone; the checks on m[1] below confirm the defaults: empty caption, no
    // icon, only OK.
    r.add(runtime::button_name(ui::Dialogs::message("No existen novedades matriculadas")));
    r.add(runtime::button_name(ui::Dialogs::message("Faltan parámetros por llenar", "Nómina o Periodo",
                                                    ui::Icon::Exclamation, ui::button::OK)));
  });
  // The third came with no answer prepared: it waits.
  ui::DialogRequest waiting = user.wait_dialog();
  EXPECT_EQ(waiting.text, "Faltan parámetros por llenar");
  // A refused answer does not use up the dialog: the OK that follows still reaches the same box.
  EXPECT_THROW(user.answer(ui::button::Yes), ui::ScriptError) << "the box has no Yes button";
  user.answer(ui::button::OK);
  ASSERT_TRUE(runtime::wait_all_finished(20s));
  EXPECT_EQ(r.get(), (std::vector<std::string>{"Yes", "OK", "OK"}));
  const auto m = user.messages();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].text, "Define Seguridad en KOVI| para el Procedimiento :| ? Renu:FrmNAX");
  EXPECT_EQ(m[0].caption, "KOVI VERSION 7.1");
  EXPECT_EQ(m[0].icon, ui::Icon::Information);
  EXPECT_EQ(m[0].buttons, ui::button::Yes | ui::button::Cancel);
  EXPECT_EQ(m[0].default_button, ui::button::Cancel);
  EXPECT_EQ(m[0].answer, ui::button::Yes);
  EXPECT_EQ(m[1].caption, "");
  EXPECT_EQ(m[1].icon, ui::Icon::None);
  EXPECT_EQ(m[1].buttons, ui::button::OK);
  EXPECT_EQ(m[2].icon, ui::Icon::Exclamation);
  EXPECT_EQ(m[2].answer, ui::button::OK);
}

// Each thread has its own window and dialog, and the answers are given in the opposite order to
// the opening, so an answer sent to the wrong thread or a wait tied to stack order would show up.
TEST_F(DialogsTest, TwoThreadsEachWithAModalDialogGetTheirOwnAnswers) {
  Results r;
  // The body both threads run. Closing the window makes next_event return empty, which ends the
  // loop and so the thread. While message() blocks, this loop handles no Ping, so a ping recorded
  // proves that the thread got past its dialog.
  auto proc = [&](std::string name) {
    ui::Window w("Ventana " + name);
    w.button("?Ask", "Preguntar");
    w.button("?Ping", "Ping");
    w.button("?Close", "Salir");
    while (auto ev = w.next_event()) {
      if (ev->kind != EventKind::Accepted) continue;
      if (ev->control == "?Ask") {
        const int b = ui::Dialogs::message("¿Continuar " + name + "?", name, ui::Icon::Question, ui::button::YesNo);
        r.add(name + " answered " + runtime::button_name(b));
      } else if (ev->control == "?Ping") {
        r.add(name + " ping on thread " + std::to_string(runtime::Thread::current().number()));
      } else {
        w.close();
      }
    }
  };
  const int ta = runtime::start([&] { proc("A"); });
  const int tb = runtime::start([&] { proc("B"); });
  auto a = user.wait("Ventana A");
  auto b = user.wait("Ventana B");
  a.press("?Ask");
  b.press("?Ask");
  // Waits until both dialogs are open; A was pressed first, so its request is expected at index 0.
  std::vector<ui::DialogRequest> open = user.wait_dialogs(2);
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].thread, ta);
  EXPECT_EQ(open[1].thread, tb);
  // Each request carries the id of its own thread's window as owner, not that of the window opened
  // last in the program.
  EXPECT_EQ(open[0].owner, a.id());
  EXPECT_EQ(open[1].owner, b.id());
  EXPECT_THROW(a.press("?Ping"), ui::ScriptError) << "A's window is behind its dialog";

  // B's dialog closes first although A's opened first: no stack order between threads.
  ui::DialogAnswer no;
  no.button = ui::button::No;
  // With two dialogs waiting, the id says which one is answered.
  user.answer_dialog(open[1].id, no);
  b.press("?Ping");
  // Checked while A is still blocked: only B's lines may be there. This relies on press()
  // returning after B has handled the ping.
  EXPECT_EQ(r.get(), (std::vector<std::string>{"B answered No", "B ping on thread " + std::to_string(tb)}));
  ASSERT_TRUE(user.waiting_dialog());
  EXPECT_EQ(user.waiting_dialog()->thread, ta);
  // Only A's dialog is left, so the answer needs no id.
  user.answer(ui::button::Yes);
  a.press("?Ping");
  a.press("?Close");
  b.press("?Close");
  ASSERT_TRUE(runtime::wait_all_finished(20s));
  EXPECT_EQ(r.get(), (std::vector<std::string>{"B answered No", "B ping on thread " + std::to_string(tb),
                                               "A answered Yes", "A ping on thread " + std::to_string(ta)}));
}

TEST_F(DialogsTest, StopDialogGoOnOrEndTheProgram) {
  Results r;
  int exit_code = -1;
  // Stands in for ending the process: it records the code and returns, which lets stop() go on and
  // answer End.
  runtime::set_exit_handler([&](int code) { exit_code = code; });
  user.answer_stop(false);
  user.answer_stop(true);
  runtime::start([&] {
    r.add(ui::Dialogs::stop("Error SELECT NAX") == ui::StopAnswer::GoOn ? "go on" : "end");
    // Still -1 after the first dialog, which shows that going on does not call the exit handler.
    r.add(std::to_string(exit_code));
    r.add(ui::Dialogs::stop("Error otra vez") == ui::StopAnswer::GoOn ? "go on" : "end");
  });
  ASSERT_TRUE(runtime::wait_all_finished(20s));
  // The handler refers to the local exit_code, so it has to be removed before this test returns.
  runtime::set_exit_handler(nullptr);
  EXPECT_EQ(r.get(), (std::vector<std::string>{"go on", "-1", "end"}));
  EXPECT_EQ(exit_code, 0);
  const auto d = user.dialogs();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].kind, ui::DialogKind::Stop);
  EXPECT_EQ(d[0].text, "Error SELECT NAX");
  EXPECT_TRUE(user.messages().empty()) << "the stop dialog is no message box";
}

// Runs five dialogs in one procedure, with the answers prepared in the same order as the calls.
TEST_F(DialogsTest, CalendarFilePickerAndPopupMenu) {
  Results r;
  user.answer_day(75030);
  // A blank answer carries day 0, which calendar() replaces by the day it was given, hence 75000
  // in the second result.
  user.answer(ui::DialogAnswer{});  // calendar cancelled
  user.answer_file("/tmp/novedades.txt");
  user.answer(ui::DialogAnswer{});  // picker cancelled
  user.answer_item(3);
  runtime::start([&] {
    r.add(std::to_string(ui::Dialogs::calendar(75000, "Fecha")));
    r.add(std::to_string(ui::Dialogs::calendar(75000)));
    r.add(ui::Dialogs::file("Archivo de novedades", "/tmp", "Textos|*.txt"));
    // The brackets make the empty path of a cancelled picker visible as "[]".
    r.add("[" + ui::Dialogs::file("Archivo", "", "", true) + "]");
    r.add(std::to_string(ui::Dialogs::popup({{"&Insertar", 1}, {"-", 0}, {"&Cambiar", 3}})));
  });
  ASSERT_TRUE(runtime::wait_all_finished(20s));
  EXPECT_EQ(r.get(), (std::vector<std::string>{"75030", "75000", "/tmp/novedades.txt", "[]", "3"}));
  const auto d = user.dialogs();
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0].day, 75000);
  EXPECT_EQ(d[2].filter, "Textos|*.txt");
  EXPECT_TRUE(d[3].save);
  EXPECT_EQ(d[4].items.size(), 3u);
}

// The error manager has its own Icon type; the check on the recorded message shows that Hand
// arrives as the ui icon of the same name, and the button pressed comes back through the manager.
TEST_F(DialogsTest, ErrorManagerShowsItsMessagesAsDialogs) {
  Results r;
  user.answer(ui::button::No);
  runtime::start([&] {
    runtime::DefaultErrorManager em;
    r.add(runtime::button_name(em.message("El empleado no existe", "Revise", runtime::Icon::Hand, ui::button::YesNo)));
  });
  ASSERT_TRUE(runtime::wait_all_finished(20s));
  EXPECT_EQ(r.get(), std::vector<std::string>{"No"});
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].icon, ui::Icon::Hand);
}

// A plain TEST, not the fixture, so no ScriptedDriver is built. The calls run on the test's own
// thread and must return without waiting, as nobody could answer.
TEST(DialogsWithoutDriver, AnswerTheirDefaultAtOnce) {
  ui::set_driver(nullptr);
  // No default button is given, so first_button() picks the lowest bit of the set, which is Yes;
  // the next call names Cancel and gets it.
  EXPECT_EQ(ui::Dialogs::message("x", "", ui::Icon::None, ui::button::YesNoCancel), ui::button::Yes);
  EXPECT_EQ(ui::Dialogs::message("x", "", ui::Icon::None, ui::button::YesNoCancel, ui::button::Cancel),
            ui::button::Cancel);
  EXPECT_EQ(ui::Dialogs::stop("x"), ui::StopAnswer::GoOn);
  EXPECT_EQ(ui::Dialogs::calendar(75030), 75030);
  EXPECT_EQ(ui::Dialogs::file("x"), "");
}

}  // namespace
