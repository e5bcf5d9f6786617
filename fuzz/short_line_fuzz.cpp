// The short import line reader on any line of a file (its Windows-1252 bytes, as the import decodes
// them), and on any bytes at all (no crash). The novelty of a line it takes is a pending novelty of
// the line's type that the interchange line can carry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "authorization/interchange/nax_line.h"
#include "authorization/interchange/short_line.h"
#include "fuzz/check.h"
#include "platform/textfile/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  interchange::ShortLine s;
  if (!interchange::read_short_line(bytes, s)) (void)interchange::short_line_type(s);
  const std::string line = textfile::from_cp1252(bytes);
  if (interchange::read_short_line(line, s)) return 0;
  char type = interchange::short_line_type(s);
  FUZZ_CHECK(type == 'I' || type == 'A' || type == 'H' || type == ' ', std::string("type letter ") + type);
  if (type == ' ') return 0;
  data::NAX nax;
  if (auto refused = interchange::short_line_novelty(s, nax)) {
    if (std::getenv("FUZZ_SHOW")) std::fprintf(stderr, "refused: %s\n", refused->c_str());
    return 0;
  }
  std::string written, why;
  FUZZ_CHECK(interchange::write_nax_line(nax, written, &why), "an imported novelty does not fit a line: " + why);
  return 0;
}
