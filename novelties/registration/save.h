#pragma once
// The save of the registration form, on the thread's record buffers: what "Aceptar" does once the
// form's own checks passed, from the number of a new novelty to the stored row.
//
//   novelties::PolicySettings policy = novelties::read_policy_settings();     // when the form opens
//   novelties::SaveRequest req{request, policy, stored_at_open};
//   novelties::instalment_calculator();                 // a loan's instalment, when its type asks
//   std::string fault = novelties::prepare_save(req);   // control at fault, or "" to store
//   if (fault.empty()) rc = novelties::store_novelty(request);
//
// prepare_save, in order: on insert the novelty's number (the next free hundredth of today and the
// clock), the default start date and the state dates 0; the checks (vacation days, a type of the
// salary and structure form, an end date before its start); a third party only for a treasury
// payment; an allowance's total from its instalment; the novelty policy; the creation fields (kept
// on a change); the row rebuilt with only the fields the type keeps, the state fields blank; and
// the employee snapshot (copied from the employee on insert, kept as stored on a change).
#include <cstdint>
#include <string>
#include <string_view>

#include "data/nax.h"
#include "platform/ui/engines/form.h"

namespace novelties {

// The novelty policy of the form: the switch AXE:MNJ_POLITICA and the library AXE:POLITICA (read
// only when the switch is on).
struct PolicySettings {
  long long on = 0;
  std::string name;
};
PolicySettings read_policy_settings();

// The file of a library as the suite names it: GLO:PATHDLL, the name, and ".Dll" (policy) or
// ".DLL" (instalment calculator), all without trailing blanks.
std::string policy_library_path(std::string_view name);
std::string calculator_library_path(std::string_view name);

// Submits the novelty in the NAX buffer to the policy library (message file, GLO:STRING99 and
// GLO:NUMERO); false when the library refused it. A library that cannot be called is reported and
// the save goes on.
bool run_policy(const PolicySettings& policy);

// A loan whose amortization type computes its instalment through a calculator library: the loan's
// own amortization type and class are read for this save, the MSP block is filled from the novelty
// and the instalment comes back from it. With any other type the typed instalment stays.
void instalment_calculator();

struct SaveRequest {
  int request = 0;                   // 1 insert, 2 change
  PolicySettings policy;
  const data::NAX* stored = nullptr;  // a change: the row as it was read when the form opened
};
// Steps of the save up to the store; returns the control that holds the fault ("" = store it).
std::string prepare_save(const SaveRequest& r);

// Stores the NAX buffer (insert or change). An insert whose number another save took meanwhile is
// tried again with a new number. 0 = stored; else the store's error code.
int store_novelty(int request);

// The form engine over NAX of both novelty forms, storing through store_novelty.
class NoveltyFormEngine : public ui::Form<data::NAX> {
 public:
  using ui::Form<data::NAX>::Form;

 protected:
  int store(int request) override;
};

}  // namespace novelties
