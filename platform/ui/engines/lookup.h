#pragma once
// Lookups: calling a select browse on the same thread, validating a typed code against its table,
// and the lookup button of an entry. A form declared with the declaration layer attaches them to
// its fields (declare.h); the generic select browse over one table is in select.h.
//
// Calling a lookup (a window's Run(number, request)):
//   int r = ui::run_lookup(&f, [] { renu::BRWGRE(); });   // request 4, or 6 without rights;
//                                                         // 2 at once from a window in view mode
// Validating an entry (in the form's accepted step):
//   ui::Lookup<data::GRE> group;
//   group.control = "?ENF:GRUPO_ENF";
//   group.key = "GRELLAVE";
//   group.prime = [](data::GRE& g, const std::string& v) { g.GRUPO_ENF = v; };
//   group.code = [](const data::GRE& g) { return g.GRUPO_ENF.str(); };
//   group.browse = [] { renu::BRWGRE(); };
//   ...  case Accepted on "?ENF:GRUPO_ENF": if (ui::validate_lookup(w, &f, group) == ui::LookupOutcome::Refused) ...
// A form binds the entry to its record: Form::lookup helpers below keep the record and the
// controls in step.
#include <functional>
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "platform/ui/engines/form.h"
#include "platform/runtime/thread.h"
#include "platform/ui/frame.h"
#include "platform/ui/window.h"

namespace ui {

// Runs a lookup procedure on this thread with the request (the view request when the window's
// rights byte is 0); a window opened for viewing answers 2 without calling it. Returns the
// response the procedure left.
int run_lookup(Frame* f, const std::function<void()>& procedure, int request = runtime::kSelectRecord);

enum class LookupOutcome {
  Accepted,  // blank and not required, or found in the table
  Picked,    // not found; the user chose a row in the lookup browse
  Refused,   // not found and nothing chosen: the focus is back on the entry
};

template <class T>
struct Lookup {
  std::string control;  // the entry (or the entry of a global)
  std::string key;      // key of T read by the code
  std::function<void(T&, const std::string&)> prime;  // the entry's value into T's key fields
  std::function<std::string(const T&)> code;           // T's code back into the entry's form
  std::function<void()> browse;                        // the select browse of T
  // Further fields copied from T's row (a description): `picked` is false for a typed code found
  // in the table, true for a row chosen in the browse.
  std::function<void(const T&, bool picked)> copy;
  // The entry counts as required although its control is not marked so.
  bool required = false;
};

// Validation of a typed code (the entry's accepted event).
template <class T>
LookupOutcome validate_lookup(Window& w, Frame* f, const Lookup<T>& l) {
  Control& c = w[l.control];
  const std::string value = c.value();
  if (core::clip(value).empty() && !c.required() && !l.required) return LookupOutcome::Accepted;
  auto& fm = db::access<T>();
  fm.clear();
  l.prime(fm.buffer(), value);
  if (fm.fetch(l.key) == 0) {
    if (l.copy) l.copy(fm.buffer(), false);
    return LookupOutcome::Accepted;
  }
  if (run_lookup(f, l.browse) == runtime::kRequestCompleted) {
    c.set_value(l.code(fm.buffer()));
    if (l.copy) l.copy(fm.buffer(), true);
    return LookupOutcome::Picked;
  }
  w.select(l.control);
  return LookupOutcome::Refused;
}

// The lookup button of the entry: true when a row was chosen (its code is then in the entry).
template <class T>
bool lookup_button(Window& w, Frame* f, const Lookup<T>& l) {
  Control& c = w[l.control];
  auto& fm = db::access<T>();
  fm.clear();
  l.prime(fm.buffer(), c.value());
  if (run_lookup(f, l.browse) != runtime::kRequestCompleted) return false;
  c.set_value(l.code(fm.buffer()));
  if (l.copy) l.copy(fm.buffer(), true);
  return true;
}

// The same for an entry bound to a form's record: the record takes the entry's value before the
// copy, and the controls show the record afterwards (the window is reset).
template <class T>
LookupOutcome validate_lookup(FormBase& form, Window& w, Frame* f, const Lookup<T>& l) {
  form.update_record();
  Lookup<T> bound = l;
  bound.copy = [&](const T& row, bool picked) {
    form.update_record();
    if (l.copy) l.copy(row, picked);
  };
  const LookupOutcome r = validate_lookup(w, f, bound);
  if (r != LookupOutcome::Refused) form.update_controls();
  return r;
}

template <class T>
bool lookup_button(FormBase& form, Window& w, Frame* f, const Lookup<T>& l) {
  form.update_record();
  Lookup<T> bound = l;
  bound.copy = [&](const T& row, bool picked) {
    form.update_record();
    if (l.copy) l.copy(row, picked);
  };
  const bool chosen = lookup_button(w, f, bound);
  form.update_controls();
  return chosen;
}

}  // namespace ui
