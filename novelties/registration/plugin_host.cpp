/*
 * Gives plug-in libraries a table of C functions through which they read and write the program's
 * records, globals and message file. A table call looks its name up in a fixed map, whose entries
 * work on the calling thread's own buffers. Text goes back through copy_out into memory the
 * library supplies. Unknown names and null arguments that cannot be used answer -1, so no
 * exception is needed to report them.
 */
#include "novelties/registration/plugin_host.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/loans.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "platform/db/command.h"
#include "novelties/message_file.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "platform/ui/engines/browse.h"
#include "platform/runtime/services.h"
#include "suite/sqlsupport/davu.h"
#include "plugins/kovi_plugin.h"

namespace novelties {
namespace {

// The same four operations for each record type, with the type erased so that a table can be
// picked by its name at run time.
struct TableOps {
  std::function<std::optional<std::string>(const std::string&)> get;
  std::function<bool(const std::string&, const std::string&)> put;
  std::function<void()> clear;
  std::function<int(const std::string&)> fetch;
};

template <class R>
TableOps ops() {
  return {[](const std::string& f) { return ui::field_value(db::buf<R>(), f); },
          [](const std::string& f, const std::string& v) { return ui::set_field_value(db::buf<R>(), f, v); },
          [] { db::access<R>().clear(); },
          [](const std::string& key) { return R::def().key(key) ? db::access<R>().fetch(key) : -1; }};
}

const std::map<std::string, TableOps>& tables() {
  // Built once, on first use, and shared by all threads. The entries hold no record: each resolves
  // its buffer when it is called.
  static const std::map<std::string, TableOps> t{
      {"NAX", ops<data::NAX>()}, {"AXT", ops<data::AXT>()}, {"MSP", ops<data::MSP>()},
      {"EMP", ops<data::EMP>()}, {"CMP", ops<data::CMP>()}, {"MAM", ops<data::MAM>()},
      {"CLX", ops<data::CLX>()}, {"TNM", ops<data::TNM>()}, {"FPF", ops<data::FPF>()},
      {"NOM", ops<data::NOM>()}};
  return t;
}

const TableOps* table(const char* name) {
  // Without a database session on this thread no table is offered, so the table functions answer
  // -1. The lookup is case-sensitive: "NAX" is found, "nax" is not.
  if (!name || !db::Session::current()) return nullptr;
  auto it = tables().find(name);
  return it == tables().end() ? nullptr : &it->second;
}

// Returns the full length even when the text was cut, so a caller can tell: nine characters into a
// buffer of 5 copy four and a terminator and return 9. A null buffer or a size of 0 only asks for
// the length.
int copy_out(const std::string& v, char* out, int size) {
  if (out && size > 0) {
    const std::size_t n = std::min<std::size_t>(v.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(out, v.data(), n);
    out[n] = '\0';
  }
  return static_cast<int>(v.size());
}

int host_get(const char* t, const char* field, char* out, int size) {
  const TableOps* o = table(t);
  if (!o || !field) return -1;
  auto v = o->get(field);
  return v ? copy_out(*v, out, size) : -1;
}

int host_put(const char* t, const char* field, const char* value) {
  const TableOps* o = table(t);
  if (!o || !field) return -1;
  // A null value is stored as empty text; -1 here means that the field was not accepted.
  return o->put(field, value ? value : "") ? 0 : -1;
}

int host_clear(const char* t) {
  const TableOps* o = table(t);
  if (!o) return -1;
  o->clear();
  return 0;
}

int host_fetch(const char* t, const char* key) {
  const TableOps* o = table(t);
  if (!o || !key) return -1;
  return o->fetch(key);
}

long long host_count(const char* t, const char* condition) {
  if (!table(t)) return -1;  // only the tables above, by their own names
  std::string sql = std::string("SELECT COUNT(*) FROM ") + t;
  if (condition && *condition) sql += std::string(" WHERE ") + condition;
  // Each distinct count is prepared once on the thread's connection and reused.
  const db::Result<long long> n = db::integer("plugin:count:" + sql, sql);
  // A failed count gives -1, which keeps it apart from a count of zero rows.
  return n ? n.value() : -1;
}

int host_literal(const char* value, char* out, int size) { return copy_out(FNSQLFMT(value ? value : ""), out, size); }

long long host_sql_date(long long day) {
  // 0 stands for no date and stays 0; 1 April 2026 becomes 20260401.
  return day == 0 ? 0 : core::to_yyyymmdd(static_cast<std::int32_t>(day));
}

int host_get_global(const char* name, char* out, int size) {
  if (!name) return -1;
  const std::string n = name;
  if (n == "GLO:NUMERO") return copy_out(std::to_string(glo.NUMERO), out, size);
  if (n == "GLO:STRING99") return copy_out(glo.STRING99.str(), out, size);
  if (n == "GLO:PATHDLL") return copy_out(glo.PATHDLL.str(), out, size);
  return -1;
}

int host_put_global(const char* name, const char* value) {
  if (!name) return -1;
  const std::string n = name, v = value ? value : "";
  if (n == "GLO:NUMERO") {
    glo.NUMERO = static_cast<std::int32_t>(ui::integer_from_text(v));
    return 0;
  }
  if (n == "GLO:STRING99") {
    glo.STRING99 = v;
    return 0;
  }
  return -1;  // the folder of the libraries is the host's to set
}

int host_message(const char* line) { return add_message_line(line ? line : "") ? 0 : -1; }

// The entries are matched by position, so their order must follow the fields of KoviHost. The
// object is static: the pointer handed out stays valid while the program runs.
const KoviHost kHost{KOVI_HOST_VERSION, host_get,        host_put,        host_clear,  host_fetch,
                     host_count,        host_literal,    host_sql_date,   host_get_global, host_put_global, host_message};

}  // namespace

const void* plugin_host() { return &kHost; }

void install_plugin_host() { runtime::set_plugin_host(&kHost); }

}  // namespace novelties
