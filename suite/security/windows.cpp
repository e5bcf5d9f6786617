/*
 * Finds and opens a procedure's document, and edits the per-control restrictions of the procedure
 * named in pux. The document path runs from the shared folder setting through find_document to
 * runtime::open_document. The editor reads one group's restrictions into memory through LEERSPR
 * and LEERSCC, changes them there from the buttons, and writes them back only on ?Grabar. pux must
 * hold the application, procedure and group before the editor is called.
 */
#include "suite/security/windows.h"

#include <filesystem>
#include <mutex>

#include "data/globals.h"
#include "platform/runtime/services.h"
#include "suite/security/pux28.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handlers.h"
#include "platform/ui/window.h"

namespace pux28 {

namespace {
// Guards g_folder; the getter returns a copy, so no caller holds a reference into the string after
// the lock is released.
std::mutex g_mu;
std::string g_folder;
}  // namespace

void set_document_folder(std::string folder) {
  std::lock_guard<std::mutex> l(g_mu);
  g_folder = std::move(folder);
}

std::string document_folder() {
  std::lock_guard<std::mutex> l(g_mu);
  return g_folder;
}

std::string find_document(std::string_view name) {
  const std::string folder = document_folder();
  // A blank name stops here, otherwise the loop would look for a file called just ".pdf".
  if (folder.empty() || core::clip(name).empty()) return {};
  for (const char* ext : {".pdf", ".html", ".txt", ".rtf"}) {
    std::filesystem::path p = std::filesystem::path(folder) / (std::string(core::clip(name)) + ext);
    // With the error_code overload a path that can't be examined counts as not found instead of
    // throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

}  // namespace pux28

void O_TRAERTF(std::string_view document, std::string_view, std::string_view, std::string_view rights_name) {
  const std::string file = pux28::find_document(document);
  if (file.empty()) {
    ui::Dialogs::message("No existe documentación para el procedimiento|" + std::string(rights_name), "Documentación",
                         ui::Icon::Information);
    return;
  }
  const int code = runtime::open_document(file);
  if (code != runtime::kOpenSucceeded)
    ui::Dialogs::message(std::string(runtime::open_error_text(code)) + "|" + file, "Documentación", ui::Icon::Exclamation);
}

namespace {

const char* restriction_text(const pux28::ControlRight& r) {
  if (r.hide) return "Oculto";
  if (r.disable) return "Deshabilitado";
  if (r.disable_on_change) return "Deshabilitado al modificar";
  return "";
}

// Decodes a LEERSCC answer: "1D" disables, "1 " hides, "2" followed by a non-blank disables on
// change. Anything else, such as two blanks or "2 ", means no restriction.
pux28::ControlRight from_answer(const std::string& a) {
  pux28::ControlRight r;
  if (a.size() >= 1 && a[0] == '1') {
    if (a.size() >= 2 && (a[1] == 'D' || a[1] == 'd'))
      r.disable = true;
    else
      r.hide = true;
  } else if (a.size() >= 2 && a[0] == '2' && a[1] != ' ') {
    r.disable_on_change = true;
  }
  return r;
}

}  // namespace

void PUX045(const std::vector<std::string>& controls, const std::vector<std::pair<std::string, std::string>>& fields) {
  // Copied once, so loading and saving use the same key even if pux changes while the window is
  // open.
  const std::string app = pux.APLICACION.clip();
  const std::string procedure = pux.PROCESO.clip();
  ui::Window w("Seguridad por Controles - " + procedure);
  std::vector<ui::Item> groups;
  for (const auto& g : pux28::list_groups()) groups.push_back({g.code + " - " + g.name, g.code});
  w.prompt("?Prompt:Grupo", "Grupo :");
  w.drop_list("?Grupo", groups);
  w.list("?Controles", {ui::Column("Control", "@s40", 30), ui::Column("Restricción", "@s30", 30)});
  w.button("?Ocultar", "&Ocultar");
  w.button("?Deshabilitar", "&Deshabilitar");
  w.button("?AlModificar", "Deshabilitar al &Modificar");
  w.button("?Libre", "&Sin Restricción");
  w.button("?Grabar", "&Grabar");
  w.button("?Cancel", "&Cancelar");
  if (!fields.empty()) w.prompt("?Prompt:Campos", "Los campos del formulario se definen por tabla en la administración.");

  // Runs parallel to controls: rights[i] belongs to controls[i].
  std::vector<pux28::ControlRight> rights(controls.size());
  // Rows count only while the procedure's switch reads "1"; otherwise every control is shown as
  // unrestricted.
  auto load = [&](const std::string& group) {
    for (std::size_t i = 0; i < controls.size(); ++i)
      rights[i] = LEERSPR(app, procedure) == "1" ? from_answer(LEERSCC(app, procedure, controls[i], group))
                                                 : pux28::ControlRight{};
  };
  auto show = [&] {
    ui::Control& list = w["?Controles"];
    // Clearing the rows would lose the user's place, so the selection is put back afterwards.
    const int keep = list.selection();
    list.clear_rows();
    for (std::size_t i = 0; i < controls.size(); ++i) list.add_row_values({controls[i], restriction_text(rights[i])});
    if (keep > 0) list.select_row(keep);
  };
  // It opens on the user's own group (the first one when the user's is not in the list).
  std::string group = groups.empty() ? std::string() : groups.front().value;
  for (const auto& g : groups)
    if (g.value == pux.GRUPO.clip()) group = g.value;
  if (!groups.empty()) w["?Grupo"].set_value(group);
  load(group);
  show();
  auto set_selected = [&](pux28::ControlRight r) {
    const int row = w["?Controles"].selection();
    // List rows count from 1 and the vector from 0: row 1 changes rights[0], and row 0 (nothing
    // selected) changes nothing.
    if (row >= 1 && row <= static_cast<int>(rights.size())) rights[row - 1] = r;
    show();
  };
  ui::Handlers h(w);
  // A group chosen in the list, however the list tells it (a choice is an accepted event, a move
  // of its selection a new selection): the restrictions shown and stored are that group's.
  const auto choose_group = [&] {
    group = w["?Grupo"].value();
    // Replaces the edits in memory, so changes not yet saved for the previous group are dropped.
    load(group);
    show();
  };
  h.on_selection("?Grupo", choose_group);
  h.on_accepted("?Grupo", choose_group);
  h.on_accepted("?Ocultar", [&] { set_selected({true, false, false}); });
  h.on_accepted("?Deshabilitar", [&] { set_selected({false, true, false}); });
  h.on_accepted("?AlModificar", [&] { set_selected({false, false, true}); });
  h.on_accepted("?Libre", [&] { set_selected({}); });
  h.on_accepted("?Grabar", [&] {
    // Unrestricted controls are written too, so that ?Libre replaces a restriction stored earlier.
    for (std::size_t i = 0; i < controls.size(); ++i) pux28::set_control_right(app, procedure, controls[i], group, rights[i]);
    // Without the switch, load would ignore the rows just written.
    pux28::set_control_rights_switch(app, procedure, true);
    w.close();
  });
  h.on_accepted("?Cancel", [&] { w.close(); });
  h.run();
}

std::int32_t O_CALENDAR(std::int32_t date) { return ui::Dialogs::calendar(date); }
