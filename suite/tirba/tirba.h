#pragma once
// The select browses of the labour-relations library: union relations (RSI), trades (OFI) and
// labour relations (REL), with the selection-browse contract of fi7.h.
namespace tirba {
extern const char* const kUnionRelationsTitle;
extern const char* const kTradesTitle;
extern const char* const kLabourRelationsTitle;
void BRWRSI();
void BRWOFI();
void BRWREL();
}  // namespace tirba
