/*
 * Describes two pairs of windows, a browse and its form over ENF and the same over GRE, and hands
 * each to the window engines. Each function builds a window object, declares its contents on it
 * and ends with run, so every declaration has to come before that call. The browses reach their
 * forms through callbacks, and the disease form reaches the group browse through its lookup, which
 * lets a group be added in the middle of editing a disease.
 */
#include "novelties/diseases.h"

#include "data/catalogs.h"
#include "frame/window_frame.h"
#include "platform/ui/engines/declare.h"

namespace renu {

using data::ENF;
using data::GRE;

// ---- Diseases -------------------------------------------------------------------------------

void BRWENF() {
  ui::BrowseWindow<ENF> b(novelties::kDiseasesTitle);
  b.tab("Por Enfermedad", "ENFLLAVE", &ENF::COD_ENF, "Enfermedad :", "@s8");
  b.tab("Por Grupo", "ENFLLAVE1", &ENF::GRUPO_ENF, "Grupo de Enfermedades :", "@s4");
  b.list({ui::col(&ENF::COD_ENF, "Enfermedad", "@s8"), ui::col(&ENF::DESCRIPCION, "Descripción", "@s60"),
          ui::col(&ENF::GRUPO_ENF, "Grupo", "@s4")});
  b.buttons();
  b.form([] { FRMENF(); });
  b.run<frame::WindowFrame>("RENU:BRWENF");
}

void FRMENF() {
  ui::FormWindow<ENF> f(novelties::kDiseaseFormTitle);
  f.tab("General");
  f.field(&ENF::COD_ENF, "Enfermedad :", {.picture = "@s8"}).required();
  f.field(&ENF::DESCRIPCION, "Descripción :", {.picture = "@s60"});
  // The group must be a code of GRE; an unknown one opens the group browse.
  f.field(&ENF::GRUPO_ENF, "Grupo de Enfermedades :", {.picture = "@s4"})
      .lookup(ui::lookup(&GRE::GRUPO_ENF, "GRELLAVE", [] { BRWGRE(); }));
  f.status({"View Record", "Insertando Enfermedades", "Cambiando Enfermedades"});
  // Forms take field rights and the audit log unless they opt out, as here; FRMGRE makes no such
  // call.
  f.without_field_rights().without_audit();
  f.run<frame::WindowFrame>("RENU:FRMENF");
}

// ---- Disease groups -------------------------------------------------------------------------

void BRWGRE() {
  ui::BrowseWindow<GRE> b(novelties::kDiseaseGroupsTitle);
  b.tab("Por Grupo", "GRELLAVE", &GRE::GRUPO_ENF, "Grupo de Enfermedades :", "@s4");
  b.list({ui::col(&GRE::GRUPO_ENF, "Grupo", "@s4"), ui::col(&GRE::DESCRIPCION, "Descripción :", "@s60")});
  b.buttons("");
  b.form([] { FRMGRE(); });
  b.run<frame::WindowFrame>("RENU:BRWGRE");
}

void FRMGRE() {
  ui::FormWindow<GRE> f(novelties::kDiseaseGroupFormTitle);
  f.tab("General");
  f.field(&GRE::GRUPO_ENF, "Grupo :", {.picture = "@s4"}).required();
  f.field(&GRE::DESCRIPCION, "Descripción :", {.picture = "@s60"});
  f.run<frame::WindowFrame>("RENU:FRMGRE");
}

}  // namespace renu
