// The mail sender of report pages: the message it writes, where it goes, and that what it is
// given never becomes a header of its own.
#include "suite/security/output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>

#include <QStandardPaths>

#include "data/globals.h"
#include "platform/runtime/thread.h"
#include "platform/textfile/testing.h"
#include "platform/textfile/textfile.h"
#include "platform/ui/scripted_driver.h"

namespace {

class MailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = (dir.path() + "/informe").toStdString();
    std::ofstream(base + "001.wmf", std::ios::binary) << "pagina uno";
    std::ofstream(base + "002.wmf", std::ios::binary) << "pagina dos";
    textfile::LineFile f;
    ASSERT_TRUE(f.open(base + ".vub", textfile::LineFile::Mode::Create));
    f.write_line("#REPORT,AT(167,1292,10302,6698)");
    f.write_line(base + "001.wmf");
    f.write_line(base + "002.wmf");
    f.close();
  }
  void TearDown() override { pux28::set_mail_settings({}); }
  QTemporaryDir dir;
  std::string base;
};

TEST_F(MailTest, MessageWithThePageListAndItsPages) {
  const std::string m =
      pux28::page_list_message("CIA01", base + ".vub", "Renu:RptNAX", {"", "", "informes@empresa.co", "nomina@empresa.co"});
  EXPECT_EQ(m.rfind("From: informes@empresa.co\r\nTo: nomina@empresa.co\r\n", 0), 0u);
  EXPECT_NE(m.find("MIME-Version: 1.0\r\n"), std::string::npos);
  EXPECT_NE(m.find("Informe Renu:RptNAX: 2 páginas.\r\ninforme001.wmf\r\ninforme002.wmf\r\n"), std::string::npos);
  EXPECT_NE(m.find("filename=\"informe.vub\""), std::string::npos);
  EXPECT_NE(m.find("filename=\"informe001.wmf\""), std::string::npos);
  EXPECT_NE(m.find("filename=\"informe002.wmf\""), std::string::npos);
  EXPECT_NE(m.find(QByteArray("pagina dos").toBase64().toStdString()), std::string::npos);
  // Every part is closed by the boundary.
  const std::size_t b = m.find("boundary=\"") + 10;
  const std::string boundary = m.substr(b, m.find('"', b) - b);
  EXPECT_NE(m.find("\r\n--" + boundary + "--\r\n"), std::string::npos);
}

// A page list that is a link (planted where the list of a report goes) is neither read nor sent.
TEST_F(MailTest, APageListThatIsALinkSendsNothingOfWhatItPointsTo) {
  const std::string secret = (dir.path() + "/clave.txt").toStdString();
  std::ofstream(secret) << "clave secreta";
  const std::string planted = (dir.path() + "/otro.vub").toStdString();
  ASSERT_TRUE(textfile::testing::plant_link(planted, secret));
  const std::string m = pux28::page_list_message("CIA01", planted, "Renu:RptNAX", {"", "", "a@b.co", "c@d.co"});
  EXPECT_EQ(m.find(QByteArray("clave secreta").toBase64().toStdString()), std::string::npos);
  EXPECT_EQ(m.find("filename="), std::string::npos) << "nothing attached";
}

TEST_F(MailTest, LineBreaksInTheGivenTextsStartNoHeader) {
  const std::string m = pux28::page_list_message("CIA01\r\nBcc: otro@fuera.co", base + ".vub", "Renu:RptNAX\nX-Otro: 1",
                                                 {"", "", "a@b.co\r\nBcc: c@d.co", "e@f.co"});
  EXPECT_EQ(m.find("\r\nBcc:"), std::string::npos);
  EXPECT_EQ(m.find("\nX-Otro:"), std::string::npos);
  EXPECT_NE(m.find("From: a@b.co  Bcc: c@d.co\r\n"), std::string::npos);
}

TEST_F(MailTest, OutboxOrSendmail) {
  const QString outbox = dir.path() + "/buzon";
  pux28::set_mail_settings({outbox.toStdString(), "", "informes@empresa.co", "nomina@empresa.co"});
  EXPECT_EQ(O_ENVIARMAIL(0, "CIA01", "", "", "", base + ".vub", "Renu:RptNAX", 1, ""), 0);
  const QStringList written = QDir(outbox).entryList({"*.eml"}, QDir::Files);
  ASSERT_EQ(written.size(), 1);

  // A sendmail program reads the message on its standard input; it gets its arguments as a list,
  // so a file name with blanks and quotes reaches it whole and no shell sees it.
  const QString program = dir.path() + "/envia correo's";
  {
    std::ofstream s(program.toStdString());
    s << "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\ncat > \"$(dirname \"$0\")/mensaje\"\n";
  }
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  pux28::set_mail_settings({outbox.toStdString(), program.toStdString(), "informes@empresa.co", "nomina@empresa.co"});
  const pux28::MailResult r = pux28::send_page_list("CIA01", base + ".vub", "Renu:RptNAX");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.file.empty());
  QFile args(dir.path() + "/args"), message(dir.path() + "/mensaje");
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  EXPECT_EQ(args.readAll().toStdString(), "-t|-i|");
  ASSERT_TRUE(message.open(QIODevice::ReadOnly));
  EXPECT_EQ(message.readAll().left(25).toStdString(), "From: informes@empresa.co");
  EXPECT_EQ(QDir(outbox).entryList({"*.eml"}, QDir::Files).size(), 1) << "nothing more in the outbox";

  // A program that fails is reported as not sent.
  pux28::set_mail_settings({outbox.toStdString(), "/bin/false", "", "nomina@empresa.co"});
  EXPECT_NE(O_ENVIARMAIL(0, "CIA01", "", "", "", base + ".vub", "Renu:RptNAX", 1, ""), 0);
}

// The output-device dialog's file: "Disco" proposes a PDF in the documents folder, the chooser
// beside the entry names the file (a PDF for "Disco"), and a name of the user's own stays when the
// destination changes.
TEST(OutputDeviceDialog, TheFileFollowsTheDestinationUntilTheUserNamesIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  pux.PROCESO = "Renu:Rpt";
  pux.TMPFILE = "";
  pux.DESTINO = "";
  const std::string docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  // The printer's base name in the user's own report folder (never the shared temporary folder).
  const std::string own = pux28::report_folder() + "/Renu_Rpt";
  const std::string pdf = docs.size() + 13 <= 60 ? docs + "/Renu_Rpt.pdf" : own + ".pdf";
  const std::string chosen = (dir.path() + "/salida").toStdString();
  ui::ScriptedDriver user(std::chrono::seconds(20));
  const int th = runtime::start([] { O_GETDEV(); });
  auto w = user.wait(pux28::kDeviceDialogTitle);
  struct Step {
    const char* name;
    std::function<void()> act;
    std::string file;
  };
  const std::vector<Step> steps = {
      {"the printer: a base name in the user's report folder", [] {}, own},
      {"Disco: a PDF in the documents folder", [&] { w.choose("?PUX:DESTINO", "Disco"); }, pdf},
      {"back to the printer", [&] { w.choose("?PUX:DESTINO", "Impresora"); }, own},
      {"Disco again, then the chooser: its name as a PDF",
       [&] {
         w.choose("?PUX:DESTINO", "Disco");
         user.answer_file(chosen);
         w.press("?LookupTMPFILE");
       },
       chosen + ".pdf"},
      {"a name of the user's own stays", [&] { w.choose("?PUX:DESTINO", "Archivo"); }, chosen + ".pdf"},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    st.act();
    EXPECT_EQ(w.value("?PUX:TMPFILE"), st.file);
  }
  const std::vector<ui::DialogRequest> dialogs = user.dialogs();
  ASSERT_FALSE(dialogs.empty());
  const ui::DialogRequest& asked = dialogs.back();
  EXPECT_EQ(asked.kind, ui::DialogKind::File);
  EXPECT_TRUE(asked.save);
  EXPECT_NE(asked.filter.find("*.pdf"), std::string::npos);
  w.press("?OK");
  ASSERT_TRUE(runtime::wait_finished(th, std::chrono::seconds(20)));
  EXPECT_EQ(pux.TMPFILE.clip(), chosen + ".pdf");
  EXPECT_EQ(pux.DESTINO.clip(), "Archivo");
}

// With no recipient neither the outbox nor the program gets a message that reaches no one, and
// the result says why.
TEST_F(MailTest, AMessageWithoutRecipientIsNotSentAndSaysWhy) {
  const QString outbox = dir.path() + "/buzon";
  for (const std::string& to : {std::string(), std::string("  "), std::string("\r\n")}) {
    SCOPED_TRACE("[" + to + "]");
    pux28::set_mail_settings({outbox.toStdString(), "", "informes@empresa.co", to});
    const pux28::MailResult r = pux28::send_page_list("CIA01", base + ".vub", "Renu:RptNAX");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("destinatario"), std::string::npos) << r.error;
    EXPECT_TRUE(QDir(outbox).entryList({"*.eml"}, QDir::Files).isEmpty());
  }
}

}  // namespace
