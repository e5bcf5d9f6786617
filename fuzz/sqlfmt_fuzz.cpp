// SQL literal formatting on any value: embedded in a statement, and passed on to the driver as the
// Qt string it becomes, the formatted value is exactly one string literal whose content is the
// value (trailing blanks removed); the statement around it keeps every one of its tokens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "fuzz/check.h"
#include "suite/sqlsupport/davu.h"

namespace {

struct Token {
  char kind;  // 'w' word or number, 's' string literal, 'i' quoted name, 'p' punctuation, '!' fault
  std::string text;  // a literal's content with its doubled quotes undone
};

// The tokens of a statement as both back ends read it (standard strings: a backslash is text).
// Comments and separators are tokens too, so that a value cannot hide in one.
std::vector<Token> tokens(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  auto word = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
  };
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (c == '\'' || c == '"') {
      Token t{c == '\'' ? 's' : 'i', {}};
      ++i;
      for (;;) {
        if (i >= s.size()) return out.push_back({'!', "unclosed"}), out;
        if (s[i] == c) {
          if (i + 1 < s.size() && s[i + 1] == c) {
            t.text += c;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (s[i] == '\0') return out.push_back({'!', "NUL"}), out;
        t.text += s[i++];
      }
      out.push_back(t);
    } else if (word(c)) {
      std::size_t b = i;
      while (i < s.size() && word(s[i])) ++i;
      out.push_back({'w', std::string(s.substr(b, i - b))});
    } else {
      out.push_back({'p', std::string(1, c)});
      ++i;
    }
  }
  return out;
}

std::string clipped(std::string_view v) {
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  std::string out;
  for (char c : v)
    if (c != '\0') out += c;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string value(reinterpret_cast<const char*>(data), size);
  const std::string statement =
      "SELECT NAX.NUMERO FROM NAX WHERE NAX.EMPLEADO = " + FNSQLFMT(value) + " AND NAX.TIPO = 'P' ORDER BY 1";
  // What the driver is given: the statement through QString, as the record layer passes it on.
  const QString q = QString::fromStdString(statement);
  FUZZ_CHECK(!q.contains(QChar(0)), "a NUL reaches the statement");
  const std::string sent = q.toStdString();
  std::vector<Token> t = tokens(sent);
  const char* shape[] = {"SELECT", "NAX.NUMERO", "FROM", "NAX", "WHERE", "NAX.EMPLEADO", "=", nullptr,
                         "AND",    "NAX.TIPO",   "=",    nullptr, "ORDER", "BY", "1"};
  constexpr std::size_t n = sizeof(shape) / sizeof(shape[0]);
  FUZZ_CHECK(t.size() == n, "the statement has " + std::to_string(t.size()) + " tokens: " + sent);
  for (std::size_t k = 0; k < n; ++k) {
    if (shape[k])
      FUZZ_CHECK(t[k].kind != 's' && t[k].text == shape[k], "token " + std::to_string(k) + " of " + sent);
    else
      FUZZ_CHECK(t[k].kind == 's', "token " + std::to_string(k) + " is no literal: " + sent);
  }
  FUZZ_CHECK(t[11].text == "P", sent);
  // The literal holds the value as the driver has it.
  const std::string expected = QString::fromStdString(clipped(value)).toStdString();
  FUZZ_CHECK(t[7].text == expected, "the literal is not the value: " + sent);
  return 0;
}
