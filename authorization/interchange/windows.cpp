/*
 * Puts windows and dialogs around the interchange runs. The export and import windows share one
 * layout, whose OK button builds progress and yield hooks for its own window and hands them to the
 * run it was given. The short-line window instead binds its controls straight to the global values
 * and reaches OIMPNAN, which takes no arguments, through hooks kept per thread. Results come back
 * as outcomes, and their messages and message file are shown here.
 */
#include "authorization/interchange/windows.h"

#include "authorization/interchange/runs.h"
#include "data/globals.h"
#include "frame/procedures.h"
#include "frame/window_frame.h"
#include "platform/core/date.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/parameter.h"

namespace interchange {

const char* const kExportTitle = "Exportación de Novedades";
const char* const kImportTitle = "Importación de Novedades";
const char* const kShortImportTitle = "Importacion de Novedades";

namespace {

// Per thread, so an OIMPNAN running on another thread never redraws this thread's window.
thread_local RunHooks t_short_hooks;

// The window's own values behind the controls that the rights know as ?GLO:F_D, ?GLO:F_H and
// ?GLO:ARCHIVO.
struct Values {
  core::Date from, to;
  core::Text<50> file;
  core::Byte recreate = 0;  // ?LOC:BORRAR: 1 "Si", 0 "No"
  double treg = 0;          // ?LOC:TREG
};

const ui::RefusalMessage kFillIn{"Diligencie los Campos en Pantalla", "Revise", ui::Icon::WinLogo};
const ui::RefusalMessage kOrder{"La Fecha Inicial No Puede Ser Mayor a la Fecha Final", "Revise", ui::Icon::WinLogo};

// The controls both interchange windows have, in order; `run` is what "Aceptar" does.
void declare(ui::ParameterWindow& p, Values& v, bool save, std::function<void(const RunHooks&)> run) {
  p.sheet("?Sheet1", "?Tab1", "Parametros");
  p.group("?Group1", "Fechas");
  // "Desde :" accepted: an empty "Hasta :" takes the first date.
  p.entry(&v.from, "?GLO:F_D", "Desde :", "@d6.").on_accepted([&v] {
    if (v.to <= 0) v.to = v.from;
  });
  // Naming the "Desde :" control makes a picked day run its accepted rule too, so the calendar can
  // also fill an empty last date.
  p.calendar("?BUTTON3", &v.from, "?GLO:F_D");
  p.entry(&v.to, "?GLO:F_H", "Hasta :", "@D6.");
  p.calendar("?BUTTON4", &v.to);
  p.end_group();
  p.group("?Group2", "Nombre del Archivo");
  p.entry(&v.file, "?GLO:ARCHIVO", "", "@s50").tip("Importar desde :");
  p.file_button("?LOOKUPFILE", "...", &v.file, {"", "All Files|*.*", save});
  p.end_group();
  p.option(&v.recreate, "?LOC:BORRAR", "Borrar Archivo Anterior ", {{"Si", "1"}, {"No", "0"}});
  p.progress(&v.treg, "?LOC:TREG");
  // `run` is copied because declare() has returned before the button can be pressed; `p` and `v`
  // stay references to the caller's locals, which last as long as the window runs.
  auto accept = [&p, &v, run] {
    RunHooks h;
    h.progress = [&p, &v](double pct) {
      v.treg = pct;
      p.redisplay();
    };
    h.yield = [&p] { p.yield(); };
    run(h);
  };
  // Equal dates pass, so one day is a valid range. The import window gets the same checks and
  // needs both dates, although its run takes only the file name.
  p.button("?OK", "Aceptar", accept)
      .refuse_when([&v] { return v.from <= 0 || v.to <= 0 || v.file.blank(); }, kFillIn, "?OK")
      .refuse_when([&v] { return v.from > v.to; }, kOrder, "?OK");
  p.close_button("?CLOSE", "Salir");
}

}  // namespace

ExportOutcome run_export(const ExportRequest& request, RunHooks hooks) {
  ExportOutcome out = export_novelties(request, ui::dialog_hooks(std::move(hooks)));
  if (out.log) out.log->ShowMessageFile();
  ui::show(out.summary);
  return out;
}

ImportOutcome run_import(const std::string& path, RunHooks hooks) {
  ImportOutcome out = import_novelties(path, ui::dialog_hooks(std::move(hooks)));
  ui::show(out.summary);
  if (out.log) out.log->ShowMessageFile();
  return out;
}

void set_short_import_hooks(RunHooks hooks) { t_short_hooks = std::move(hooks); }

void register_procedures() {
  frame::register_procedure("KOIV:WINEXPNAX", koiv::WINEXPNAX);  // Exportación
  frame::register_procedure("KOIV:WINIMPNAX", koiv::WINIMPNAX);  // Importación
  frame::register_procedure("RENU:IMPNAX", renu::IMPNAX);
}

}  // namespace interchange

namespace koiv {

void WINEXPNAX() {
  // Declared before the window so that it is destroyed after it: the controls hold pointers into
  // these values.
  interchange::Values v;
  ui::ParameterWindow p(interchange::kExportTitle);
  interchange::declare(p, v, true, [&v](const interchange::RunHooks& h) {
    interchange::run_export({v.from, v.to, v.file.clip(), v.recreate == 1}, h);
    v.recreate = 0;  // a second run in the same window adds to the file just made
  });
  p.run<frame::WindowFrame>("KOIV:WINEXPNAX");
}

void WINIMPNAX() {
  interchange::Values v;
  ui::ParameterWindow p(interchange::kImportTitle);
  interchange::declare(p, v, false,
                       [&v](const interchange::RunHooks& h) { interchange::run_import(v.file.clip(), h); });
  p.run<frame::WindowFrame>("KOIV:WINIMPNAX");
}

}  // namespace koiv

namespace renu {

void IMPNAX() {
  ui::ParameterWindow p(interchange::kShortImportTitle);
  p.entry(&glo.ARCHIVO, "?GLO:ARCHIVO", "Importar desde :", "@s50");
  p.file_button("?LookupFile", "...", &glo.ARCHIVO, {"Buscar Archivo", "Archivos Texto|*.txt|Todos|*.*"});
  p.check(&glo.BORRA, "?GLO:BORRA", "Borrar Datos Anteriores ");
  p.check(&glo.VALIDA, "?GLO:VALIDA", "Validar Datos");
  p.button("?Button3", "Importar", [&p] {
    // The hooks refer to `p`, so they are set just for this call and emptied before the window can
    // go.
    interchange::set_short_import_hooks({[&p](double) { p.redisplay(); }, [&p] { p.yield(); }});
    OIMPNAN();
    interchange::set_short_import_hooks({});
  });
  p.close_button("?Close", "Cancelar");
  p.progress(&glo.TREG, "?GLO:TREG");
  p.run<frame::WindowFrame>("RENU:IMPNAX");
}

}  // namespace renu

void OIMPNAN() {
  using namespace interchange;
  RunHooks hooks = ui::dialog_hooks();
  hooks.progress = [](double pct) {
    // Stored before the hook is called, so that the redraw shows the new figure.
    glo.TREG = static_cast<core::Long>(pct);
    // Empty when OIMPNAN is called without the short-line window; the import then runs with no
    // display of its progress.
    if (t_short_hooks.progress) t_short_hooks.progress(pct);
  };
  hooks.yield = [] {
    if (t_short_hooks.yield) t_short_hooks.yield();
  };
  // GLO:BORRA is a text and GLO:VALIDA a number, hence the two kinds of comparison.
  const ShortImportOutcome out = import_short_lines({glo.ARCHIVO.str(), glo.BORRA == "1", glo.VALIDA == 1}, hooks);
  if (out.unopened) {
    ui::show(*out.unopened);
    return;
  }
  if (out.log) {
    // `out` is const, so the message file is shown through a local copy.
    novelties::MessageFile log = *out.log;
    log.ShowMessageFile();
  }
}
