#pragma once
// What every window and report of the module shares: the procedure name registered with the error
// manager, the access check with its rights byte, rights per control, the view-only override, the
// button rights of the update browses, the security hot-keys, and the closing step.
//
//   ui::Window w("Clase de Novedades");
//   ... declare controls ...
//   frame::WindowFrame f(w, "RENU:BRWCLX");
//   if (!f.init()) return;                   // refused: no window, no message
//   w.open();  f.after_open();               // control rights (and browse button rights)
//   while (auto ev = w.next_event()) {
//     if (f.take_event(*ev)) continue;       // Alt+F11 / Alt+F12
//     ...  runtime::GlobalRequest() = f.run_request(2); frame_form();  ...
//   }
//   f.kill();
#include <string>
#include <string_view>
#include <vector>

#include "frame/rights_catalogue.h"
#include "platform/core/types.h"
#include "platform/ui/frame.h"
#include "platform/ui/window.h"

namespace frame {

// The engines reach the frame through ui::Frame.
class WindowFrame : public ui::Frame {
 public:
  // `procedure` is the upper-case procedure name of the rights catalogue ("RENU:BRWNAX").
  WindowFrame(ui::Window& w, std::string_view procedure);
  ~WindowFrame() override;
  WindowFrame(const WindowFrame&) = delete;
  WindowFrame& operator=(const WindowFrame&) = delete;

  // Registers the procedure name, takes the request from GlobalRequest, clears GlobalRequest and
  // GlobalResponse, sets PUX:PROCESO and checks access. False: refused (the caller ends without
  // opening its window and without a message). The rights byte is taken right after the check.
  bool init();
  // After the window opened: alerts, then rights per control; for the update browses also the first
  // half of the button rights.
  void after_open() override;
  // The update browses' second half of the button rights: which of insert, change and delete the
  // browse still offers and whether its pop-up menu stays.
  using BrowseOffers = ui::BrowseOffers;
  BrowseOffers browse_offers() const override { return offers_; }
  ui::UpdateButtons update_buttons() const override;
  // Security hot-keys on an alert event; true when the event was one of them.
  bool take_event(const ui::Event& e) override;
  // The request handed to a called form or lookup: view (6) when the rights byte is 0.
  int run_request(int request) const override;
  // Closing step: the procedure name comes off the error manager.
  void kill() override;
  // Field rights (ApplyFieldRights), the audit log (AuditLog) and the self-service view
  // (ApplySelfServiceFilter) for the engines.
  bool apply_field_rights(ui::Window& w, std::string_view table,
                          const std::vector<ui::FieldRightsPass>& passes) override;
  std::unique_ptr<ui::AuditTrail> open_audit(std::string_view table, std::string before_image) override;
  ui::SelfServiceView self_service_view(std::string_view table, bool stop_dialog) override;

  const std::string& rights_name() const override { return rights_name_; }
  int request() const override { return request_; }
  core::Byte rights_byte() const { return rights_byte_; }
  // The securable controls handed to the rights editor (PUXQUEUECTL) and the entry controls with
  // their tables (PUXQUEUECMP; forms with field rights add theirs).
  const std::vector<std::string>& control_queue() const { return controls_; }
  std::vector<std::pair<std::string, std::string>>& field_queue() { return fields_; }
  bool is_report() const;

 private:
  void control_rights();
  void browse_button_rights();

  ui::Window& w_;
  const RightsEntry* entry_;
  std::string procedure_;
  std::string rights_name_;
  int request_ = 0;
  core::Byte rights_byte_ = 0;
  bool registered_ = false;
  std::vector<std::string> controls_;
  std::vector<std::pair<std::string, std::string>> fields_;
  BrowseOffers offers_;
};

// The update browses whose insert, change and delete buttons follow the user's rights.
bool is_update_browse(std::string_view procedure);
// The three update buttons of a browse: "?Insert:3" or "?Insert" and so on.
using UpdateButtons = ui::UpdateButtons;
UpdateButtons update_buttons(std::string_view procedure);

// The text and caption of the Alt+F12 question.
std::string rights_editor_question(std::string_view rights_name);
std::string rights_editor_caption();
// The document name of Alt+F11: the rights name with every ":" replaced by "_".
std::string document_name(std::string_view rights_name);

}  // namespace frame
