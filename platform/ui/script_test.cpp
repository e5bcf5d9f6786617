#include "platform/ui/script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"

namespace {

using namespace std::chrono_literals;
using ui::EventKind;

// A small parameter window in the manner of the module's.
void parameters() {
  ui::Window w("Generación de Novedades a Maestros");
  w.prompt("?Prompt1", "Tipo de Novedades a Generar :");
  w.drop_list("?GLO:TIPO_NV", {{"Ausencias", "A"}, {"Vacaciones", "V"}, {"Todas", "T"}});
  w["?GLO:TIPO_NV"].set_value("V");
  w.entry("?GLO:TIPO_NOM", "@s4");
  w.entry("?GLO:ANO", "@s4");
  w.entry("?Loc:Desde", "@d6.", "0");
  w.list("?Lista", {{"Nómina", "@s10"}});
  w["?Lista"].add_row_values({"inicial"});
  w.button("?Proceso", "Proceso");
  auto show_period = [&] {
    const bool v = w["?GLO:TIPO_NV"].value() == "V" || w["?GLO:TIPO_NV"].value() == "T";
    w["?GLO:ANO"].hide(!v).set_required(v);
    w["?GLO:TIPO_NOM"].hide(!v).set_required(v);
  };
  show_period();
  while (auto ev = w.next_event()) {
    switch (ev->kind) {
      case EventKind::Accepted:
        if (ev->control == "?GLO:TIPO_NV") show_period();
        if (ev->control == "?Proceso") {
          if (w["?GLO:TIPO_NV"].value() == "V" && (w["?GLO:ANO"].value().empty() || w["?GLO:TIPO_NOM"].value().empty()))
            ui::Dialogs::message("Faltan parámetros por llenar", "Nómina o Periodo", ui::Icon::Information);
          else
            w["?Lista"].add_row_values({w["?GLO:TIPO_NOM"].value() + " " + w["?GLO:ANO"].value()});
        }
        break;
      case EventKind::CloseWindow:
        if (ui::Dialogs::message("¿Desea salir?", "", ui::Icon::Question, ui::button::YesNo) != ui::button::Yes)
          w.cancel_close();
        break;
      default: break;
    }
  }
}

TEST(ScriptRunner, RunsAnAcceptanceScript) {
  std::ostringstream out;
  {
    ui::ScriptedDriver user(20s);
    ui::ScriptRunner runner(user, out);
    runner.add_procedure("RENU:WINGENMAEST", parameters);
    const auto r = runner.run_file("testdata/generacion.kscript");
    EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.error << "\n" << out.str();
    EXPECT_TRUE(runtime::wait_all_finished(20s)) << "the script closed its window";
  }
  EXPECT_NE(out.str().find("?Lista [list] rows=1 selected=0\n  Nómina\n  inicial\n"), std::string::npos) << out.str();
}

TEST(ScriptRunner, ReportsTheFailingLineAndWhy) {
  struct Case {
    std::string script;
    int line;
    std::string error_part;
  };
  const std::vector<Case> cases = {
      {"start RENU:WINGENMAEST\nwait \"Generación de Novedades a Maestros\"\nexpect ?GLO:TIPO_NV \"Ausencias\"\n", 3,
       "expected \"Ausencias\", got \"Vacaciones\""},
      {"start RENU:WINGENMAEST\nwait \"Generación de Novedades a Maestros\"\npress ?Proceso\n"
       "expect-message \"Otro texto\"\n",
       4, "got \"Faltan parámetros por llenar\""},
      {"start RENU:WINGENMAEST\nwait \"Generación de Novedades a Maestros\"\n\n# comentario\n"
       "choose ?GLO:TIPO_NV Ausencias\ntype ?GLO:ANO 2006\n",
       6, "hidden"},
      {"start RENU:WINGENMAEST\nwait \"Generación de Novedades a Maestros\"\nanswer Yes\npress ?Proceso\n"
       "press ?Proceso\n",
       5, "a dialog waits"},
      {"wait \"No existe\" 1\n", 1, "did not open"},
      {"frobnicate\n", 1, "unknown command"},
      {"start NADA\n", 1, "no procedure NADA"},
  };
  for (const auto& c : cases) {
    // Each case with a user of its own: its destructor closes what the case left open.
    ui::ScriptedDriver user(20s);
    std::ostringstream out;
    ui::ScriptRunner runner(user, out);
    runner.add_procedure("RENU:WINGENMAEST", parameters);
    std::istringstream in(c.script);
    const auto r = runner.run(in);
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_EQ(r.line, c.line) << c.script;
    EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
    EXPECT_NE(out.str().find("line " + std::to_string(c.line) + ": "), std::string::npos) << out.str();
  }
  EXPECT_TRUE(runtime::wait_all_finished(20s));
}

TEST(ScriptRunner, SplitsWordsAndQuotes) {
  EXPECT_EQ(ui::ScriptRunner::split(R"(expect ?X cell 2 1 "dos  blancos")"),
            (std::vector<std::string>{"expect", "?X", "cell", "2", "1", "dos  blancos"}));
  EXPECT_EQ(ui::ScriptRunner::split(R"(type ?A "con \"comillas\" y \\")"),
            (std::vector<std::string>{"type", "?A", "con \"comillas\" y \\"}));
  EXPECT_EQ(ui::ScriptRunner::split("  "), std::vector<std::string>{});
  EXPECT_THROW(ui::ScriptRunner::split("wait \"sin cerrar"), ui::ScriptError);
}

}  // namespace
