#include "platform/db/error.h"

namespace db {

const char* error_text(int code) {
  switch (code) {
    case kNoError: return "";
    case kNoRecords: return "Record Not Available";
    case kNotFound: return "Record Not Found";
    case kDuplicateKey: return "Creates Duplicate Key";
    case kFileSystem: return "File System Error";
    case kStatementTooLong: return "Statement Too Long";
    default: return "Unknown Error";
  }
}

bool is_busy(const ErrorState& e) {
  if (e.code != kFileSystem) return false;
  // SQLite's busy and locked codes, plain and extended; PostgreSQL's lock_not_available,
  // serialization_failure and deadlock_detected.
  for (const char* c : {"5", "6", "261", "262", "517", "773", "55P03", "40001", "40P01"})
    if (e.file_error_code == c) return true;
  return false;
}

void ErrorState::set(int c, std::string driver_message, std::string driver_code) {
  code = c;
  text = error_text(c);
  file_error = std::move(driver_message);
  file_error_code = std::move(driver_code);
}

}  // namespace db
