// Test helper: writes every argument after the first, one a line, to the file named by the first
// argument (through a temporary file renamed at the end, so a reader never sees half of it).
// Started as "--stdin FILE ...", it then also writes "stdin:" and what its standard input held,
// line by line.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  bool with_stdin = argc > 1 && std::strcmp(argv[1], "--stdin") == 0;
  if (with_stdin) {
    ++argv;
    --argc;
  }
  if (argc < 2) return 2;
  const std::string target = argv[1];
  const std::string tmp = target + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return 1;
  std::fprintf(f, "%d\n", argc - 2);
  for (int i = 2; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  if (with_stdin) {
    std::fprintf(f, "stdin:\n");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) std::fwrite(buf, 1, n, f);
  }
  std::fclose(f);
  return std::rename(tmp.c_str(), target.c_str()) == 0 ? 0 : 1;
}
