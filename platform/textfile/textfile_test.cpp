/*
 * Checks the text file library from single bytes up to whole files. The conversion, fixed-width
 * and comma-separated tests work in memory, while the file tests share a fixture that gives each
 * of them its own temporary folder. Its raw byte helpers bypass LineFile, so what is on disk is
 * compared independently of the code that wrote it, and read_all() reads a file back through
 * LineFile. Error paths are provoked with missing paths, folders, permissions and a device that is
 * always full.
 */
#include "platform/textfile/textfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/core/utf8.h"

namespace fs = std::filesystem;
using textfile::LineFile;
using Mode = textfile::LineFile::Mode;

namespace {

// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name, a random number and this counter together keep folders apart, both within one
    // process and between test programs running at the same time.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("textfile_" + std::string(info->name()) + "_" + std::to_string(rd()) + "_" +
            std::to_string(counter++));
    // create_directories() returns true only when it made the folder, so a clash with an existing
    // one stops the test instead of mixing files.
    ASSERT_TRUE(fs::create_directories(dir_));
  }
  void TearDown() override {
    // The error_code overloads keep cleanup from throwing; a failure here leaves files behind but
    // does not fail the test.
    std::error_code ec;
    // A test may have taken the write permission away; give it back so the folder can go.
    for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator above visits what is inside dir_ but not dir_ itself, so the folder gets its
    // permission separately.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  static std::string read_bytes(const std::string& p) {
    // Binary mode keeps CR LF as two bytes on every platform, which the exact comparisons depend
    // on.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void write_bytes(const std::string& p, const std::string& bytes) {
    // The stream closes when the function returns, so the bytes are in the file before a test
    // opens it.
    std::ofstream out(p, std::ios::binary);
    out << bytes;
  }
  static std::vector<std::string> read_all(const std::string& p) {
    LineFile f;
    // A function that returns a value cannot use ASSERT_TRUE. If the open fails, read_line()
    // returns false at once and the checks below fail as well.
    EXPECT_TRUE(f.open(p, Mode::Read)) << f.error();
    std::vector<std::string> lines;
    std::string line;
    while (f.read_line(line)) lines.push_back(line);
    // read_line() returns false both at the end and on an error; only the code shows that the loop
    // really reached the end of the file.
    EXPECT_EQ(f.error_code(), textfile::kOk) << f.error();
    EXPECT_EQ(f.record_count(), lines.size());
    return lines;
  }

  fs::path dir_;
};

// ---------------------------------------------------------------------------------------------
// Windows-1252

TEST(Cp1252, EveryByteRoundTripsAsOneCharacter) {
  std::string all;
  // Includes byte 0, so the conversions must go by length and not stop at a zero.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = textfile::from_cp1252(all);
  EXPECT_EQ(core::char_count(utf8), 256u);
  EXPECT_EQ(textfile::to_cp1252(utf8), all);
  // Repeating the check byte by byte names the one that fails, and catches two errors that might
  // cancel out in the long string.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string u = textfile::from_cp1252(one);
    EXPECT_EQ(core::char_count(u), 1u) << "byte " << b;
    EXPECT_EQ(textfile::to_cp1252(u), one) << "byte " << b;
  }
}

// The round trip alone would also pass if two bytes were swapped in both directions, so fixed
// pairs pin down the actual mapping.
TEST(Cp1252, CodePageTable) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  // Covers ASCII, the five undefined bytes, which become C2 xx control characters, and both ends
  // of the range from 0xA0 up, where byte and code point agree.
  const Case cases[] = {
      {0x41, "A"},          {0x80, "€"},          {0x81, "\xC2\x81"},   {0x82, "‚"},
      {0x83, "ƒ"},          {0x8A, "Š"},          {0x8C, "Œ"},          {0x8D, "\xC2\x8D"},
      {0x8E, "Ž"},          {0x8F, "\xC2\x8F"},   {0x90, "\xC2\x90"},   {0x91, "‘"},
      {0x93, "“"},          {0x96, "–"},          {0x97, "—"},          {0x99, "™"},
      {0x9C, "œ"},          {0x9D, "\xC2\x9D"},   {0x9F, "Ÿ"},          {0xA0, "\xC2\xA0"},
      {0xAA, "ª"},          {0xBA, "º"},          {0xD1, "Ñ"},          {0xE9, "é"},
      {0xF1, "ñ"},          {0xFC, "ü"},          {0xFF, "ÿ"},
  };
  for (const Case& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    // The cast to int makes the message show a number; an unsigned char would be printed as a
    // character.
    EXPECT_EQ(textfile::from_cp1252(byte), c.utf8) << "byte " << int(c.byte);
    EXPECT_EQ(textfile::to_cp1252(c.utf8), byte) << "byte " << int(c.byte);
  }
}

TEST(Cp1252, WholeRowFrom80To9F) {
  // The row where the code page departs from Latin-1, byte by byte.
  const char* row[32] = {
      "€", "\xC2\x81", "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "\xC2\x8D", "Ž", "\xC2\x8F",
      "\xC2\x90", "‘", "’", "“", "”", "•", "–", "—", "˜", "™", "š", "›", "œ", "\xC2\x9D", "ž", "Ÿ",
  };
  // k is the offset from 0x80, so a failure at byte 133 points to entry 5 of the row. Addition
  // binds tighter than <<, so the sum is what gets printed.
  for (int k = 0; k < 32; ++k) {
    const std::string byte(1, static_cast<char>(0x80 + k));
    EXPECT_EQ(textfile::from_cp1252(byte), row[k]) << "byte " << 0x80 + k;
    EXPECT_EQ(textfile::to_cp1252(row[k]), byte) << "byte " << 0x80 + k;
  }
}

TEST(Cp1252, CharactersWithoutAByteAreReplaced) {
  struct Case {
    std::string utf8;
    char replacement;
    std::string bytes;
  };
  // The malformed cases follow the decoder's checks. E0 81 81 decodes to 0x41 but is too long for
  // it, and ED A0 80 decodes to 0xD800, a surrogate. F8 gives one replacement and its four
  // continuation bytes are dropped. The literal before "A" is split because A would otherwise be
  // read as another hex digit of the escape.
  const Case cases[] = {
      {"Ω", '?', "?"},                         // Greek: no byte
      {"a日b", '?', "a?b"},                    // three-byte sequence
      {"x😀y", '?', "x?y"},                    // four-byte sequence
      {"\xC2\x80", '?', "?"},                  // U+0080 has no byte (0x80 is the euro sign)
      {"\xC2\x9E", '?', "?"},                  // U+009E neither (0x9E is z with caron)
      {"€Ω", '_', "\x80_"},                    // the replacement is the caller's choice
      {"\xC3", '?', "?"},                      // lead byte at the end of the text
      {"\xE2\x82" "A", '?', "?A"},             // truncated sequence before a letter
      {"\xC0\x80", '?', "?"},                  // over-long encoding
      {"\xE0\x81\x81", '?', "?"},              // over-long 'A' must not pass as 'A'
      {"\xED\xA0\x80", '?', "?"},              // encoded surrogate
      {"\xF8\x88\x80\x80\x80", '?', "?"},      // five-byte form
      {"é\xA9z", '?', "\xE9z"},                // stray continuation byte
  };
  for (const Case& c : cases) {
    const std::string got = textfile::to_cp1252(c.utf8, c.replacement);
    EXPECT_EQ(got, c.bytes) << c.utf8;
    // One byte a character, as widths are counted, whatever the input.
    EXPECT_EQ(got.size(), core::char_count(c.utf8)) << c.utf8;
  }
}

// ---------------------------------------------------------------------------------------------
// Fixed-width fields

TEST(FixedField, CutsOrFillsToCharacters) {
  struct Case {
    const char* value;
    std::size_t width;
    const char* want;
  };
  // Widths are characters, not bytes: "ñé" already takes four bytes but still gets one blank to
  // reach width 3, and "€€€" is cut to two characters, which are six bytes.
  const Case cases[] = {
      {"abc", 5, "abc  "}, {"abcdef", 3, "abc"}, {"ñé", 3, "ñé "},  {"", 2, "  "},
      {"€€€", 2, "€€"},    {"  x", 4, "  x "},   {"Núñez", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(textfile::fixed_field(c.value, c.width), c.want) << c.value;
}

TEST(FixedLine, LayoutRoundTrip) {
  struct Field {
    std::string value;
    std::size_t width;
    std::string back;  // what the reader gives for it
  };
  // The widths add up to 44. Values are shorter than, equal to or longer than their width, and
  // several hold multi-byte characters, so a mix-up of bytes and characters would shift the fields
  // after them.
  const std::vector<Field> layout = {
      {"0042", 4, "0042"},
      {"Núñez Peña", 12, "Núñez Peña"},
      {"€ 1.234,50", 10, "€ 1.234,50"},
      {"", 3, ""},
      {"  12", 6, "  12"},             // leading blanks belong to the value
      {"Ibáñez Echeverría", 8, "Ibáñez E"},  // cut to its width
      {"S", 1, "S"},
  };
  textfile::FixedLine line;
  std::size_t total = 0;
  for (const Field& f : layout) {
    line.add(f.value, f.width);
    total += f.width;
  }
  EXPECT_EQ(line.width(), total);
  // The string is longer than 44 bytes because of the accents and the euro sign; only its
  // character count equals the sum of the widths.
  EXPECT_EQ(core::char_count(line.str()), total);

  textfile::FixedReader r(line.str());
  for (const Field& f : layout) EXPECT_EQ(r.take(f.width), f.back);
  // Checked before the extra take(5), which would move the position on to 49.
  EXPECT_EQ(r.position(), total);
  EXPECT_EQ(r.take(5), "");  // past the end of the line

  // Positions stay right when some fields are skipped or taken as they are.
  textfile::FixedReader s(line.str());
  s.skip(4);
  // "Núñez Peña" has 10 characters, so the raw field keeps the two blanks that filled it to 12,
  // where take() would drop them.
  EXPECT_EQ(s.take_raw(12), "Núñez Peña  ");
  // Passes the euro amount and the empty field, which puts the reader at character 29, where the
  // field with the leading blanks begins.
  s.skip(10 + 3);
  EXPECT_EQ(s.take(6), "  12");
}

TEST(FixedLine, ReaderToleratesLineWithoutTrailingBlanks) {
  // A line read back from a file has lost its blank tail.
  const std::string clipped = "AB  ñ";
  textfile::FixedReader r(clipped);
  EXPECT_EQ(r.take(2), "AB");
  // Only three characters are left for a width of 4, and the reader returns those without failing.
  EXPECT_EQ(r.take(4), "  ñ");
  EXPECT_EQ(r.take(3), "");
  EXPECT_EQ(r.take_raw(3), "");
  // 2 + 4 + 3 + 3 = 12, although the line has just 5 characters: the position counts the widths
  // asked for.
  EXPECT_EQ(r.position(), 12u);
}

// ---------------------------------------------------------------------------------------------
// Line files

TEST_F(TextFileTest, AccentsTakeOneByteInFixedWidthLines) {
  // 755 and 243 characters a line, the widths of the interchange files.
  for (std::size_t width : {std::size_t{755}, std::size_t{243}}) {
    SCOPED_TRACE(width);
    textfile::FixedLine line;
    // 10 + 20 + 1 leaves width - 31 for the filler. Ending with "é" puts a non-blank in the last
    // column, so reading back clips nothing and the line can be compared whole.
    line.add("ñandú", 10).add("café €", 20).add("x", width - 31).add("é", 1);
    ASSERT_EQ(line.width(), width);

    const std::string p = path("fixed_" + std::to_string(width) + ".txt");
    {
      LineFile f;
      ASSERT_TRUE(f.open(p, Mode::Create)) << f.error();
      ASSERT_TRUE(f.write_line(line.str())) << f.error();
      ASSERT_TRUE(f.close()) << f.error();
    }
    const std::string disk = read_bytes(p);
    // At width 755 the line takes 761 bytes in memory, since the accented letters need one extra
    // byte apiece and the euro sign two. On disk it must be 755 plus CR LF.
    ASSERT_EQ(disk.size(), width + 2);
    // The literal is split after \xF1 because the following "a" is itself a hex digit and would
    // become part of the escape.
    EXPECT_EQ(disk.substr(0, 10), "\xF1" "and\xFA     ");
    EXPECT_EQ(disk.substr(10, 6), "caf\xE9 \x80");
    // Starts at the last column, so it shows that "é" landed exactly there with the line end right
    // behind it.
    EXPECT_EQ(disk.substr(width - 1), "\xE9\r\n");

    const auto lines = read_all(p);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], line.str());
    textfile::FixedReader r(lines[0]);
    EXPECT_EQ(r.take(10), "ñandú");
    EXPECT_EQ(r.take(20), "café €");
  }
}

TEST_F(TextFileTest, WritesCrLfAndReadsBackWithoutTrailingBlanks) {
  const std::string p = path("lines.txt");
  {
    LineFile f;
    ASSERT_TRUE(f.open(p, Mode::Create)) << f.error();
    // The values cover an empty line, blanks on both sides, a tab before a trailing blank and a
    // line of nothing but blanks. The tab is kept when read back, because only blanks are trimmed.
    for (const char* l : {"uno", "", "  dos  ", "tres\t ", "   "}) ASSERT_TRUE(f.write_line(l)) << f.error();
    EXPECT_EQ(f.record_count(), 5u);
    ASSERT_TRUE(f.close());
  }
  // Written as given, blanks included.
  EXPECT_EQ(read_bytes(p), "uno\r\n\r\n  dos  \r\ntres\t \r\n   \r\n");
  // Read back: trailing blanks gone, leading blanks and other characters kept.
  EXPECT_EQ(read_all(p), (std::vector<std::string>{"uno", "", "  dos", "tres\t", ""}));
}

TEST_F(TextFileTest, ReadsAnyLineEnd) {
  struct Case {
    const char* name;
    std::string disk;
    std::vector<std::string> lines;
  };
  // An empty file has no lines, while a lone CR LF is one empty line. A last line without LF still
  // counts, and a CR at its end is dropped, but a CR in the middle of a line stays part of the
  // text.
  const Case cases[] = {
      {"empty", "", {}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lone_lf", "a\nb\n", {"a", "b"}},
      {"mixed", "one\ntwo\r\nthree   \n\n  four", {"one", "two", "three", "", "  four"}},
      {"no_final_end", "a\r\nlast  ", {"a", "last"}},
      {"final_cr", "a\r\nb\r", {"a", "b"}},
      {"only_end", "\r\n", {""}},
      {"cr_inside", "a\rb\r\n", {"a\rb"}},
      {"cp1252", "Espa\xF1" "a \x80\r\nMu\xF1oz\n", {"España €", "Muñoz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = path(std::string(c.name) + ".txt");
    write_bytes(p, c.disk);
    // read_all() also checks the error code and the record count, so these hold for every kind of
    // line end listed.
    EXPECT_EQ(read_all(p), c.lines);
  }
}

TEST_F(TextFileTest, LongFileReadsBackLineForLine) {
  // Far beyond one read buffer, so lines straddle its edges.
  const std::string p = path("long.txt");
  std::vector<std::string> written;
  {
    LineFile f;
    ASSERT_TRUE(f.open(p, Mode::Create)) << f.error();
    // 600 lines of 757 bytes are 454200 bytes, about seven chunks of 65536. The first edge falls
    // 434 bytes into the 87th line, so that line is put together from two reads.
    for (int i = 0; i < 600; ++i) {
      textfile::FixedLine l;
      l.add(std::to_string(i), 6).add(i % 3 ? "Peña" : "  Ñ", 7 + i % 50).add("é", 1);
      // The argument is computed before add() runs, so l.width() is still the width of the first
      // three fields and the line comes to exactly 755. At most 10 of those characters are 'z',
      // which leaves a blank tail.
      l.add(std::string(i % 11, 'z'), 755 - l.width());
      // Reading removes the blank tail, so the expected line is stored clipped although the full
      // line is written.
      written.push_back(std::string(core::clip(l.str())));
      ASSERT_TRUE(f.write_line(l.str())) << f.error();
    }
    ASSERT_TRUE(f.close()) << f.error();
  }
  // Shows that every line took its full width on disk, which the clipped comparison below could
  // not reveal.
  EXPECT_EQ(fs::file_size(p), 600u * 757u);
  EXPECT_EQ(read_all(p), written);
}

TEST_F(TextFileTest, AppendAddsAtTheEnd) {
  const std::string p = path("append.txt");
  LineFile f;
  ASSERT_TRUE(f.open(p, Mode::Append)) << f.error();  // created when missing
  ASSERT_TRUE(f.write_line("a"));
  ASSERT_TRUE(f.close());
  // Reuses the same object, so open() has to reset the state left from the first file.
  ASSERT_TRUE(f.open(p, Mode::Append)) << f.error();
  ASSERT_TRUE(f.write_line("b"));
  ASSERT_TRUE(f.write_line("c"));
  // The count restarts at open(): the line "a" from the first session is not included.
  EXPECT_EQ(f.record_count(), 2u);
  ASSERT_TRUE(f.close());
  EXPECT_EQ(read_bytes(p), "a\r\nb\r\nc\r\n");

  // Create empties it again.
  ASSERT_TRUE(f.open(p, Mode::Create)) << f.error();
  ASSERT_TRUE(f.write_line("d"));
  ASSERT_TRUE(f.close());
  EXPECT_EQ(read_bytes(p), "d\r\n");
}

TEST_F(TextFileTest, DestructorAndMoveKeepTheData) {
  const std::string p = path("moved.txt");
  {
    LineFile a;
    ASSERT_TRUE(a.open(p, Mode::Create)) << a.error();
    ASSERT_TRUE(a.write_line("first"));
    // "first" may still sit in the stream's buffer at this point. It is not lost, because the
    // buffer belongs to the stream, whose pointer moves to b.
    LineFile b(std::move(a));
    EXPECT_FALSE(a.is_open());
    // The moved-from object has no stream and must refuse the write; the final comparison confirms
    // that "lost" did not reach the file.
    EXPECT_FALSE(a.write_line("lost"));
    ASSERT_TRUE(b.is_open());
    EXPECT_EQ(b.record_count(), 1u);
    ASSERT_TRUE(b.write_line("second"));
    LineFile c;
    // Covers move assignment as well as move construction. The count goes along, so c continues
    // from 2 to 3.
    c = std::move(b);
    ASSERT_TRUE(c.write_line("third"));
    EXPECT_EQ(c.record_count(), 3u);
    // No close(): the destructor closes.
  }
  // Has to come after the inner scope has ended, since it is c's destructor that flushes and
  // closes the file.
  EXPECT_EQ(read_bytes(p), "first\r\nsecond\r\nthird\r\n");
}

TEST_F(TextFileTest, OpenErrors) {
  write_bytes(path("present.txt"), "x\r\n");
  fs::create_directories(dir_ / "folder");
  struct Case {
    const char* what;
    std::string path;
    Mode mode;
    int code;
  };
  // The present file used as a folder gives ENOTDIR, which shares a code with a missing path.
  // Reading a folder is refused by the check in open() itself, writing to one by the system, and
  // both must give the same code.
  const Case cases[] = {
      {"missing file", path("missing.txt"), Mode::Read, textfile::kNotFound},
      {"missing folder, read", path("nowhere/a.txt"), Mode::Read, textfile::kNotFound},
      {"missing folder, create", path("nowhere/a.txt"), Mode::Create, textfile::kNotFound},
      {"missing folder, append", path("nowhere/a.txt"), Mode::Append, textfile::kNotFound},
      {"file used as folder", path("present.txt/a.txt"), Mode::Create, textfile::kNotFound},
      {"folder read as file", path("folder"), Mode::Read, textfile::kAccessDenied},
      {"folder written as file", path("folder"), Mode::Create, textfile::kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineFile f;
    EXPECT_FALSE(f.open(c.path, c.mode));
    EXPECT_FALSE(f.is_open());
    // Must be checked before the calls below, since a refused read or write replaces the code with
    // kNotOpen.
    EXPECT_EQ(f.error_code(), c.code);
    EXPECT_FALSE(f.error().empty());
    std::string line;
    EXPECT_FALSE(f.read_line(line));
    EXPECT_FALSE(f.write_line("x"));
  }
  // A failed open does not leave the previous error behind after a good one.
  LineFile f;
  // Leaves kNotFound and its text in f, so that the successful open has something to clear.
  EXPECT_FALSE(f.open(path("missing.txt"), Mode::Read));
  ASSERT_TRUE(f.open(path("present.txt"), Mode::Read));
  EXPECT_EQ(f.error_code(), textfile::kOk);
  EXPECT_TRUE(f.error().empty());
}

TEST_F(TextFileTest, ReadOnlyFolderIsAccessDenied) {
  const fs::path ro = dir_ / "readonly";
  fs::create_directories(ro);
  // Without write permission the folder can still be entered, but no file can be created in it.
  // TearDown() restores the permission.
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  {
    // A privileged user writes regardless of permissions; there is nothing to check then.
    std::ofstream probe(ro / "probe");
    // A successful probe means the permissions do not bind this user, as with root, and the open
    // below would succeed.
    if (probe) GTEST_SKIP() << "permissions are not enforced for this user";
  }
  LineFile f;
  EXPECT_FALSE(f.open((ro / "a.txt").string(), Mode::Create));
  EXPECT_EQ(f.error_code(), textfile::kAccessDenied);
  EXPECT_FALSE(f.error().empty());
}

TEST_F(TextFileTest, WrongModeIsRefused) {
  const std::string p = path("mode.txt");
  LineFile f;
  ASSERT_TRUE(f.open(p, Mode::Create));
  std::string line;
  // A refused call sets the error but leaves the file open and usable, as the write that follows
  // shows.
  EXPECT_FALSE(f.read_line(line));
  EXPECT_EQ(f.error_code(), textfile::kNotOpen);
  ASSERT_TRUE(f.write_line("a"));
  ASSERT_TRUE(f.close());
  ASSERT_TRUE(f.open(p, Mode::Read));
  EXPECT_FALSE(f.write_line("b"));
  EXPECT_EQ(f.error_code(), textfile::kNotOpen);
  // The refused write must not disturb the reading position either: the first line is still the
  // next one.
  ASSERT_TRUE(f.read_line(line));
  EXPECT_EQ(line, "a");
  EXPECT_FALSE(f.read_line(line));
  EXPECT_TRUE(f.close());
  EXPECT_EQ(read_bytes(p), "a\r\n");
}

TEST_F(TextFileTest, FullDiskIsReportedByTheCallThatFindsIt) {
  const std::string full = "/dev/full";
  // /dev/full is a Linux device that fails writes for lack of space; systems without it skip the
  // test.
  if (!fs::exists(full)) GTEST_SKIP() << "no device that is always full";
  // A line that stays in the buffer is refused by flush(); enough lines to fill the buffer are
  // refused by the write that hands them over; and close() reports what it could not write.
  {
    LineFile f;
    ASSERT_TRUE(f.open(full, Mode::Create)) << f.error();
    // Six characters and CR LF are 8 bytes, which stay in the stream's buffer, so the device is
    // not reached yet.
    EXPECT_TRUE(f.write_line("nómina"));
    EXPECT_FALSE(f.flush());
    EXPECT_NE(f.error_code(), textfile::kOk);
    EXPECT_FALSE(f.error().empty());
    // The outcome is left unchecked, because what matters here is that the file ends up closed
    // even after a failed flush.
    f.close();
    EXPECT_FALSE(f.is_open());
  }
  {
    LineFile f;
    ASSERT_TRUE(f.open(full, Mode::Create)) << f.error();
    // 1000 lines of 757 bytes are far more than the 64 KiB buffer asked for, so some write has to
    // reach the device before the loop runs out.
    const std::string line(755, 'x');
    int written = 0;
    while (written < 1000 && f.write_line(line)) ++written;
    EXPECT_LT(written, 1000) << "a write to a full device never failed";
    EXPECT_NE(f.error_code(), textfile::kOk);
    // The line that failed is not counted, so the count matches the calls that returned true.
    EXPECT_EQ(f.record_count(), static_cast<std::size_t>(written));
    f.close();
  }
  {
    LineFile f;
    ASSERT_TRUE(f.open(full, Mode::Append)) << f.error();
    EXPECT_TRUE(f.write_line("a"));
    // Nothing was flushed before, so close() is the first call to meet the error and has to return
    // it.
    EXPECT_FALSE(f.close());
    EXPECT_NE(f.error_code(), textfile::kOk);
  }
}

TEST_F(TextFileTest, WrittenLinesReachTheFileOnFlush) {
  const std::string p = path("flush.txt");
  LineFile f;
  ASSERT_TRUE(f.open(p, Mode::Create));
  ASSERT_TRUE(f.write_line("uno"));
  ASSERT_TRUE(f.flush());
  // Read through a separate stream while f is still open, so the line can only be visible because
  // flush() handed it over.
  EXPECT_EQ(read_bytes(p), "uno\r\n");
  ASSERT_TRUE(f.write_line("dos"));
  ASSERT_TRUE(f.close());
  EXPECT_EQ(read_bytes(p), "uno\r\ndos\r\n");
}

// ---------------------------------------------------------------------------------------------
// Comma-separated lines

TEST(Csv, QuotesOnlyWhatNeedsIt) {
  // Blanks, accents and empty fields need no quotes; the empty field shows as two commas in a row.
  EXPECT_EQ(textfile::csv_line({"a", "b c", "", "ñ"}), "a,b c,,ñ");
  EXPECT_EQ(textfile::csv_line({"a,b", "say \"hi\"", "x"}), "\"a,b\",\"say \"\"hi\"\"\",x");
  EXPECT_EQ(textfile::csv_line({"two\r\nlines", "lf\n"}), "\"two\r\nlines\",\"lf\n\"");
  // Only the chosen separator counts as special: with ';' the comma in "c,d" is plain text.
  EXPECT_EQ(textfile::csv_line({"a;b", "c,d"}, ';'), "\"a;b\";c,d");
}

TEST(Csv, RoundTrip) {
  // The row with one empty field gives an empty line and must come back as one field, not none. A
  // field of a single quote is written as four. The row with a line break works here because
  // csv_split() gets the whole text; read_line() would cut it in two.
  const std::vector<std::vector<std::string>> rows = {
      {"plain"},
      {""},
      {"", "", ""},
      {"1.234,56", "Núñez, Ana", "€ 10"},
      {"\"", "\"\"", "a\"b", "\"quoted\""},
      {",", ",,", " , "},
      {"line\r\nbreak", "x"},
      {"  lead", "trail  "},
  };
  for (const auto& row : rows) {
    const std::string line = textfile::csv_line(row);
    EXPECT_EQ(textfile::csv_split(line), row) << line;
    // The second separator changes which fields are quoted: "Núñez, Ana" needs quotes with a comma
    // but not with a semicolon.
    const std::string semi = textfile::csv_line(row, ';');
    EXPECT_EQ(textfile::csv_split(semi, ';'), row) << semi;
  }
}

TEST(Csv, LenientSplit) {
  using V = std::vector<std::string>;
  // The quote is not closed, so the comma after "open" belongs to the field. The next cases are
  // text after a closing quote, a quote in mid-field and a separator at the end, which adds an
  // empty field.
  EXPECT_EQ(textfile::csv_split("\"open,end"), (V{"open,end"}));
  EXPECT_EQ(textfile::csv_split("\"a\"b,c"), (V{"ab", "c"}));
  EXPECT_EQ(textfile::csv_split("x\"y,z"), (V{"x\"y", "z"}));
  EXPECT_EQ(textfile::csv_split("a,"), (V{"a", ""}));
}

TEST_F(TextFileTest, CsvThroughAFile) {
  const std::string p = path("report.csv");
  const std::vector<std::string> row = {"Legajo", "Apellido, nombre", "Neto \"€\""};
  {
    LineFile f;
    ASSERT_TRUE(f.open(p, Mode::Create));
    ASSERT_TRUE(f.write_line(textfile::csv_line(row)));
    ASSERT_TRUE(f.close());
  }
  // Quoting is done on the UTF-8 text and the encoding comes after it. Commas and quotes are ASCII
  // and pass unchanged, while the euro sign becomes the single byte 0x80.
  EXPECT_EQ(read_bytes(p), "Legajo,\"Apellido, nombre\",\"Neto \"\"\x80\"\"\"\r\n");
  const auto lines = read_all(p);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(textfile::csv_split(lines[0]), row);
}

}  // namespace
