#pragma once
// The select browses of the labour-relations library: union relations (RSI) and trades (OFI),
// with the selection-browse contract of fi7.h.
namespace tirba {
extern const char* const kUnionRelationsTitle;
extern const char* const kTradesTitle;
void BRWRSI();
void BRWOFI();
}  // namespace tirba
