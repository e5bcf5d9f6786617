/*
 * Holds back one fault at a time and widens its line range while the same text arrives for the
 * next line; a different fault, a gap or a flush writes it out.
 */
#include "authorization/interchange/fault_lines.h"

namespace interchange {

void FaultLines::add(long line, const std::string& fault) {
  if (first_ != 0 && line == last_ + 1 && fault == fault_) {
    last_ = line;
    return;
  }
  flush();
  first_ = last_ = line;
  fault_ = fault;
}

void FaultLines::flush() {
  if (first_ == 0) return;
  if (first_ == last_)
    write_(" Línea " + std::to_string(first_) + " no importada: " + fault_);
  else
    write_(" Líneas " + std::to_string(first_) + " a " + std::to_string(last_) + " no importadas (" +
           std::to_string(last_ - first_ + 1) + "): " + fault_);
  first_ = last_ = 0;
}

}  // namespace interchange
