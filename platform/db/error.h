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

// Whether the database refused a call only because another connection held what it needed (a
// write lock kept past the busy timeout, a snapshot another connection moved past, a lock or a
// serialization the server gave up on): the same call may succeed when tried again.
bool is_busy(const ErrorState& e);

}  // namespace db
