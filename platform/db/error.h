#pragma once
// The runtime's error status of one thread after each file or statement call: ERROR(),
// ERRORCODE(), FILEERROR() and FILEERRORCODE().
#include <string>

namespace db {

enum ErrorCode {
  kNoError = 0,
  kNoRecords = 33,       // "Record Not Available"
  kNotFound = 35,        // "Record Not Found"
  kDuplicateKey = 40,    // "Creates Duplicate Key"
  kFileSystem = 90,      // "File System Error": the driver refused the call
  kStatementTooLong = 91 // the statement text passed its capacity and was not sent
};

struct ErrorState {
  std::string text;        // ERROR()
  int code = 0;            // ERRORCODE()
  std::string file_error;  // FILEERROR(): the driver's message
  std::string file_error_code;
  void clear() { *this = ErrorState{}; }
  bool failed() const { return code != 0 || !text.empty(); }
  void set(int c, std::string driver_message = {}, std::string driver_code = {});
};

// The runtime's text for an error code.
const char* error_text(int code);

}  // namespace db
