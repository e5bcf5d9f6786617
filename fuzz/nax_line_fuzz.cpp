// The interchange line reader on any line of a file (its Windows-1252 bytes, as the import decodes
// them), and on any bytes at all (no crash). A line it takes must write back, and the written line
// must read again into the same novelty (the same line once more): an import never takes a line
// that its own export could not carry, and nothing read is changed by carrying it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "authorization/interchange/nax_line.h"
#include "fuzz/check.h"
#include "platform/textfile/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  data::NAX nax;
  (void)interchange::read_nax_line(bytes, nax);
  const std::string line = textfile::from_cp1252(bytes);
  if (auto refused = interchange::read_nax_line(line, nax)) {
    if (std::getenv("FUZZ_SHOW")) std::fprintf(stderr, "refused: %s\n", refused->c_str());
    return 0;
  }
  std::string written, why;
  FUZZ_CHECK(interchange::write_nax_line(nax, written, &why), "a line read does not write back: " + why);
  FUZZ_CHECK(written.size() >= interchange::kNaxLineWidth, "the written line is short");
  data::NAX back;
  auto fault = interchange::read_nax_line(written, back);
  FUZZ_CHECK(!fault, "the written line is refused: " + fault.value_or(""));
  std::string again;
  FUZZ_CHECK(interchange::write_nax_line(back, again, &why), why);
  FUZZ_CHECK(again == written, "a novelty changes when carried through a line:\n" + written + "\n" + again);
  return 0;
}
