// CUOTAFIJA, the instalment calculator of the fixed-instalment amortization types: the loan is paid
// in PLAZO equal instalments, one every AMORTIZACION days, at TASA per cent a month (a month of 30
// days on the commercial calendar "C"; 365/12 days on the Julian calendar "J"):
//   i = TASA / 100 * AMORTIZACION / days of a month
//   CUOTA = VALOR * i / (1 - (1 + i)^-PLAZO)        (VALOR / PLAZO without interest)
// rounded to cents, half up. Exact decimals throughout. The parameter block is the MSP buffer; a
// block without value or term leaves CUOTA as it came.
#include <string>

#include "platform/core/decimal.h"
#include "plugins/kovi_plugin.h"

namespace {
const KoviHost* host = nullptr;

std::string get(const char* field) {
  char buf[64];
  return host->get("MSP", field, buf, sizeof buf) < 0 ? std::string() : std::string(buf);
}
core::Decimal number(const char* field) { return core::Decimal::parse(get(field)).value_or(core::Decimal()); }

constexpr int kScale = 15;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void KOVI_PLUGIN_BIND(const void* h) {
  host = static_cast<const KoviHost*>(h);
}

__attribute__((visibility("default"))) void CUOTAFIJA_F() {
  if (!host || host->version < 1) return;
  const core::Decimal valor = number("VALOR");
  const long long plazo = number("PLAZO").to_integer();
  long long dias = number("AMORTIZACION").to_integer();
  const core::Decimal tasa = number("TASA");
  if (valor.negative() || valor.is_zero() || plazo <= 0 || plazo > 1200) return;
  if (dias <= 0) dias = 30;
  const bool julian = get("CALENDAR") == "J" || get("CALENDAR") == "j";
  // Days of a month: 30, or 365 / 12 written as the fraction itself.
  const core::Decimal rate = julian ? (tasa * core::Decimal(dias) * core::Decimal(12)).div(core::Decimal(36500), kScale)
                                    : (tasa * core::Decimal(dias)).div(core::Decimal(3000), kScale);
  core::Decimal cuota;
  if (rate.is_zero() || rate.negative()) {
    cuota = valor.div(core::Decimal(static_cast<long long>(plazo)), 2);
  } else {
    core::Decimal growth(1);  // (1 + i)^n
    const core::Decimal step = core::Decimal(1) + rate;
    for (long long k = 0; k < plazo; ++k) growth = (growth * step).round(kScale);
    cuota = (valor * rate * growth).div(growth - core::Decimal(1), 2);
  }
  host->put("MSP", "CUOTA", cuota.to_string().c_str());
}

}  // extern "C"
