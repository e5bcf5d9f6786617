#pragma once
// The writes of the road on one stored novelty, each written once. Each changes only the fields it
// names, and only while the row as stored now still allows it, so that two windows or two
// processes working on one novelty cannot both win. A refused write is the driver's reason (also
// in the thread's error status).
//
//   db::Result<bool> s = data::stamp_generation(nax, number, core::today());
//   if (!s) ...;                 // refused
//   else if (!s.value()) ...;    // another generation or decision came first
#include <string>

#include "data/nax.h"
#include "platform/db/result.h"

namespace data {

// The generation stamp: the control number and the generation date, only while the novelty is
// still approved (a state and an approval date) and unstamped. True when stamped.
db::Result<bool> stamp_generation(const NAX& n, const std::string& number, core::Date day);

// The stamp taken off, only while the novelty still carries the number it was read with. True
// when taken off.
db::Result<bool> unstamp_generation(const NAX& n);

// The approval ('1' and its date), only while the novelty is still undecided. True when approved.
db::Result<bool> approve_if_undecided(const NAX& n, core::Date day);

// The decision fields alone (ESTADO_APROB and F_APROBACION as the record holds them): what another
// window changed in the row meanwhile stays.
db::Result<> write_decision(const NAX& n);

}  // namespace data
