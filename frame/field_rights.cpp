/*
 * Turns fixed-position answer strings from the security calls into changes on a form's controls,
 * and logs a record's before and after images. Positions count from 1, and a flag is set only when
 * its character is "1". For each pass, the table's flags decide whether the form may go on,
 * whether fields are looked up and with which group; each field's answer then goes to its
 * controls. The audit log needs open before write, because write relies on the stored identifier
 * and before image.
 */
#include "frame/field_rights.h"

#include "data/globals.h"
#include "platform/core/clock.h"
#include "platform/core/utf8.h"
#include "platform/runtime/thread.h"
#include "suite/security/pux28.h"

namespace frame {

namespace {

bool on(std::string_view answer, std::size_t pos) { return core::sub(answer, pos, 1) == "1"; }

// A field without a control list falls back to the control bearing its own name. Names the window
// does not have are skipped, so the result can be empty and the answer then changes nothing.
std::vector<ui::Control*> controls_of(ui::Window& w, const RightsField& field) {
  std::vector<ui::Control*> out;
  if (field.controls.empty()) {
    if (ui::Control* c = w.find(field.name)) out.push_back(c);
    return out;
  }
  for (const std::string& n : field.controls)
    if (ui::Control* c = w.find(n)) out.push_back(c);
  return out;
}

// Controls that hold a value take the required flag; prompts and buttons have none.
bool holds_value(const ui::Control& c) {
  switch (c.kind()) {
    case ui::ControlKind::Prompt:
    case ui::ControlKind::Button:
    case ui::ControlKind::Group:
    case ui::ControlKind::Sheet:
    case ui::ControlKind::Tab:
    case ui::ControlKind::Image:
    case ui::ControlKind::StatusBar:
    case ui::ControlKind::Toolbar:
      return false;
    default:
      return true;
  }
}

}  // namespace

void ApplyFieldAnswer(ui::Window& w, const RightsField& field, std::string_view answer, int request,
                      bool disable_on_change) {
  const std::vector<ui::Control*> cs = controls_of(w, field);
  const std::string prompt(core::clip(core::sub(answer, 1, 20)));
  if (!prompt.empty())
    for (ui::Control* c : cs)
      if (c->kind() == ui::ControlKind::Prompt) c->set_text(prompt);
  // Independent of the chain below: with 25 and 22 both set, a change request disables the
  // controls and also clears their required flag.
  if (disable_on_change && on(answer, 25) && request == runtime::kChangeRecord)
    for (ui::Control* c : cs) c->disable();
  // The first that applies of hide, disable, not required, required.
  if (on(answer, 24)) {
    for (ui::Control* c : cs) c->hide();
  } else if (on(answer, 21)) {
    for (ui::Control* c : cs) c->disable();
  } else if (on(answer, 22)) {
    for (ui::Control* c : cs)
      if (holds_value(*c)) c->set_required(false);
  } else if (on(answer, 23)) {
    for (ui::Control* c : cs)
      if (holds_value(*c)) c->set_required(true);
  }
}

bool ApplyFieldRights(ui::Window& w, WindowFrame& f, std::string_view table, const std::vector<FieldRightsPass>& passes) {
  const std::string t(core::clip(table));
  bool queued = false;
  for (const FieldRightsPass& pass : passes) {
    // Filled before the flags are tested, so the queue is renewed even when the table turns out
    // closed or the pass is skipped.
    if (!queued) {
      auto& q = f.field_queue();
      q.clear();
      for (const RightsField& field : pass.fields) q.emplace_back(field.name, t);
      queued = true;
    }
    const std::string flags = LEERSFL(t);
    if (on(flags, 21)) return false;
    if (!on(flags, 19)) continue;
    std::string group = core::sub(pass.module_group ? glo.GRUPO.padded() : pux.GRUPO.padded(), 1, 4);
    const std::string by = core::sub(flags, 20, 1);
    // A "0" or blank at character 20 asks for the rights with an empty group.
    if (by == "0" || core::clip(by).empty()) group.clear();
    group = std::string(core::clip(group));
    for (const RightsField& field : pass.fields)
      ApplyFieldAnswer(w, field, LEERSFC(t, field.name, group), f.request(), pass.disable_on_change);
  }
  return true;
}

// ---- Record images ----------------------------------------------------------------------------

void AuditLog::open(std::string_view table, std::string before_image) {
  table_ = std::string(core::clip(table));
  id_ = std::string(core::clip(core::sub(LEERSFL(table_), 1, 18)));
  before_ = fit_image(before_image);
}

bool AuditLog::write(int request, int response, const std::string& after_image) {
  // Cleared first, so the early returns below report nothing due rather than a failure.
  failed_ = false;
  if (id_.empty()) return false;
  if (response != runtime::kRequestCompleted) return false;
  if (request != 1 && request != 2 && request != 3) return false;
  const std::string after = fit_image(after_image);
  if (after == before_ && request != runtime::kDeleteRecord) return false;
  const std::int32_t day = core::today(), time = core::clock();
  // The after entry is tried only once the before entry succeeds; if it then fails, the before
  // entry has already been written.
  failed_ = !pux28::make_log(id_, table_, before_, 9, pux.USUARIO.str(), day, time) ||
            !pux28::make_log(id_, table_, after, static_cast<core::Byte>(request), pux.USUARIO.str(), day, time);
  return !failed_;
}

}  // namespace frame
