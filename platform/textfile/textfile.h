#pragma once
// Text files of lines: fixed-width interchange files and comma-separated report output.
//
// On disk the files are Windows-1252, one byte a character, and every line ends with CR LF.
// Inside the program texts are UTF-8 and widths count characters, so a field of width n is
// n characters in memory and exactly n bytes on disk.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace textfile {

// ---------------------------------------------------------------------------------------------
// Windows-1252

// UTF-8 -> Windows-1252. Every character becomes exactly one byte: a character without a
// Windows-1252 byte, and each malformed UTF-8 sequence, becomes `replacement`. Stray continuation
// bytes are dropped, as core::char_count does not count them either; this keeps the byte count
// equal to the character count.
std::string to_cp1252(std::string_view utf8, char replacement = '?');

// Windows-1252 -> UTF-8. Total: the bytes left undefined by the code page (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the C1 control characters of the same number, so any byte string survives
// the round trip through to_cp1252.
std::string from_cp1252(std::string_view bytes);

// ---------------------------------------------------------------------------------------------
// Line files

// Error codes kept by LineFile. Callers show these numbers to the user, so they stay fixed.
enum ErrorCode : int {
  kOk = 0,
  kNotFound = 2,      // the file, or a folder on its path, does not exist
  kAccessDenied = 5,  // no permission, read-only file system, or the path is a folder
  kNotOpen = 6,       // read or write on a file that is not open, or in the wrong mode
  kSystemBase = 1000  // any other failure: kSystemBase + errno
};

class LineFile {
 public:
  enum class Mode {
    Read,    // existing file, read from the start
    Create,  // new file, or an existing one emptied
    Append   // lines added at the end; the file is created when missing
  };

  LineFile() = default;
  ~LineFile();
  LineFile(LineFile&& other) noexcept;
  LineFile& operator=(LineFile&& other) noexcept;
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Opens the file, closing any file open before. False on failure, with error() and
  // error_code() telling why.
  bool open(const std::string& path, Mode mode);

  // Next line, decoded to UTF-8, without its line end (CR LF or a lone LF) and without trailing
  // blanks; leading blanks are kept. False at end of file or on a read error (error_code() is
  // then not kOk).
  bool read_line(std::string& utf8_line);

  // Writes the line encoded to Windows-1252 followed by CR LF. Lines are buffered and handed to
  // the system when the buffer fills, on flush() and on close(): a full disk shows up as false
  // with an error text at the call that finds it (this one, flush() or close()).
  bool write_line(std::string_view utf8);

  // Hands every buffered line to the system. False, with an error text, when they could not be
  // written.
  bool flush();

  // Flushes and closes. False when the last data could not be written; the file is closed anyway.
  // Closing a file that is not open does nothing and returns true.
  bool close();

  bool is_open() const { return file_ != nullptr; }
  // Lines read or written since open().
  std::size_t record_count() const { return records_; }
  const std::string& error() const { return error_; }
  int error_code() const { return code_; }
  const std::string& path() const { return path_; }

 private:
  void set_system_error(int err);
  void set_error(int code, std::string text);
  void clear_error();
  bool fill();

  std::FILE* file_ = nullptr;
  Mode mode_ = Mode::Read;
  std::string path_;
  std::size_t records_ = 0;
  std::string error_;
  int code_ = kOk;
  // Read buffer: bytes [pos_, buf_.size()) are not yet consumed.
  std::string buf_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  // Encoded line being written, kept to reuse its allocation.
  std::string out_;
};

// ---------------------------------------------------------------------------------------------
// Fixed-width lines

// value cut, or blank-filled on the right, to exactly `width` characters.
std::string fixed_field(std::string_view value, std::size_t width);

// Builds a fixed-width line field by field:
//   FixedLine l; l.add(code, 4).add(name, 30); file.write_line(l.str());
class FixedLine {
 public:
  FixedLine& add(std::string_view value, std::size_t width);
  const std::string& str() const { return line_; }
  // Characters so far (the sum of the widths added).
  std::size_t width() const { return width_; }
  void clear() { line_.clear(); width_ = 0; }

 private:
  std::string line_;
  std::size_t width_ = 0;
};

// Takes fields back from a fixed-width line, in order, by width. A line read from a file has
// lost its trailing blanks, so fields past its end come back empty rather than failing.
class FixedReader {
 public:
  explicit FixedReader(std::string_view line) : line_(line) {}
  // The next `width` characters without trailing blanks.
  std::string take(std::size_t width);
  // The next `width` characters as they are (possibly shorter at the end of the line).
  std::string take_raw(std::size_t width);
  void skip(std::size_t width);
  // Characters consumed so far, including skipped ones and any past the end of the line.
  std::size_t position() const { return chars_; }

 private:
  std::string_view next(std::size_t width);

  std::string_view line_;
  std::size_t byte_ = 0;
  std::size_t chars_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Comma-separated lines

// Fields joined by `separator`. A field holding the separator, a double quote or a line break is
// enclosed in double quotes, with its quotes doubled.
std::string csv_line(const std::vector<std::string>& fields, char separator = ',');

// The fields of a line made by csv_line. An empty line gives one empty field. Malformed quoting
// is read leniently: an unterminated quote runs to the end of the line, and text after a closing
// quote is kept as part of the field.
std::vector<std::string> csv_split(std::string_view line, char separator = ',');

}  // namespace textfile
