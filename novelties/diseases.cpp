#include "novelties/diseases.h"

#include <string>
#include <vector>

#include "data/catalogs.h"
#include "frame/field_rights.h"
#include "frame/window_frame.h"
#include "platform/db/session.h"
#include "platform/engines/browse.h"
#include "platform/engines/form.h"
#include "platform/engines/lookup.h"
#include "platform/runtime/thread.h"
#include "platform/ui/window.h"

namespace renu {

using novelties::kDiseaseFormTitle;
using novelties::kDiseaseGroupFormTitle;
using novelties::kDiseaseGroupsTitle;
using novelties::kDiseasesTitle;

// ---- Diseases -------------------------------------------------------------------------------

void BRWENF() {
  ui::Window w(kDiseasesTitle);
  w.sheet("?CurrentTab");
  w.tab("?Tab:1", "Por Enfermedad");
  w.tab("?Tab:2", "Por Grupo");
  w.list("?Browse:1",
         {ui::Column("Enfermedad", "@s8"), ui::Column("Descripción", "@s60"), ui::Column("Grupo", "@s4")});
  w.prompt("?ENF:COD_ENF:Prompt", "Enfermedad :").in("?Tab:1");
  w.entry("?ENF:COD_ENF", "@s8").in("?Tab:1");
  w.prompt("?ENF:GRUPO_ENF:Prompt", "Grupo de Enfermedades :").in("?Tab:2");
  w.entry("?ENF:GRUPO_ENF", "@s4").in("?Tab:2");
  ui::add_browse_buttons(w);
  frame::WindowFrame f(w, "RENU:BRWENF");
  if (!f.init()) return;
  ui::Browse<data::ENF> b(w, &f, "?Browse:1");
  // The group order is added first: the second tab chooses it, any other tab the disease order.
  b.add_order({"ENFLLAVE1", "?ENF:GRUPO_ENF", "GRUPO_ENF"});
  b.add_order({"ENFLLAVE", "?ENF:COD_ENF", "COD_ENF"});
  b.set_tabs("?CurrentTab", {2, 1});
  b.set_row_values([] {
    const data::ENF& e = db::buf<data::ENF>();
    return std::vector<std::string>{e.COD_ENF.str(), e.DESCRIPCION.str(), e.GRUPO_ENF.str()};
  });
  b.set_update_form([] { FRMENF(); });
  b.run();
}

void FRMENF() {
  ui::Window w(kDiseaseFormTitle);
  w.sheet("?CurrentTab");
  w.tab("?Tab:1", "General");
  w.prompt("?ENF:COD_ENF:Prompt", "Enfermedad :").in("?Tab:1");
  w.entry("?ENF:COD_ENF", "@s8").in("?Tab:1").set_required();
  w.prompt("?ENF:DESCRIPCION:Prompt", "Descripción :").in("?Tab:1");
  w.entry("?ENF:DESCRIPCION", "@s60").in("?Tab:1");
  w.prompt("?ENF:GRUPO_ENF:Prompt", "Grupo de Enfermedades :").in("?Tab:1");
  w.entry("?ENF:GRUPO_ENF", "@s4").in("?Tab:1");
  w.button("?CallLookup", "...").in("?Tab:1");
  w.button("?OK", "Aceptar");
  w.button("?Cancel", "Cancelar");
  w.button("?Help", "Ayuda");
  w.status_bar("?StatusBar", {"", ""});
  frame::WindowFrame f(w, "RENU:FRMENF");
  if (!f.init()) return;
  ui::Form<data::ENF> form(w, f);
  form.bind("?ENF:COD_ENF", "COD_ENF", "?ENF:COD_ENF:Prompt");
  form.bind("?ENF:DESCRIPCION", "DESCRIPCION", "?ENF:DESCRIPCION:Prompt");
  form.bind("?ENF:GRUPO_ENF", "GRUPO_ENF", "?ENF:GRUPO_ENF:Prompt");
  form.set_status("?StatusBar", {"View Record", "Insertando Enfermedades", "Cambiando Enfermedades"});

  // Lookup 1: the group must be a code of GRE; an unknown one opens the group browse.
  ui::Lookup<data::GRE> group;
  group.control = "?ENF:GRUPO_ENF";
  group.key = "GRELLAVE";
  group.prime = [](data::GRE& g, const std::string& v) { g.GRUPO_ENF = v; };
  group.code = [](const data::GRE& g) { return g.GRUPO_ENF.str(); };
  group.browse = [] { BRWGRE(); };
  form.run([&](const ui::Event& e) {
    if (e.kind != ui::EventKind::Accepted) return false;
    if (ui::Window::is(e.control, "?ENF:GRUPO_ENF")) {
      ui::validate_lookup(form, w, &f, group);
      return true;
    }
    if (ui::Window::is(e.control, "?CallLookup")) {
      ui::lookup_button(form, w, &f, group);
      return true;
    }
    return false;
  });
}

// ---- Disease groups -------------------------------------------------------------------------

void BRWGRE() {
  ui::Window w(kDiseaseGroupsTitle);
  w.sheet("?CurrentTab");
  w.tab("?Tab:1", "Por Grupo");
  w.list("?Browse:1", {ui::Column("Grupo", "@s4"), ui::Column("Descripción :", "@s60")});
  w.prompt("?GRE:GRUPO_ENF:Prompt", "Grupo de Enfermedades :").in("?Tab:1");
  w.entry("?GRE:GRUPO_ENF", "@s4").in("?Tab:1");
  ui::add_browse_buttons(w, true, "");
  frame::WindowFrame f(w, "RENU:BRWGRE");
  if (!f.init()) return;
  ui::Browse<data::GRE> b(w, &f, "?Browse:1");
  b.add_order({"GRELLAVE", "?GRE:GRUPO_ENF", "GRUPO_ENF"});
  b.set_row_values([] {
    const data::GRE& g = db::buf<data::GRE>();
    return std::vector<std::string>{g.GRUPO_ENF.str(), g.DESCRIPCION.str()};
  });
  b.set_update_form([] { FRMGRE(); });
  b.run();
}

void FRMGRE() {
  ui::Window w(kDiseaseGroupFormTitle);
  w.sheet("?CurrentTab");
  w.tab("?Tab:1", "General");
  w.prompt("?GRE:GRUPO_ENF:Prompt", "Grupo :").in("?Tab:1");
  w.entry("?GRE:GRUPO_ENF", "@s4").in("?Tab:1").set_required();
  w.prompt("?GRE:DESCRIPCION:Prompt", "Descripción :").in("?Tab:1");
  w.entry("?GRE:DESCRIPCION", "@s60").in("?Tab:1");
  w.button("?OK", "Aceptar");
  w.button("?Cancel", "Cancelar");
  w.button("?Help", "Ayuda");
  w.status_bar("?StatusBar", {"", ""});
  frame::WindowFrame f(w, "RENU:FRMGRE");
  if (!f.init()) return;
  ui::Form<data::GRE> form(w, f);
  form.bind("?GRE:GRUPO_ENF", "GRUPO_ENF", "?GRE:GRUPO_ENF:Prompt");
  form.bind("?GRE:DESCRIPCION", "DESCRIPCION", "?GRE:DESCRIPCION:Prompt");
  form.set_status("?StatusBar", {"View Record", "Record Will Be Added", "Record Will Be Changed"});
  // One pass with the user's group; each field governs its entry and its prompt.
  form.set_field_rights("GRE", {{{{"?GRE:GRUPO_ENF", {"?GRE:GRUPO_ENF", "?GRE:GRUPO_ENF:Prompt"}},
                                  {"?GRE:DESCRIPCION", {"?GRE:DESCRIPCION", "?GRE:DESCRIPCION:Prompt"}}}}});
  form.set_audit("GRE");
  form.run();
}

}  // namespace renu
