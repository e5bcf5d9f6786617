// Stands in for the administration program in tests: writes the arguments it received, one a
// line, to the file named by KOVI_ADMIN_OUT, then "stdin:" and what its standard input held; answers
// on its output with the first field of its parameter list (the caller).
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("KOVI_ADMIN_OUT");
  if (!out) return 2;
  std::ofstream f(out + std::string(".tmp"));
  for (int i = 1; i < argc; ++i) f << argv[i] << "\n";
  f << "stdin:\n";
  for (std::string line; std::getline(std::cin, line);) f << line << "\n";
  f.close();
  std::rename((out + std::string(".tmp")).c_str(), out);
  if (argc > 1) std::cout << "usuario " << std::string(argv[1]).substr(0, std::string(argv[1]).find(',')) << "\n";
  return 0;
}
