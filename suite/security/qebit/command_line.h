#pragma once
// The parameter list that the tree hands to the administration program as its first argument:
// user, password, step flag, group and company joined with commas and no blanks.
#include <string>
#include <string_view>

namespace qebit {

struct Parameters {
  std::string user, password, step, group, company;
};

// Splits the list. User codes, step flags, groups and companies hold no comma, so the first part
// is the user, the last three are step, group and company, and whatever lies between them is the
// password, commas included. A blank password means that the caller's password comes on the first
// line of the program's standard input (how the module's menu passes it, so that it never shows in
// the process list). Fails (with error set, never naming the password) when fewer than five parts
// are given or the user is blank.
bool parse_parameters(std::string_view text, Parameters& out, std::string& error);

}  // namespace qebit
