#pragma once
// The novelty classes (table CLX): the catalog browse RENU:BRWCLX with its update form
// RENU:FRMCLX, and the select browse RENU:BRWCLXV of the vacation classes.
//
// For six types the class is also a code of a payroll master table, which the form checks (a typed
// code) and offers (its lookup button); the other types take any text as their class.
//
//   runtime::GlobalRequest() = runtime::kSelectRecord;   // as a lookup of a novelty form
//   renu::BRWCLX();
//   if (runtime::GlobalResponse() == runtime::kRequestCompleted) ... db::buf<data::CLX>() ...
#include <string>
#include <string_view>
#include <vector>

namespace renu {
// Catalog browse "Clases de Novedades de Nómina": from the tree (request 0) it browses and
// updates the classes; called with GlobalRequest 4 it is the lookup of the class and leaves the
// chosen row in the thread's CLX buffer.
void BRWCLX();
// Update form "Registro de Clases de Novedades de Nómina", run by BRWCLX on its thread with the
// request of GlobalRequest; leaves 1 completed or 2 cancelled in GlobalResponse.
void FRMCLX();
// Select browse of the classes of type "V" (vacations), same contract as BRWCLX as a lookup.
void BRWCLXV();
}  // namespace renu

namespace novelties {

extern const char* const kClassBrowseTitle;  // BRWCLX and BRWCLXV
extern const char* const kClassFormTitle;    // FRMCLX

// The name of a type letter as the browses show it (the exact upper-case letter); blank for any
// other letter.
std::string class_type_name(std::string_view letter);

// The entries of the form's type drop list, in order; each stores its first character.
const std::vector<std::string>& class_type_entries();

}  // namespace novelties
