// qebit: the administration program of the security framework.
#include <QCoreApplication>
#include <sys/stat.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "suite/security/qebit/qebit.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The first argument carries the caller's password: once copied, blank it out of the process's
  // own argument area, which other users of the machine can read.
  if (argc > 1) std::memset(argv[1], ' ', std::strlen(argv[1]));
  // So does a password in the connection string, as the host program does with its own.
  for (int i = 2; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--db") == 0) db::conceal_password(argv[i + 1]);
  ::umask(077);  // what it creates (a new database file) is the user's alone
  QCoreApplication qapp(argc, argv);
  return qebit::run(args, std::cin, std::cout, std::cerr);
}
