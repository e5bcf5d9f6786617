// The message file: heading, lines added between start and show, the hand-over to the associated
// program, and the file left in place afterwards.
#include "novelties/message_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "data/globals.h"
#include "data/messages.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/core/utf8.h"
#include "platform/db/testing.h"
#include "platform/runtime/services.h"
#include "platform/textfile/textfile.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Exercises the message file through its public calls against a real file in a fresh temporary
// folder: a test starts a MessageFile, adds lines, shows it, then reads the file back from disk. A
// recorder replaces the document opener and stores the path and the content found at that moment,
// so a hand-over is checked without starting a program. The file handle, the file name and the glo
// fields are process-wide, so the fixture sets them up before each test. A file that cannot be
// opened reads as no lines.
Lines read_lines(const std::string& path) {
  textfile::LineFile f;
  Lines out;
  if (!f.open(path, textfile::LineFile::Mode::Read)) return out;
  std::string line;
  while (f.read_line(line)) out.push_back(line);
  return out;
}

class MessageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kovi_rru_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
    path_ = (folder_ / "KOVIRRU.TXT").string();
    // The handle outlives a single test, so it is closed before the name moves to this test's
    // folder.
    novelties::close_message_file();
    data::set_rru_file_name(path_);
    glo.USUARIO = "ana";
    glo.EMPRESA = "Industrias Andinas S.A.S.";
    glo.ARCHIVOLOG.clear();
    runtime::set_document_opener([this](const std::string& p) {
      opened_.push_back(p);
      // What the associated program would find at the moment it is handed the file.
      lines_when_opened_ = read_lines(p);
      return runtime::kOpenSucceeded;
    });
  }
  void TearDown() override {
    // The opener captures this fixture, so it is removed before the fixture is destroyed. The file
    // is closed before its folder is deleted, because some platforms refuse to delete an open
    // file.
    runtime::set_document_opener(nullptr);
    novelties::close_message_file();
    data::set_rru_file_name("");
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // Holds only while the user and company are those of SetUp: "ana" has 3 characters, so 27 blanks
  // fill the field.
  Lines heading(const std::string& first) const {
    // The user field is 30 characters wide.
    return {first, "        El Usuario ana" + std::string(27, ' ') + " De la Empresa Industrias Andinas S.A.S.", "", ""};
  }

  // The month comes first, so this is 5 March and the headings end in 05.03.2026 whatever day the
  // tests run.
  core::FixedClock clock_{core::date_mdy(3, 5, 2026), core::time_hms(9, 30, 0)};
  fs::path folder_;
  std::string path_;
  Lines opened_;
  Lines lines_when_opened_;
};

TEST_F(MessageFileTest, AProcessThatAddsNoLineShowsNothingAndLeavesTheHeading) {
  novelties::MessageFile log(novelties::kHeadingImport);
  log.CreateMessageFile();
  EXPECT_EQ(novelties::mouse_pointer(), novelties::Pointer::CrossHair);
  EXPECT_EQ(log.remembered_size(), static_cast<std::int64_t>(fs::file_size(path_)));
  // The size still equals the remembered one, so this call writes the heading afresh and returns
  // before reaching the opener.
  log.ShowMessageFile();
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(read_lines(path_), heading("Para el Procedimiento Importación de Novedades Tozu:WinImpNAX 05.03.2026"));
  // Started again: a line added now is what the next show hands over.
  novelties::add_message_line("Empleado 1001 importado");
  // The restart remembered the heading's size again, so the one added line makes the sizes differ:
  // four heading lines plus one give the five expected.
  log.ShowMessageFile();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(lines_when_opened_.size(), 5u);
}

TEST_F(MessageFileTest, AddedLinesAreHandedToTheAssociatedProgramAndTheFileIsKept) {
  novelties::MessageFile log(novelties::kHeadingPolicy, reinterpret_cast<void*>(0x1234));
  log.CreateMessageFile();
  ASSERT_TRUE(novelties::add_message_line("Auxilio de transporte sin tope definido"));
  log.ShowMessageFile();
  EXPECT_EQ(novelties::mouse_pointer(), novelties::Pointer::Normal);
  ASSERT_EQ(opened_, Lines{path_});
  EXPECT_EQ(glo.ARCHIVOLOG, path_);
  Lines expected = heading("Para el Procedimiento Registro de Auxilios Por Empleados Tozu:FrmAXE 05.03.2026");
  expected.push_back("Auxilio de transporte sin tope definido");
  EXPECT_EQ(lines_when_opened_, expected);
  // Still there after the hand-over, and open again for adding.
  ASSERT_TRUE(fs::exists(path_));
  ASSERT_TRUE(novelties::add_message_line("segunda"));
  expected.push_back("segunda");
  EXPECT_EQ(read_lines(path_), expected);
}

TEST_F(MessageFileTest, UserKeepsItsBlanksUpToTheFieldWidthAndCompanyIsClipped) {
  glo.USUARIO = "luis";
  glo.EMPRESA = "ACME";
  novelties::MessageFile log(novelties::kHeadingVacationProgramme);
  log.CreateMessageFile();
  const Lines lines = read_lines(path_);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Para el Procedimiento Programación Gráfica de Vacaciones de renu:Progvac 05.03.2026");
  EXPECT_EQ(lines[1], "        El Usuario luis" + std::string(26, ' ') + " De la Empresa ACME");
}

TEST_F(MessageFileTest, EveryStartDeletesWhatTheFileHeld) {
  novelties::MessageFile first(novelties::kHeadingImport);
  first.CreateMessageFile();
  novelties::add_message_line("linea de otra corrida");
  novelties::MessageFile second(novelties::kHeadingPolicy);
  // The handle is still open from the first start; CreateMessageFile closes it before deleting the
  // file.
  second.CreateMessageFile();
  EXPECT_EQ(read_lines(path_), heading("Para el Procedimiento Registro de Auxilios Por Empleados Tozu:FrmAXE 05.03.2026"));
}

TEST_F(MessageFileTest, AFileMissingWhenShownShowsNothing) {
  novelties::MessageFile log(novelties::kHeadingImport);
  log.CreateMessageFile();
  novelties::add_message_line("algo");
  novelties::close_message_file();
  fs::remove(path_);
  // The missing file has size -1, which differs from the remembered size, so the restart branch is
  // skipped. The existence check then returns before the file is reopened, which would have
  // created it again.
  log.ShowMessageFile();
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(MessageFileTest, LinesAreCutToTheRecordAndTheRecordBufferCanBeAdded) {
  db::testing::TestDatabase tdb;  // the RRU record buffer belongs to the thread's session
  novelties::MessageFile log(novelties::kHeadingImport);
  log.CreateMessageFile();
  // 1499 + 2 = 1501 characters, one over the record's 1500, so the "z" is dropped and the "y"
  // stays.
  novelties::add_message_line(std::string(1499, 'x') + "yz");
  db::buf<data::RRU>().RECORD = "desde el registro";
  novelties::add_message_record();
  const Lines lines = read_lines(path_);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], std::string(1499, 'x') + "y");
  EXPECT_EQ(lines[5], "desde el registro");
}

TEST_F(MessageFileTest, LinesOfTwoThreadsNeverMix) {
  novelties::MessageFile log(novelties::kHeadingImport);
  log.CreateMessageFile();
  const std::string a(700, 'a'), b(700, 'b');
  auto writer = [](const std::string& line) {
    for (int i = 0; i < 200; ++i) novelties::add_message_line(line);
  };
  std::thread t1(writer, a), t2(writer, b);
  t1.join();
  t2.join();
  const Lines lines = read_lines(path_);
  // Four heading lines plus 2 x 200 added ones.
  ASSERT_EQ(lines.size(), 404u);
  int na = 0, nb = 0;
  for (std::size_t i = 4; i < lines.size(); ++i) {
    // Whole lines are compared, so a line holding text of both threads would count for neither
    // total.
    if (lines[i] == a) ++na;
    else if (lines[i] == b) ++nb;
  }
  EXPECT_EQ(na, 200);
  EXPECT_EQ(nb, 200);
}

}  // namespace
