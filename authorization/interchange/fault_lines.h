#pragma once
// The lines of an import's message file that tell which lines of the file were not imported. A
// fault repeated on consecutive lines (ten thousand empty lines) is told once, with the range:
//
//   interchange::FaultLines faults([](const std::string& l) { novelties::add_message_line(l); });
//   faults.add(7, "la línea está vacía");    // " Línea 7 no importada: la línea está vacía"
//   faults.add(8, "la línea está vacía");    // with 7: " Líneas 7 a 8 no importadas (2): ..."
//   faults.flush();                          // before any other line of the report, and at the end
#include <functional>
#include <string>

namespace interchange {

class FaultLines {
 public:
  explicit FaultLines(std::function<void(const std::string&)> write) : write_(std::move(write)) {}
  ~FaultLines() { flush(); }
  FaultLines(const FaultLines&) = delete;
  FaultLines& operator=(const FaultLines&) = delete;

  void add(long line, const std::string& fault);
  void flush();

 private:
  std::function<void(const std::string&)> write_;
  std::string fault_;
  long first_ = 0, last_ = 0;  // the run held back; first_ 0: none
};

}  // namespace interchange
