#pragma once
// Field rights and the audit log of the update forms.
//
// Field rights: the security framework says, per table and per entry control (and group), what a
// field's prompt reads and whether it is hidden, disabled, required or not, or disabled when the
// form changes a record. A field governs every control that belongs to it: its entry, its prompt
// and its lookup button all follow the right, not only the first of them.
//
//   std::vector<frame::FieldRightsPass> passes{{{{"?GRE:GRUPO_ENF", {"?GRE:GRUPO_ENF", "?Prompt1"}},
//                                                {"?GRE:DESCRIPCION", {"?GRE:DESCRIPCION", "?Prompt2"}}}}};
//   w.open();
//   if (!frame::ApplyFieldRights(w, f, "GRE", passes)) { ... the table is closed: end the form ... }
//   f.after_open();                 // control rights come after and may change the same controls
//
// Audit log: the record as the form found it (before image) and as it left it (after image),
// written with MAKELOG when the form ends completed:
//
//   frame::AuditLog log;
//   log.open("GRE", request == 1 ? frame::blank_image() : frame::record_image(gre));
//   ...
//   log.write(request, response, frame::record_image(gre));
#include <string>
#include <string_view>
#include <vector>

#include "frame/window_frame.h"
#include "platform/db/field_text.h"
#include "platform/core/text.h"
#include "platform/ui/frame.h"
#include "platform/ui/window.h"

namespace frame {

using RightsField = ui::RightsField;
using FieldRightsPass = ui::FieldRightsPass;

// Applies the passes in order to the window of a form opened with the frame's request, after the
// window opened and before the control rights. The first pass's (control, table) pairs go into the
// frame's field queue for the rights editor. False: the table is closed to the user, and the form
// ends at once without completing.
bool ApplyFieldRights(ui::Window& w, WindowFrame& f, std::string_view table, const std::vector<FieldRightsPass>& passes);

// What one field answer does to the controls of a field, for a form opened with `request`.
void ApplyFieldAnswer(ui::Window& w, const RightsField& field, std::string_view answer, int request,
                      bool disable_on_change);

// ---- Record images ----------------------------------------------------------------------------

using db::blank_image;
using db::fit_image;
using db::image_number;
using db::image_real;
using db::kImageBytes;
using db::record_image;

// The audit log of one form.
class AuditLog {
 public:
  // Reads the audit identifier of the table (LEERSFL, characters 1-18) and keeps the before image.
  void open(std::string_view table, std::string before_image);
  // At the form's end: writes the before image (action 9) and the after image (the request: 1, 2
  // or 3) when the audit identifier is not blank, the form completed and either the images differ
  // or the request was a delete. True when the two entries were written; failed() then tells
  // whether entries that were due could not be written (the session's error status says why).
  bool write(int request, int response, const std::string& after_image);
  bool failed() const { return failed_; }
  const std::string& id() const { return id_; }
  const std::string& table() const { return table_; }
  const std::string& before() const { return before_; }

 private:
  std::string id_, table_, before_;
  bool failed_ = false;
};

}  // namespace frame
