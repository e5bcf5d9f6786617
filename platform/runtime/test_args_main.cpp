// Test helper: writes every argument after the first, one a line, to the file named by the first
// argument (through a temporary file renamed at the end, so a reader never sees half of it).
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string target = argv[1];
  const std::string tmp = target + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return 1;
  std::fprintf(f, "%d\n", argc - 2);
  for (int i = 2; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return std::rename(tmp.c_str(), target.c_str()) == 0 ? 0 : 1;
}
