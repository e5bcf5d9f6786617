#pragma once
// The security framework of the suite: login against stored password hashes, access checks per
// procedure, per-control and per-field rights, and the audit log; plus the administration calls
// that the administration program, the host's demo data and the tests use. Every call works on the
// calling thread's database session (db::session()).
//
// How an access check decides (O_VERIFI):
//   - a blank user or procedure name, an unknown user or an inactive user: refused;
//   - a member of an administrator group: allowed, with insert, change and delete (not view-only);
//   - otherwise the user's own row for the procedure, when there is one, decides alone (it overrides
//     whatever the user's group holds, for better or worse); else the group's row decides; a
//     procedure with no row for the user nor for the group is refused.
//   Allowed means the row's run flag is set; the four rights bytes are then the row's flags, and all
//   0 on a refusal. Rights names and application codes are compared without regard to letter case.
//
// Passwords are kept only as libsodium crypto_pwhash_str strings; no call writes a password to a
// table, a message or a log.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace pux28 {

// Start and stop with the other sibling libraries (the host's two managers are not used).
// INIT initialises libsodium; every call below also does so on first use.
void INIT(void* error_manager, void* settings_manager);
void KILL();
bool initialized();

// ----- Login and users ------------------------------------------------------------------------

// Checks the password against the stored hash. On success fills pux.USUARIO, pux.GRUPO and
// pux.COMPANIA from the user's row. On failure leaves error set to a message that tells an unknown
// user from a wrong password in no way.
bool login(std::string_view user, std::string_view password, std::string& error);

// True when at least one user is stored (the host creates the first one when there is none).
bool any_user();

// The one rule for every password that is set (first administrator, the administration program's
// add-user and set-password): from 8 to 64 characters, 64 being what the login window takes, and
// nothing the login window could not give back exactly as typed: no blank at the end (the entry
// drops it) and no control character (a line end cannot be typed). Passwords are compared exactly
// as typed, so a password that can be set can always log in. error (when given) receives the
// reason, which never holds the password.
inline constexpr std::size_t kMinPassword = 8;
inline constexpr std::size_t kMaxPassword = 64;
bool password_acceptable(std::string_view password, std::string* error = nullptr);

// Creates a user (active) with a hash of the password. Fails for a blank code, for a password that
// breaks the rule above and for a code already taken. error (when given) receives the reason.
bool create_user(std::string_view code, std::string_view name, std::string_view password,
                 std::string_view group, std::string_view company, std::string* error = nullptr);
// Sets the password of a user; the same rule applies.
bool set_password(std::string_view code, std::string_view password, std::string* error = nullptr);
bool set_active(std::string_view code, bool active, std::string* error = nullptr);

// Creates or updates a group.
bool create_group(std::string_view code, std::string_view name, bool administrator, std::string* error = nullptr);

// Whether the user exists, is active and belongs to an administrator group.
bool is_administrator(std::string_view user);

struct UserInfo {
  std::string code, name, group, company;
  bool active = false;
};
struct GroupInfo {
  std::string code, name;
  bool administrator = false;
};
std::vector<UserInfo> list_users();
std::vector<GroupInfo> list_groups();

// Hash cost: Standard (libsodium's interactive limits) unless a test asks for the minimal cost to
// keep its users quick to create. Verification reads the cost from each stored hash.
enum class HashCost { Standard, Minimal };
void set_hash_cost(HashCost cost);

// ----- Rights administration ------------------------------------------------------------------

enum class Subject { User, Group };

struct Rights {
  bool run = false, add = false, change = false, remove = false, view_only = false;
};

// Stores (or replaces) the rights of a user or a group for a procedure of an application.
bool grant(Subject kind, std::string_view code, std::string_view application, std::string_view rights_name,
           Rights rights, std::string* error = nullptr);
// Removes them; false when there was no such row.
bool revoke(Subject kind, std::string_view code, std::string_view application, std::string_view rights_name);

struct RightsRow {
  Subject kind = Subject::User;
  std::string code, application, rights_name;
  Rights rights;
};
// Rights rows of one user or group (blank code: every row), ordered by application, kind, code, name.
std::vector<RightsRow> list_rights(std::string_view code = {});

// Per-control rights. The switch tells LEERSPR whether the procedure's control rights are in force;
// set_control_right turns it on.
bool set_control_rights_switch(std::string_view application, std::string_view rights_name, bool on);
struct ControlRight {
  bool hide = false, disable = false, disable_on_change = false;
};
bool set_control_right(std::string_view application, std::string_view rights_name, std::string_view control,
                       std::string_view group, ControlRight right);

// Field rights and audit settings of a table.
struct TableSettings {
  std::string audit_id;  // 18 characters at most; blank: no audit log
  bool field_rights = false;
  bool by_group = false;  // field rights are kept per group (else under a blank group)
  bool closed = false;
};
bool set_table_settings(std::string_view table, const TableSettings& settings);
struct FieldRight {
  std::string prompt;  // 20 characters at most; blank keeps the designed prompt
  bool disable = false, not_required = false, required = false, hide = false, disable_on_change = false;
};
bool set_field_right(std::string_view table, std::string_view control, std::string_view group,
                     const FieldRight& right);

// What is stored, for the administration program's lists (ordered by their keys; names in their
// upper-case key form). A blank filter lists every row.
struct ControlSwitchRow {
  std::string application, rights_name;
  bool on = false;
};
std::vector<ControlSwitchRow> list_control_switches(std::string_view rights_name = {});
struct ControlRightRow {
  std::string application, rights_name, control, group;
  ControlRight right;
};
std::vector<ControlRightRow> list_control_rights(std::string_view rights_name = {});
struct TableSettingsRow {
  std::string table;
  TableSettings settings;
};
std::vector<TableSettingsRow> list_table_settings();
struct FieldRightRow {
  std::string table, control, group;
  FieldRight right;
};
std::vector<FieldRightRow> list_field_rights(std::string_view table = {});

}  // namespace pux28

// ----- The operations the module calls ----------------------------------------------------------

// Access check: 0 = refused. Sets pux.A_ADI, pux.A_MOD, pux.A_BOR and pux.A_VERONLY (see above).
core::Byte O_VERIFI(std::string_view user, std::string_view application, std::string_view procedure);

// "1" when the procedure's per-control rights are in force, else "0".
std::string LEERSPR(std::string_view application, std::string_view rights_name);

// Two characters for a control: "1 " hide, "1D" disable, "2S" disable when changing a record,
// "  " nothing. The group's own row wins over a row stored for a blank group.
std::string LEERSCC(std::string_view application, std::string_view rights_name, std::string_view control,
                    std::string_view group);

// 21 characters for a table: 1-18 the audit identifier, 19 "1" field rights on, 20 "1" field rights
// per group ("0" under a blank group), 21 "1" table closed. An unknown table gives 18 blanks and "000".
std::string LEERSFL(std::string_view table);

// 25 characters for a field: 1-20 the prompt (blank: keep the designed one), then "1"/"0" for
// disable, not required, required, hide, disable when changing. The group's own row wins over a
// row stored for a blank group; no row gives 20 blanks and "00000".
std::string LEERSFC(std::string_view table, std::string_view control, std::string_view group);

// Writes one audit row. The image is cut after 1500 bytes; bytes that are no UTF-8 are read as
// Windows-1252 and NUL bytes become blanks, so that every back end stores the text as given.
void MAKELOG(std::string_view audit_id, std::string_view table, std::string_view image, core::Byte action,
             std::string_view user, std::int32_t date, std::int32_t time);
namespace pux28 {
// MAKELOG, telling whether the row was written (false: the session's error status tells why).
// Inside a transaction a failed attempt is undone alone (a savepoint), so the transaction can
// still commit the rest or be rolled back whole by its owner.
bool make_log(std::string_view audit_id, std::string_view table, std::string_view image, core::Byte action,
              std::string_view user, std::int32_t date, std::int32_t time);
}  // namespace pux28
