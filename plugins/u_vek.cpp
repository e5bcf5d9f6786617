// U_VEK, the novelty policy of the demo installation. Every save of the registration form is
// submitted to it; it judges allowances (type "U") and accepts every other novelty unexamined:
//   - the allowance type (the novelty's class) must exist;
//   - the instalment may not exceed the total amount;
//   - an employee may not hold two allowances of one type whose dates overlap, unless the other
//     one was denied.
// Each refusal adds one line to the message file; any refusal answers GLO:NUMERO = 0.
#include <string>

#include "platform/core/decimal.h"
#include "plugins/kovi_plugin.h"

namespace {
const KoviHost* host = nullptr;

std::string get(const char* table, const char* field) {
  char buf[256];
  const int n = host->get(table, field, buf, sizeof buf);
  return n < 0 ? std::string() : std::string(buf);
}

std::string clip(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string literal(const std::string& v) {
  char buf[256];
  host->literal(v.c_str(), buf, sizeof buf);
  return buf;
}

core::Decimal amount(const std::string& text) {
  return core::Decimal::parse(text).value_or(core::Decimal()).round(2);
}
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void KOVI_PLUGIN_BIND(const void* h) {
  host = static_cast<const KoviHost*>(h);
}

__attribute__((visibility("default"))) void U_VEK_F() {
  if (!host || host->version < 1) return;
  char table[100];
  if (host->get_global("GLO:STRING99", table, sizeof table) < 0) return;
  const std::string t = clip(table);
  const std::string tipo = clip(get(t.c_str(), "TIPO"));
  if (tipo != "U" && tipo != "u") return;

  const std::string empleado = clip(get(t.c_str(), "EMPLEADO"));
  const std::string clase = clip(get(t.c_str(), "CLASE"));
  const std::string numero = clip(get(t.c_str(), "NUMERO"));
  const std::string who = "Empleado " + empleado + ": ";
  bool refused = false;
  auto refuse = [&](const std::string& line) {
    host->message((who + line).c_str());
    refused = true;
  };

  host->clear("AXT");
  host->put("AXT", "TIPO_AUXILIO", clase.substr(0, 10).c_str());
  if (host->fetch("AXT", "AXTLLAVE") != 0) refuse("el tipo de auxilio " + clase + " no existe");

  const core::Decimal cuota = amount(get(t.c_str(), "CUOTA"));
  const core::Decimal valor = amount(get(t.c_str(), "VALOR"));
  if (!valor.is_zero() && cuota > valor)
    refuse("la cuota " + cuota.to_string() + " supera el monto total " + valor.to_string() + " del auxilio " + clase);

  auto day = [&](const char* field) {
    return std::to_string(host->sql_date(std::stoll("0" + get(t.c_str(), field))));
  };
  const std::string f1 = day("F1"), f2 = day("F2");
  const std::string cond = "NAX.EMPLEADO = " + literal(empleado) + " AND NAX.TIPO = " + literal("U") +
                           " AND NAX.CLASE = " + literal(clase) + " AND NAX.NUMERO <> " + literal(numero) +
                           " AND NAX.ESTADO_APROB <> " + literal("2") + " AND NAX.F1 <= " + (f2 == "0" ? f1 : f2) +
                           " AND (NAX.F2 >= " + f1 + " OR NAX.F2 = 0)";
  if (host->count("NAX", cond.c_str()) > 0)
    refuse("ya tiene un auxilio " + clase + " registrado en esas fechas");

  if (refused) host->put_global("GLO:NUMERO", "0");
}

}  // extern "C"
