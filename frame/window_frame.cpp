/*
 * Applies one user's rights to one window or report, from the access check to the closing step.
 * The constructor finds the catalogue entry, init() runs the check and keeps the sum of the rights
 * it leaves in the global pux, and after_open() turns those rights into hidden, shown or disabled
 * controls. after_open() reads pux again, so it relies on the values that init() left there.
 * take_event() then serves the help and security keys, and the remaining methods pass rights,
 * audit and self-service data to the engines. kill() ends the frame and can be called more than
 * once.
 */
#include "frame/window_frame.h"

#include <stdexcept>

#include "data/globals.h"
#include "frame/field_rights.h"
#include "frame/lifecycle.h"
#include "frame/self_service.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/thread.h"
#include "suite/help/biw.h"
#include "suite/security/pux28.h"
#include "suite/security/windows.h"
#include "suite/sqlsupport/davu.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"

namespace frame {

namespace {
// Names are compared exactly, so they must be in upper case here and in the caller.
const char* const kUpdateBrowses[] = {"RENU:BRWNAXEST", "RENU:BRWCLX", "RENU:BRWNAX", "RENU:BRWGRE", "RENU:BRWENF"};
}

bool is_update_browse(std::string_view procedure) {
  for (const char* b : kUpdateBrowses)
    if (procedure == b) return true;
  return false;
}

// The names must match the controls the browse declares: a button that is not found is skipped
// without an error.
UpdateButtons update_buttons(std::string_view procedure) {
  if (procedure == "RENU:BRWGRE") return {"?Insert", "?Change", "?Delete"};
  return {"?Insert:3", "?Change:3", "?Delete:3"};
}

std::string rights_editor_question(std::string_view rights_name) {
  return "Define Seguridad en KOVI| para el Procedimiento :| ? " + std::string(rights_name);
}

std::string rights_editor_caption() { return "KOVI VERSION " + pux.CNFOPCION.clip(); }

std::string document_name(std::string_view rights_name) { return OCHGCAMPO(rights_name, ":", "_"); }

WindowFrame::WindowFrame(ui::Window& w, std::string_view procedure)
    : w_(w), entry_(rights_for(procedure)), procedure_(procedure) {
  // Failing here lets the other methods use entry_ without a null test.
  if (!entry_) throw std::logic_error("no rights entry for " + procedure_);
  rights_name_ = entry_->rights_name;
}

// Takes the name off the error manager even when the caller leaves early or an exception passes
// through.
WindowFrame::~WindowFrame() { kill(); }

bool WindowFrame::is_report() const { return entry_->kind == RightsEntry::Kind::Report; }

bool WindowFrame::init() {
  if (runtime::ErrorManager* em = current_error_manager()) {
    em->set_procedure_name(rights_name_);
    registered_ = true;
  }
  // The request is saved before the globals are cleared, so a procedure called later does not pick
  // up this window's request.
  request_ = runtime::GlobalRequest();
  runtime::GlobalRequest() = 0;
  runtime::GlobalResponse() = 0;
  pux.PROCESO = rights_name_;
  // The check and the sum of the four bytes it leaves run with no yield in between, so no other
  // thread's check can change the bytes first.
  if (O_VERIFI(pux.USUARIO.str(), pux.APLICACION.str(), rights_name_) == 0) {
    kill();
    return false;
  }
  // Used as a yes or no: 0 means that none of the four rights is set. Rights of 1, 1, 0 and 0 give
  // 2.
  rights_byte_ = static_cast<core::Byte>(pux.A_ADI + pux.A_MOD + pux.A_BOR + pux.A_VERONLY);
  // The desktop keeps the window's size and column widths for this procedure and this user.
  w_.remember_as(procedure_, pux.USUARIO.clip());
  return true;
}

void WindowFrame::after_open() {
  if (!is_report()) w_.alert(ui::key::AltF12);
  const bool browse = is_update_browse(procedure_);
  UpdateButtons b = frame::update_buttons(procedure_);
  // With a rights byte of 0 the buttons are left as they are, because the forms then open in view
  // mode.
  if (browse && rights_byte_ != 0) {
    auto show = [&](const std::string& name, core::Byte right) {
      if (ui::Control* c = w_.find(name)) {
        // Hidden first and shown again only with the right, so the outcome does not depend on how
        // the window declared the button.
        c->hide();
        if (right) c->unhide();
      }
    };
    show(b.insert, pux.A_ADI);
    show(b.change, pux.A_MOD);
    show(b.remove, pux.A_BOR);
  }
  // Has to follow the button step above, whose unhide would otherwise bring back a button that the
  // control rights hide.
  control_rights();
  w_.alert(ui::key::AltF11);
  w_.alert(ui::key::F1);  // the window's help topic, as its "Ayuda" button
  // Comes last because it reads which buttons ended up hidden.
  if (browse) browse_button_rights();
}

void WindowFrame::control_rights() {
  controls_.clear();
  const std::string sw = LEERSPR(pux.APLICACION.str(), rights_name_);
  for (const char* name : entry_->controls) {
    // Listed before any test, so the rights editor gets every control of the entry, even with the
    // switch off or the control absent from the window.
    controls_.push_back(name);
    if (sw != "1") continue;
    // The answer is read as two characters. "1D" or "1d" disables the control, and "1" with
    // anything else, or alone, hides it. "2" with a non-blank second character disables it when
    // the request is 2; other answers change nothing.
    const std::string a = LEERSCC(pux.APLICACION.str(), rights_name_, name, pux.GRUPO.str());
    const std::string first = a.substr(0, 1), second = a.size() > 1 ? a.substr(1, 1) : " ";
    ui::Control* c = w_.find(name);
    if (!c) continue;
    if (first == "1") {
      if (core::upper(second) == "D")
        c->disable();
      else
        c->hide();
    } else if (first == "2" && request_ == 2 && !core::clip(second).empty()) {
      c->disable();
    }
  }
}

// The result is kept in offers_, so a later access check that changes the bytes in pux does not
// alter what the browse offers.
void WindowFrame::browse_button_rights() {
  UpdateButtons b = frame::update_buttons(procedure_);
  auto hidden = [&](const std::string& n) {
    ui::Control* c = w_.find(n);
    return c && c->hidden();
  };
  offers_ = BrowseOffers{};
  // With a rights byte of 0 the three actions stay offered and open their form in view mode.
  if (rights_byte_ != 0) {
    offers_.insert = pux.A_ADI != 0;
    offers_.change = pux.A_MOD != 0;
    offers_.remove = pux.A_BOR != 0;
  }
  // The pop-up needs all three rights and all three buttons in sight. With a rights byte of 0 it
  // therefore goes, although the actions themselves stay.
  const bool missing = !pux.A_ADI || !pux.A_MOD || !pux.A_BOR;
  if (missing || hidden(b.insert) || hidden(b.change) || hidden(b.remove)) offers_.popup = false;
  // A button hidden at this point (by the rights above or by the control rights) offers nothing.
  if (hidden(b.insert)) offers_.insert = false;
  if (hidden(b.change)) offers_.change = false;
  if (hidden(b.remove)) offers_.remove = false;
}

// True tells the caller's loop that the event is used up. Help is tested first because its button
// arrives as an Accepted event, which the AlertKey test below would turn away.
bool WindowFrame::take_event(const ui::Event& e) {
  const bool help_button = e.kind == ui::EventKind::Accepted && ui::Window::is(e.control, "?Help");
  if (help_button || (e.kind == ui::EventKind::AlertKey && e.number == ui::key::F1)) {
    biw::show_topic(procedure_);
    return true;
  }
  if (e.kind != ui::EventKind::AlertKey) return false;
  if (e.number == ui::key::AltF11) {
    const std::string doc = document_name(rights_name_);
    if (!core::clip(doc).empty()) O_TRAERTF(doc, pux.APLICACION.str(), "KOVI", rights_name_);
    return true;
  }
  if (e.number == ui::key::AltF12) {
    // after_open() does not alert this key for reports; should it arrive anyway, it is taken and
    // nothing happens.
    if (is_report()) return true;
    const int answer = ui::Dialogs::message(rights_editor_question(rights_name_), rights_editor_caption(),
                                            ui::Icon::Information, runtime::button::Yes | runtime::button::Cancel,
                                            runtime::button::Cancel);
    if (answer == runtime::button::Yes) {
      // Set again because a form opened from this window puts its own name here in its init().
      pux.PROCESO = rights_name_;
      // The editor has its own access check, under its own name. If that refuses, the key still
      // counts as handled.
      if (O_VERIFI(pux.USUARIO.str(), pux.APLICACION.str(), "PUX045") != 0) PUX045(controls_, fields_);
    }
    return true;
  }
  return false;
}

// Upper-cased because the free function compares exactly. The frame:: prefix is required, as the
// member of the same name hides it.
ui::UpdateButtons WindowFrame::update_buttons() const { return frame::update_buttons(core::upper(rights_name_)); }

bool WindowFrame::apply_field_rights(ui::Window& w, std::string_view table,
                                     const std::vector<ui::FieldRightsPass>& passes) {
  return ApplyFieldRights(w, *this, table, passes);
}

namespace {
// Lets the engines write to an AuditLog through the ui::AuditTrail interface. The log is opened on
// construction with the image of the record before the change, and the trail counts as active
// while the log has an id.
class FrameAudit final : public ui::AuditTrail {
 public:
  FrameAudit(std::string_view table, std::string before) { log_.open(table, std::move(before)); }
  bool active() const override { return !log_.id().empty(); }
  bool write(int request, int response, const std::string& after) override { return log_.write(request, response, after); }
  bool failed() const override { return log_.failed(); }

 private:
  AuditLog log_;
};
}  // namespace

// The caller owns the trail, and the log lives as long as it does.
std::unique_ptr<ui::AuditTrail> WindowFrame::open_audit(std::string_view table, std::string before_image) {
  return std::make_unique<FrameAudit>(table, std::move(before_image));
}

// Turns the flag into the filter's refusal mode and adds the time limit and the no-rows condition
// to the filter's result, so the engines get all five values together.
ui::SelfServiceView WindowFrame::self_service_view(std::string_view table, bool stop_dialog) {
  const SelfServiceView v =
      ApplySelfServiceFilter(table, stop_dialog ? RefusedFilter::StopDialog : RefusedFilter::Silent);
  return {v.restricted, v.filter, v.condition, davu::condition_time_limit(), davu::no_rows_condition()};
}

// With a rights byte of 0, run_request(2) gives 6; otherwise it gives 2 back.
int WindowFrame::run_request(int request) const { return rights_byte_ == 0 ? 6 : request; }

void WindowFrame::kill() {
  // init() on refusal, the caller and the destructor can each get here. The flag lets just the
  // first call clear the name, so a later one cannot remove a name that another window has
  // registered since.
  if (registered_) {
    if (runtime::ErrorManager* em = current_error_manager()) em->set_procedure_name();
    registered_ = false;
  }
}

}  // namespace frame
