#pragma once
// A fixture for the interchange runs: a fresh database with the module's tables, procedure threads
// opening their sessions on it, a message file in a folder of its own, a document opener that
// records what it is handed, and a driver that answers every dialog with its default at once and
// records it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/globals.h"
#include "data/messages.h"
#include "data/nax.h"
#include "data/tables.h"
#include "novelties/message_file.h"
#include "platform/db/testing.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "platform/textfile/textfile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/recording_driver.h"
#include "platform/ui/driver.h"

namespace interchange::testing {

using AnsweringDriver = ui::testing::RecordingDriver;

inline std::string file_bytes(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void write_file(const std::string& p, const std::string& b) {
  std::ofstream out(p, std::ios::binary);
  out << b;
}

// A folder of the test's own that holds the message file and the test's files, with a document
// opener that records the files handed to it; all undone when it goes.
class MessageFolder {
 public:
  MessageFolder() {
    folder_ = std::filesystem::temp_directory_path() / ("kovi_ix_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
    novelties::close_message_file();
    data::set_rru_file_name((folder_ / "KOVIRRU.TXT").string());
    runtime::set_document_opener([this](const std::string& p) {
      std::lock_guard l(m_);
      opened_.push_back(p);
      return runtime::kOpenSucceeded;
    });
  }
  ~MessageFolder() {
    runtime::set_document_opener(nullptr);
    novelties::close_message_file();
    data::set_rru_file_name("");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  MessageFolder(const MessageFolder&) = delete;
  MessageFolder& operator=(const MessageFolder&) = delete;
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  const std::filesystem::path& folder() const { return folder_; }
  std::vector<std::string> opened() {
    std::lock_guard l(m_);
    return opened_;
  }

 private:
  std::filesystem::path folder_;
  std::mutex m_;
  std::vector<std::string> opened_;
};

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    runtime::set_database(tdb.connection());
    files_.emplace();
    ui::set_driver(&driver);
    glo.ARCHIVO.clear();
    glo.BORRA.clear();
    glo.VALIDA = 0;
    glo.TREG = 0;
    glo.USUARIO = "ana";
    glo.EMPRESA = "Industrias Andinas";
  }
  void TearDown() override {
    runtime::wait_all_finished(std::chrono::seconds(20));
    ui::set_driver(nullptr);
    files_.reset();
  }

  // Runs fn on a procedure thread of its own and waits for it to end.
  static void run(std::function<void()> fn) {
    const int n = runtime::start(std::move(fn));
    ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(60)));
  }
  std::string path(const std::string& name) const { return files_->path(name); }
  static std::string bytes(const std::string& p) { return file_bytes(p); }
  static void write_bytes(const std::string& p, const std::string& b) { write_file(p, b); }
  // The lines of a file, decoded, without their line ends and trailing blanks.
  static std::vector<std::string> lines(const std::string& p) {
    std::vector<std::string> out;
    textfile::LineFile f;
    if (!f.open(p, textfile::LineFile::Mode::Read)) return out;
    std::string l;
    while (f.read_line(l)) out.push_back(l);
    return out;
  }
  // The message file's lines after its four heading lines.
  std::vector<std::string> message_lines() const {
    auto all = lines(data::rru_file_name());
    if (all.size() < 4) return {};
    return {all.begin() + 4, all.end()};
  }
  std::vector<std::string> opened() { return files_->opened(); }
  // Messages shown, as "text|caption|icon".
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& d : driver.dialogs())
      if (d.kind == ui::DialogKind::Message)
        out.push_back(d.text + "|" + d.caption + "|" + runtime::icon_name(d.icon));
    return out;
  }

  static void put(const data::NAX& n) {
    auto& f = db::access<data::NAX>();
    f.buffer() = n;
    ASSERT_EQ(f.insert(), 0) << n.NUMERO;
  }
  template <class R>
  static void put_row(const R& r) {
    auto& f = db::access<R>();
    f.buffer() = r;
    ASSERT_EQ(f.insert(), 0) << R::def().name;
  }
  // Every novelty, by number.
  static std::vector<data::NAX> stored() {
    std::vector<data::NAX> out;
    auto& f = db::access<data::NAX>();
    EXPECT_EQ(f.sql("SELECT * FROM NAX ORDER BY NUMERO"), 0);
    while (f.next() == 0) out.push_back(f.buffer());
    return out;
  }
  static std::vector<std::string> numbers() {
    std::vector<std::string> out;
    for (const auto& n : stored()) out.push_back(n.NUMERO.str());
    return out;
  }

  db::testing::TestDatabase tdb;
  AnsweringDriver driver;
  std::optional<MessageFolder> files_;
};

}  // namespace interchange::testing
