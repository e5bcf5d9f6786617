// qebit: the administration program of the security framework.
#include <QCoreApplication>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "suite/security/qebit/qebit.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The first argument carries the caller's password: once copied, blank it out of the process's
  // own argument area, which other users of the machine can read.
  if (argc > 1) std::memset(argv[1], ' ', std::strlen(argv[1]));
  QCoreApplication qapp(argc, argv);
  return qebit::run(args, std::cin, std::cout, std::cerr);
}
