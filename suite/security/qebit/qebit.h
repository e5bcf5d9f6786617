#pragma once
// The administration program: users, groups and procedure rights of the security framework, from
// the command line, for a logged-in administrator.
//
//   qebit "user,password,step,group,company" --db DATABASE [--app APPLICATION] COMMAND [ARGS]
//
// The caller's password is checked against the stored hash; the caller must belong to an
// administrator group. With the password field of the parameter list blank ("user,,step,group,
// company"), the caller's password is the first line of standard input. New passwords are read
// from the next line of standard input, never from the command line.
#include <iosfwd>
#include <string>
#include <vector>

namespace qebit {

// Application under which rights are granted when --app is not given.
inline constexpr const char* kDefaultApplication = "KOVI";

// Exit codes of run().
enum Exit { kOk = 0, kFailed = 1, kUsage = 2, kRefused = 3 };

// How to run the program and its commands: what "--help" prints.
const char* usage_text();

// Runs one invocation; args are the program's arguments without the program name. Opens its own
// database session (current on the calling thread while it runs).
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qebit
