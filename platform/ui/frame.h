#pragma once
// What the browse, form and lookup engines need of the window frame, and no more: the request and
// its view-only override, the control rights after the window opens, the update browses' button
// rights, the security hot-keys, field rights, the audit log and the self-service view filter.
// The module's window frame (frame::WindowFrame) implements it; the engines see only this.
//
//   frame::WindowFrame f(w, "RENU:BRWGRE");       // a ui::Frame
//   if (!f.init()) return;
//   ui::Browse<data::GRE> b(w, &f, "?Browse:1");  // the engines take a ui::Frame*
//
// An engine made without a frame (the select browses of the sibling libraries) takes its request
// from GlobalRequest and applies no rights.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

// What an update browse still offers after the button rights.
struct BrowseOffers {
  bool insert = true, change = true, remove = true, popup = true;
};

// The three update buttons of a browse: "?Insert:3" or "?Insert" and so on.
struct UpdateButtons {
  std::string insert, change, remove;
};

// One field as the rights name it and the controls it governs (empty: the control of that name).
struct RightsField {
  std::string name;
  std::vector<std::string> controls;
};

struct FieldRightsPass {
  std::vector<RightsField> fields;
  // The group read: GLO:GRUPO instead of PUX:GRUPO.
  bool module_group = false;
  // Whether "disable when changing" applies in this pass (a pass whose names each govern several
  // controls leaves it out).
  bool disable_on_change = true;
};

// The self-service restriction of a browse's view.
struct SelfServiceView {
  bool restricted = false;  // the view takes `filter` (also when blank)
  std::string filter;       // a condition no row satisfies when the database refused the rule's
  std::string condition;    // the rule's condition as given (clipped)
  // A read under the condition runs within time_limit; one that runs past it counts as refused
  // and the view takes refused_filter (a condition no row satisfies) from then on.
  std::chrono::milliseconds time_limit{0};
  std::string refused_filter;
};

// The audit log of one form: opened with the before image when the form starts.
class AuditTrail {
 public:
  virtual ~AuditTrail() = default;
  // Whether the table is audited at all (entries may become due): the store then runs in a
  // transaction with them.
  virtual bool active() const { return true; }
  // When the form completes (in the store's transaction) or ends; true when the entries were
  // written. failed() then tells whether entries that were due could not be written.
  virtual bool write(int request, int response, const std::string& after_image) = 0;
  virtual bool failed() const { return false; }
};

class Frame {
 public:
  virtual ~Frame() = default;
  // The request the window was opened with (taken from GlobalRequest by the frame's init()).
  virtual int request() const = 0;
  // The request handed to a called form or lookup: view (6) when the user's rights byte is 0.
  virtual int run_request(int request) const = 0;
  // After the window opened: alerts, control rights, button rights.
  virtual void after_open() = 0;
  // Security hot-keys; true when the event was one of them.
  virtual bool take_event(const Event& e) = 0;
  // The closing step.
  virtual void kill() = 0;
  virtual const std::string& rights_name() const = 0;
  // The update buttons of this procedure and what its browse still offers after after_open().
  virtual UpdateButtons update_buttons() const = 0;
  virtual BrowseOffers browse_offers() const = 0;
  // Field rights of a form's table, after the window opened and before after_open(); false: the
  // table is closed to the user.
  virtual bool apply_field_rights(Window& w, std::string_view table, const std::vector<FieldRightsPass>& passes) = 0;
  // The audit log of a table, with the record's image as the form found it.
  virtual std::unique_ptr<AuditTrail> open_audit(std::string_view table, std::string before_image) = 0;
  // The self-service view of a table; a refused condition is shown in the stop dialog when
  // `stop_dialog`, and silently otherwise.
  virtual SelfServiceView self_service_view(std::string_view table, bool stop_dialog) = 0;
};

}  // namespace ui
