#pragma once
// The select browse of the contracts library: contract types (CTB), with the selection-browse
// contract of fi7.h.
namespace murv {
extern const char* const kContractTypesTitle;
void BRWCTB();
}  // namespace murv
