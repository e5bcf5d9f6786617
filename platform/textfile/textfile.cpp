/*
 * Converts text between UTF-8 and Windows-1252, moves lines through a C stream, and builds and
 * splits fixed-width and comma-separated lines. A written line is encoded into a scratch string,
 * gets CR LF and goes to the stream's buffer; a read line is cut out of a byte buffer that fill()
 * tops up, and only then decoded. LineFile owns its stream, and open() must succeed before lines
 * can pass. Failures come back as false, with a code and a text kept in the object until the next
 * open(), move or failure replaces them.
 */
#include "platform/textfile/textfile.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/utf8.h"
#include "platform/textfile/private_file.h"

namespace textfile {

// ---------------------------------------------------------------------------------------------
// Windows-1252

namespace {

// Code points of bytes 0x80-0x9F. The five bytes the code page leaves undefined map to the C1
// control character of the same number.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The Windows-1252 byte of a code point, or -1 when it has none.
int cp1252_byte(char32_t cp) {
  // Outside 0x80-0x9F the code page agrees with Latin-1, so the number is the byte. The rest is
  // searched in kHigh: 0x20AC sits at index 0 and gives 0x80, while 0x81 is found at index 1 and
  // maps to itself. U+0080 is in neither place and gives -1.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int k = 0; k < 32; ++k)
    if (kHigh[k] == cp) return 0x80 + k;
  return -1;
}

inline bool is_cont(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

namespace {

// Appends one byte for each character. Decoding and encoding happen in one pass: the euro sign E2
// 82 AC starts as cp = 2, grows to 0x82 and then 0x20AC, and leaves as byte 0x80.
void append_cp1252(std::string& out, std::string_view s, char replacement = '?') {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    if (is_cont(c)) {  // stray continuation byte: not a character of its own
      ++i;
      continue;
    }
    // The lead byte is consumed before anything is checked, so the loop moves forward even on
    // malformed input.
    ++i;
    std::size_t extra;
    char32_t cp;
    char32_t min;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {  // C0, C1, F5-FF never start a character
      out.push_back(replacement);
      continue;
    }
    // Stops at the first byte that is not a continuation. A sequence cut short therefore costs one
    // replacement, and the byte that ended it is read next as a character of its own.
    std::size_t got = 0;
    while (got < extra && i < s.size() && is_cont(static_cast<unsigned char>(s[i]))) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
      ++i;
      ++got;
    }
    // `min` rejects overlong forms: E0 80 80 decodes to 0, below 0x800, and becomes one
    // replacement. Surrogates and numbers past 0x10FFFF are refused too.
    const bool valid = got == extra && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    const int b = valid ? cp1252_byte(cp) : -1;
    out.push_back(b < 0 ? replacement : static_cast<char>(b));
  }
}

}  // namespace

std::string to_cp1252(std::string_view s, char replacement) {
  std::string out;
  out.reserve(s.size());
  append_cp1252(out, s, replacement);
  return out;
}

// Bytes from 0xA0 up equal their code points, so only 0x80-0x9F go through the table. The reserve
// is an estimate, since a high byte grows to two or three bytes: 0xE9 becomes C3 A9.
std::string from_cp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80)
      out.push_back(ch);
    else if (c < 0xA0)
      core::append_utf8(out, kHigh[c - 0x80]);
    else
      core::append_utf8(out, c);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// LineFile

namespace {
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kWriteBuffer = 64 * 1024;
}

// A failure in this last flush cannot be reported; a writer that needs to know calls close()
// itself first.
LineFile::~LineFile() { close(); }

// The source gives up its stream, so just one object closes it. Unread bytes travel with their
// position, which lets a file be moved in the middle of reading. `out_` stays behind because
// write_line() rebuilds it on each call.
LineFile::LineFile(LineFile&& o) noexcept
    : file_(std::exchange(o.file_, nullptr)),
      mode_(o.mode_),
      path_(std::move(o.path_)),
      records_(std::exchange(o.records_, 0)),
      error_(std::move(o.error_)),
      code_(std::exchange(o.code_, kOk)),
      buf_(std::move(o.buf_)),
      pos_(std::exchange(o.pos_, 0)),
      eof_(std::exchange(o.eof_, false)) {}

LineFile& LineFile::operator=(LineFile&& o) noexcept {
  // Without this test a self-assignment would close the very file it is meant to keep.
  if (this != &o) {
    close();
    file_ = std::exchange(o.file_, nullptr);
    mode_ = o.mode_;
    path_ = std::move(o.path_);
    records_ = std::exchange(o.records_, 0);
    error_ = std::move(o.error_);
    code_ = std::exchange(o.code_, kOk);
    buf_ = std::move(o.buf_);
    pos_ = std::exchange(o.pos_, 0);
    eof_ = std::exchange(o.eof_, false);
  }
  return *this;
}

void LineFile::set_error(int code, std::string text) {
  code_ = code;
  error_ = std::move(text);
}

// Folds errno values into the fixed codes shown to users. Anything not listed keeps its number
// above kSystemBase: ENOSPC, 28 on Linux, becomes 1028.
void LineFile::set_system_error(int err) {
  if (err == 0) err = EIO;  // the library failed without saying why
  int code;
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      code = kNotFound;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      code = kAccessDenied;
      break;
    default:
      code = kSystemBase + err;
      break;
  }
  set_error(code, std::error_code(err, std::generic_category()).message());
}

void LineFile::clear_error() {
  code_ = kOk;
  error_.clear();
}

bool LineFile::open(const std::string& path, Mode mode) {
  close();
  clear_error();
  path_ = path;
  mode_ = mode;
  records_ = 0;
  buf_.clear();
  pos_ = 0;
  eof_ = false;

  if (mode == Mode::Read) {
    // The C library opens a folder for reading without complaint; refuse it here as the
    // system refuses it for writing.
    std::error_code ec;
    // The overload with `ec` does not throw. If the check itself fails it answers false, and
    // fopen() below then reports the reason.
    if (std::filesystem::is_directory(path, ec)) {
      set_system_error(EISDIR);
      return false;
    }
  }
  errno = 0;
  if (mode == Mode::Read) {
    file_ = std::fopen(path.c_str(), "rb");
  } else {
    // A file written for the user is the user's alone and never written through a link.
    std::string why;
    const int fd = open_private(path, mode == Mode::Create ? PrivateMode::Create : PrivateMode::Append, &why);
    if (fd < 0) {
      const int err = errno;
      set_system_error(err);
      // The code still comes from errno; only the general system text gives way to the more exact
      // one from open_private().
      error_ = why;
      return false;
    }
    file_ = ::fdopen(fd, mode == Mode::Create ? "wb" : "ab");
    if (!file_) {
      // No stream took over the descriptor, so it has to be closed here. errno is saved around
      // that call because closing may overwrite it.
      const int err = errno;
      ::close(fd);
      errno = err;
    }
  }
  if (!file_) {
    set_system_error(errno);
    return false;
  }
  // setvbuf() must come before any other operation on the stream.
  if (mode != Mode::Read) std::setvbuf(file_, nullptr, _IOFBF, kWriteBuffer);
  return true;
}

// Drops the consumed bytes, then appends up to one chunk. True means new bytes arrived. After a
// read error the bytes already received are still served, and `eof_` prevents another attempt.
bool LineFile::fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  const std::size_t old = buf_.size();
  buf_.resize(old + kReadChunk);
  errno = 0;
  const std::size_t n = std::fread(buf_.data() + old, 1, kReadChunk, file_);
  buf_.resize(old + n);
  if (n < kReadChunk) {
    if (std::ferror(file_)) {
      set_system_error(errno);
      eof_ = true;
      return n > 0;
    }
    eof_ = true;
  }
  return n > 0;
}

bool LineFile::read_line(std::string& utf8_line) {
  if (!file_ || mode_ != Mode::Read) {
    set_error(kNotOpen, "file is not open for reading");
    return false;
  }
  std::size_t scanned = pos_;
  std::size_t nl;
  while ((nl = buf_.find('\n', scanned)) == std::string::npos) {
    // With 100 bytes buffered and pos_ at 60, fill() moves the 40 unread bytes to the front, so
    // the search resumes at 40 and does not scan them again.
    scanned = buf_.size() - pos_;  // offset survives the compaction in fill()
    if (!fill()) break;
  }
  std::string_view rest(buf_);
  rest.remove_prefix(pos_);
  std::string_view line;
  if (nl == std::string::npos) {
    if (rest.empty()) return false;  // end of file
    line = rest;                     // last line without a line end
    pos_ = buf_.size();
  } else {
    line = std::string_view(buf_).substr(pos_, nl - pos_);
    pos_ = nl + 1;
  }
  // The CR goes before clip(), otherwise it would shield the trailing blanks from being cut.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  utf8_line = from_cp1252(core::clip(line));
  ++records_;
  return true;
}

bool LineFile::write_line(std::string_view utf8) {
  if (!file_ || mode_ == Mode::Read) {
    set_error(kNotOpen, "file is not open for writing");
    return false;
  }
  out_.clear();
  append_cp1252(out_, utf8);
  out_ += "\r\n";
  errno = 0;
  if (std::fwrite(out_.data(), 1, out_.size(), file_) != out_.size()) {
    set_system_error(errno);
    return false;
  }
  ++records_;
  return true;
}

// Passes the data to the operating system, which may still hold it in memory. With no file open
// for writing there is nothing to do, and that counts as success.
bool LineFile::flush() {
  if (!file_ || mode_ == Mode::Read) return true;
  errno = 0;
  if (std::fflush(file_) != 0) {
    set_system_error(errno);
    return false;
  }
  return true;
}

// The stream is released even when flushing fails, and the first error is the one kept. Path,
// record count and error stay readable afterwards.
bool LineFile::close() {
  if (!file_) return true;
  bool ok = true;
  errno = 0;
  if (mode_ != Mode::Read && std::fflush(file_) != 0) {
    set_system_error(errno);
    ok = false;
  }
  errno = 0;
  if (std::fclose(file_) != 0 && ok) {
    set_system_error(errno);
    ok = false;
  }
  file_ = nullptr;
  buf_.clear();
  buf_.shrink_to_fit();
  pos_ = 0;
  eof_ = false;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Fixed-width lines

std::string fixed_field(std::string_view value, std::size_t width) { return core::pad(value, width); }

FixedLine& FixedLine::add(std::string_view value, std::size_t width) {
  line_ += core::pad(value, width);
  width_ += width;
  return *this;
}

// `chars_` advances by the full width even when the line is too short, while `byte_` advances only
// by the bytes taken. The result points into the caller's line, which must outlive the reader.
std::string_view FixedReader::next(std::size_t width) {
  std::string_view rest = line_.substr(byte_);
  std::size_t n = core::byte_offset(rest, width);
  byte_ += n;
  chars_ += width;
  return rest.substr(0, n);
}

std::string FixedReader::take(std::size_t width) { return std::string(core::clip(next(width))); }
std::string FixedReader::take_raw(std::size_t width) { return std::string(next(width)); }
void FixedReader::skip(std::size_t width) { next(width); }

// ---------------------------------------------------------------------------------------------
// Comma-separated lines

std::string csv_line(const std::vector<std::string>& fields, char separator) {
  const char special[] = {separator, '"', '\r', '\n'};
  // The array has no terminating zero, so its length is given explicitly.
  const std::string_view specials(special, sizeof special);
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(separator);
    const std::string& f = fields[i];
    if (f.find_first_of(specials) == std::string::npos) {
      out += f;
      continue;
    }
    out.push_back('"');
    for (char c : f) {
      // A field holding 5" becomes "5""" on output: opening quote, 5, doubled quote, closing
      // quote.
      if (c == '"') out.push_back('"');
      out.push_back(c);
    }
    out.push_back('"');
  }
  return out;
}

// One pass with a single state flag. The input "a""b",c gives a"b and c, since a doubled quote
// inside quotes stands for one.
std::vector<std::string> csv_split(std::string_view line, char separator) {
  std::vector<std::string> fields(1);
  bool quoted = false;  // inside a quoted part
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Fetched anew for each character, because adding a field may move the vector's contents.
    std::string& f = fields.back();
    if (quoted) {
      if (c != '"') {
        f.push_back(c);
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        f.push_back('"');
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == separator) {
      fields.emplace_back();
    } else if (c == '"' && f.empty()) {
      // A quote opens a quoted part only at the start of a field; in 5" pipe it is kept as an
      // ordinary character.
      quoted = true;
    } else {
      f.push_back(c);
    }
  }
  return fields;
}

}  // namespace textfile
