#pragma once
// The select browses of the structure library: the codes of the dimension named in GLO:INDICE,
// shared by every company (DTS) or per company (DTX, the user's company GLO:CIAUSR), with the
// selection-browse contract of fi7.h.
#include <string>

namespace hosu0 {
extern const char* const kSharedCodesTitle;
extern const char* const kCompanyCodesTitle;
void BRWDTS();
void BRWDTX();
// The browses' filters for a dimension (and a company): values through FNSQLFMT.
std::string shared_codes_filter(const std::string& dimension);
std::string company_codes_filter(const std::string& dimension, const std::string& company);
}  // namespace hosu0
