/*
 * Drives frame::ABRIRDOCUMENTO with a substituted document opener and message presenter, so a
 * result code goes in and the message box it causes can be read back without a desktop. Both
 * substitutes are process-wide, so the fixture takes them out again after a test. The test of the
 * desktop opener installs no opener and works on real paths. The last test lets a ScriptedDriver
 * play the user, with the procedure on a thread of its own.
 */
#include "frame/open_document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "frame/lifecycle.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "platform/ui/scripted_driver.h"

namespace {

struct Box {
  std::string text, caption;
  runtime::Icon icon;
  int buttons;
};

// Answers OK at once, so the procedure under test never waits at a box and can run on the test's
// own thread.
struct RecordingPresenter : runtime::Presenter {
  std::vector<Box> boxes;
  int message(const std::string& text, const std::string& caption, runtime::Icon icon, int buttons,
              int) override {
    boxes.push_back({text, caption, icon, buttons});
    return runtime::button::OK;
  }
  bool stop(const std::string&) override { return false; }
};

class OpenDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::reset_for_tests();
    previous_ = runtime::presenter();
    runtime::set_presenter(&shown);
  }
  void TearDown() override {
    // The installed opener captures this fixture, which is about to be destroyed, so it must not
    // stay behind.
    runtime::set_document_opener({});
    runtime::set_presenter(previous_);
    frame::reset_for_tests();
  }
  // Installs an opener that records the path it is given and answers `code`.
  void answer(int code) {
    runtime::set_document_opener([this, code](const std::string& path) {
      opened.push_back(path);
      return code;
    });
  }
  RecordingPresenter shown;
  std::vector<std::string> opened;

 private:
  runtime::Presenter* previous_ = nullptr;
};

TEST_F(OpenDocumentTest, EachFailureCodeShowsItsReasonALineBreakAndTheFile) {
  const struct {
    int code;
    const char* reason;
  } cases[] = {
      {0, "Out of memory or file is corrupt when running program"},
      {2, "File not found"},
      {3, "Path not found"},
      {5, "Sharing violation"},
      {6, "Data segment error"},
      {8, "Not enough memory to run program"},
      {10, "Incorrect Windows version"},
      {11, "Invalid program file.  Non Windows or corrupt .exe file"},
      {12, "Not a Windows program"},
      {13, "MS-DOS 4.0 program"},
      {14, "Unknown program type"},
      {15, "Can not run a real mode program"},
      {16, "This program is already running and can only have one instance running"},
      {19, "This is a compressed program file"},
      {20, "One or more run time libraries are missing or corrupt"},
      {21, "This program requires 32bit extension for Windows"},
      {31, "No program associated with this file"},
  };
  for (const auto& c : cases) {
    shown.boxes.clear();
    answer(c.code);
    // The path must not name a readable text file: code 31 goes on to show such a file in a
    // window, whose event loop would hold the test.
    frame::ABRIRDOCUMENTO(nullptr, "/var/kovi/mensajes.txt");
    ASSERT_EQ(shown.boxes.size(), 1u) << c.code;
    EXPECT_EQ(shown.boxes[0].text, std::string(c.reason) + "\r\n/var/kovi/mensajes.txt") << c.code;
    // The runtime's plain message box.
    EXPECT_EQ(shown.boxes[0].caption, "") << c.code;
    EXPECT_EQ(shown.boxes[0].icon, runtime::Icon::None) << c.code;
    EXPECT_EQ(shown.boxes[0].buttons, runtime::button::OK) << c.code;
  }
}

TEST_F(OpenDocumentTest, SuccessAndTheCodesWithoutTextShowNothing) {
  // 33 is the first code above the limit of 32 and counts as opened. 32 itself is still a failure
  // but has no text, so it stays silent like the low codes listed here.
  for (int code : {runtime::kOpenSucceeded, 33, 1, 4, 7, 9, 17, 18, 22, 25, 30, 32}) {
    answer(code);
    frame::ABRIRDOCUMENTO(nullptr, "informe.peq");
    EXPECT_TRUE(shown.boxes.empty()) << code;
    shown.boxes.clear();
  }
  // One call for each listed code: the silence does not come from skipping the opener.
  EXPECT_EQ(opened.size(), 12u);
}

TEST_F(OpenDocumentTest, TrailingBlanksAreRemovedBeforeTheCallAndInTheMessage) {
  answer(31);
  frame::ABRIRDOCUMENTO(nullptr, "  C:\\KOVI\\mensajes.xyz    ");
  ASSERT_EQ(opened.size(), 1u);
  // Clipping takes the blanks at the end only; the two leading ones stay part of the name, both
  // for the opener and in the message.
  EXPECT_EQ(opened[0], "  C:\\KOVI\\mensajes.xyz");
  ASSERT_EQ(shown.boxes.size(), 1u);
  EXPECT_EQ(shown.boxes[0].text, "No program associated with this file\r\n  C:\\KOVI\\mensajes.xyz");
}

TEST_F(OpenDocumentTest, TheDesktopOpenerNamesAMissingFileOrFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string missing_file = QDir(dir.path()).filePath("mensajes.txt").toStdString();
  const std::string missing_folder = QDir(dir.path()).filePath("no_existe/mensajes.txt").toStdString();
  // The folder exists and only the file is missing, which gives a different reason from the
  // missing folder in the next call. The added blank is clipped, so the expected text ends with
  // the bare name.
  frame::ABRIRDOCUMENTO(nullptr, missing_file + " ");
  frame::ABRIRDOCUMENTO(nullptr, missing_folder);
  ASSERT_EQ(shown.boxes.size(), 2u);
  EXPECT_EQ(shown.boxes[0].text, "File not found\r\n" + missing_file);
  EXPECT_EQ(shown.boxes[1].text, "Path not found\r\n" + missing_folder);
}

}  // namespace

namespace {

// A text file that no program is associated with is shown in a window of the program after the
// message, its Windows-1252 lines as the user wrote them; a file that is not text is only named.
TEST_F(OpenDocumentTest, ATextFileNoProgramShowsIsShownInAWindowOfItsOwn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string text = QDir(dir.path()).filePath("mensajes.txt").toStdString();
  const std::string binary = QDir(dir.path()).filePath("datos.bin").toStdString();
  {
    // These objects live in a block of their own: its end closes the files, so their contents are
    // written before the procedure reads them.
    QFile t(QString::fromStdString(text)), b(QString::fromStdString(binary));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    // The byte ED opens a three-byte sequence in UTF-8 and "n" cannot continue it, so the UTF-8
    // reading fails and the text is read as Windows-1252, where ED is "í". The CR LF pairs reach
    // the text box as plain line feeds.
    t.write("L\xEDnea 3 rechazada\r\nL\xEDnea 7 rechazada\r\n");
    // The length is given because the literal holds a zero byte, where a plain C string would end.
    // That zero byte is what marks the file as not being text.
    b.write(QByteArray("\x01\x00\x02", 3));
  }
  answer(31);
  ui::ScriptedDriver user(std::chrono::seconds(20));  // the message boxes come to the user now
  // Two answers are queued, one for the message box of each call below.
  user.answer(runtime::button::OK);
  user.answer(runtime::button::OK);
  // The window's event loop runs until ?Close is pressed, so the procedure needs its own thread
  // while this one acts as the user.
  const int th = runtime::start([text] { frame::ABRIRDOCUMENTO(nullptr, text); });
  auto w = user.wait("mensajes.txt");
  EXPECT_EQ(w.value("?Texto"), "Línea 3 rechazada\nLínea 7 rechazada\n");
  EXPECT_EQ(w.text("?Archivo"), text);
  EXPECT_EQ(w.snapshot()->default_button, "?Close");
  w.press("?Close");
  ASSERT_TRUE(runtime::wait_finished(th, std::chrono::seconds(20)));
  const int other = runtime::start([binary] { frame::ABRIRDOCUMENTO(nullptr, binary); });
  // Nobody presses ?Close this time, so a window would keep the thread busy until the wait gives
  // up.
  ASSERT_TRUE(runtime::wait_finished(other, std::chrono::seconds(20))) << "no window for a file that is not text";
  const std::vector<ui::MessageRecord> said = user.messages();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].text, "No program associated with this file\r\n" + text);
  EXPECT_EQ(said[1].text, "No program associated with this file\r\n" + binary);
}

}  // namespace
