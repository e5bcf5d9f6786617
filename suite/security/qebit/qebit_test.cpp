#include "suite/security/qebit/qebit.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "data/globals.h"
#include "platform/core/utf8.h"
#include "platform/db/command.h"
#include "platform/db/testing.h"
#include "suite/security/pux28.h"
#include "suite/security/qebit/command_line.h"
#include "suite/security/tables.h"

namespace {

// ----- The parameter list -------------------------------------------------------------------------

TEST(QebitParameters, SplitsUserPasswordStepGroupAndCompany) {
  const struct {
    const char* text;
    bool ok;
    const char *user, *password, *step, *group, *company;
  } cases[] = {
      {"ana,Secreto-1,S,NOM,01", true, "ana", "Secreto-1", "S", "NOM", "01"},
      {"ana,se,cr,eto,S,NOM,01", true, "ana", "se,cr,eto", "S", "NOM", "01"},  // commas in the password
      {"ana,Secreto-1,,,", true, "ana", "Secreto-1", "", "", ""},              // blank step, group, company
      {"ana,,,S,NOM,01", true, "ana", ",", "S", "NOM", "01"},
      {"ana,Secreto-1,S,NOM", false, "", "", "", "", ""},  // company missing
      {"ana,Secreto-1", false, "", "", "", "", ""},
      {"", false, "", "", "", "", ""},
      {",Secreto-1,S,NOM,01", false, "", "", "", "", ""},  // blank user
      {"ana,,S,NOM,01", true, "ana", "", "S", "NOM", "01"},  // blank password: it comes on standard input
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    qebit::Parameters p;
    std::string error;
    ASSERT_EQ(qebit::parse_parameters(c.text, p, error), c.ok);
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(error.find("Secreto"), std::string::npos);
      continue;
    }
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(p.user, c.user);
    EXPECT_EQ(p.password, c.password);
    EXPECT_EQ(p.step, c.step);
    EXPECT_EQ(p.group, c.group);
    EXPECT_EQ(p.company, c.company);
  }
}

// ----- Runs over a database ------------------------------------------------------------------------

// The --db text of the test database, as an administrator would type it.
std::string database_argument(db::testing::TestDatabase& tdb) {
  if (!tdb.postgres()) return tdb.connection().path;
  std::string pg = std::getenv("KOVI_TEST_PG");
  return pg + (pg.find('?') == std::string::npos ? "?" : "&") + "schema=" + tdb.connection().schema;
}

class QebitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pux28::set_hash_cost(pux28::HashCost::Minimal);
    ASSERT_TRUE(tdb.session().create_tables(pux28::tables()));
    ASSERT_TRUE(pux28::create_group("ADM", "Administradores", true));
    ASSERT_TRUE(pux28::create_group("NOM", "Nómina", false));
    ASSERT_TRUE(pux28::create_user("admin", "Administrador", "Admin-Clave-1", "ADM", "01"));
    ASSERT_TRUE(pux28::create_user("ana", "Ana Pérez", "Ana-Clave-2", "NOM", "01"));
    db_ = database_argument(tdb);
  }
  void TearDown() override { pux28::set_hash_cost(pux28::HashCost::Standard); }

  struct Result {
    int code;
    std::string out, err;
  };
  // Runs in this process, as the program's main does.
  Result run(const std::string& params, std::vector<std::string> rest, const std::string& input = {}) {
    std::vector<std::string> args{params, "--db", db_};
    args.insert(args.end(), rest.begin(), rest.end());
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = qebit::run(args, in, out, err);
    return {code, out.str(), err.str()};
  }
  // Runs the built program.
  Result run_binary(const std::string& params, QStringList rest, const std::string& input = {}) {
    QProcess p;
    QStringList args{QString::fromStdString(params), "--db", QString::fromStdString(db_)};
    args += rest;
    p.start(KOVI_QEBIT_PATH, args);
    EXPECT_TRUE(p.waitForStarted(30000));
    if (!input.empty()) p.write(input.data(), static_cast<qint64>(input.size()));
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
  }

  db::testing::TestDatabase tdb;
  std::string db_;
};

TEST_F(QebitTest, ProgramListsUsersForAnAdministrator) {
  const Result r = run_binary("admin,Admin-Clave-1,S,ADM,01", {"list-users"});
  ASSERT_EQ(r.code, qebit::kOk) << r.err;
  EXPECT_NE(r.out.find("admin\tAdministrador\tADM\t01\tactivo\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ana\tAna Pérez\tNOM\t01\tactivo\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("$argon2"), std::string::npos) << "hashes are never shown";
  EXPECT_EQ(r.out.find("Admin-Clave-1"), std::string::npos);
}

// Started from the menu, the caller's password is not on the command line but on the first line of
// standard input; a new user's password follows on the next line.
TEST_F(QebitTest, ProgramTakesTheCallersPasswordFromStandardInputWhenItsFieldIsBlank) {
  Result r = run_binary("admin,,S,ADM,01", {"list-users"}, "Admin-Clave-1\n");
  ASSERT_EQ(r.code, qebit::kOk) << r.err;
  EXPECT_NE(r.out.find("ana\tAna Pérez\tNOM\t01\tactivo\n"), std::string::npos) << r.out;
  r = run_binary("admin,,S,ADM,01", {"add-user", "luis", "Luis Gómez", "NOM", "02"}, "Admin-Clave-1\nLuis-Clave-3\n");
  ASSERT_EQ(r.code, qebit::kOk) << r.err;
  std::string error;
  EXPECT_TRUE(pux28::login("luis", "Luis-Clave-3", error)) << error;
  EXPECT_EQ(run_binary("admin,,S,ADM,01", {"list-users"}, "Clave-Equivocada\n").code, qebit::kRefused);
  r = run_binary("admin,,S,ADM,01", {"list-users"});
  EXPECT_EQ(r.code, qebit::kUsage);
  EXPECT_NE(r.err.find("falta la contraseña"), std::string::npos) << r.err;
}

TEST_F(QebitTest, ProgramRefusesAWrongPasswordWithoutEchoingIt) {
  const Result r = run_binary("admin,Clave-Equivocada,S,ADM,01", {"list-users"});
  EXPECT_EQ(r.code, qebit::kRefused);
  EXPECT_NE(r.err.find("acceso denegado"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("ana"), std::string::npos);
  EXPECT_EQ((r.out + r.err).find("Clave-Equivocada"), std::string::npos);
}

TEST_F(QebitTest, RefusesCallersThatAreNoAdministrators) {
  const struct {
    const char* what;
    const char* params;
  } cases[] = {
      {"not in an administrator group", "ana,Ana-Clave-2,S,ADM,01"},  // the group on the line counts for nothing
      {"unknown user", "nadie,Admin-Clave-1,S,ADM,01"},
      {"another user's password", "admin,Ana-Clave-2,S,ADM,01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = run(c.params, {"add-group", "X", "Intrusos", "--admin"});
    EXPECT_EQ(r.code, qebit::kRefused) << r.err;
    EXPECT_NE(r.err.find("acceso denegado"), std::string::npos) << r.err;
  }
  EXPECT_EQ(pux28::list_groups().size(), 2u);
  const Result missing = run("admin,Admin-Clave-1,S,ADM", {"list-users"});
  EXPECT_EQ(missing.code, qebit::kUsage);
  EXPECT_EQ(missing.err.find("Admin-Clave-1"), std::string::npos);
}

TEST_F(QebitTest, AddsUsersWithThePasswordFromStandardInput) {
  const std::string admin = "admin,Admin-Clave-1,S,ADM,01";
  Result r = run(admin, {"add-user", "luis", "Luis Gómez", "NOM", "02"}, "Luis-Clave-3\n");
  ASSERT_EQ(r.code, qebit::kOk) << r.err;
  std::string error;
  EXPECT_TRUE(pux28::login("luis", "Luis-Clave-3", error)) << error;
  EXPECT_EQ(pux.COMPANIA, "02");

  r = run(admin, {"set-password", "luis"}, "Luis-Nueva-4\r\n");
  ASSERT_EQ(r.code, qebit::kOk) << r.err;
  EXPECT_FALSE(pux28::login("luis", "Luis-Clave-3", error));
  EXPECT_TRUE(pux28::login("luis", "Luis-Nueva-4", error)) << error;

  EXPECT_EQ(run(admin, {"add-user", "rosa", "Rosa", "NOM"}).code, qebit::kFailed);  // no password given
  EXPECT_EQ(run(admin, {"add-user", "rosa", "Rosa", "NOEXISTE"}, "Rosa-Clave\n").code, qebit::kFailed);
  EXPECT_EQ(run(admin, {"add-user", "luis", "Luis", "NOM"}, "Otra\n").code, qebit::kFailed);
  EXPECT_EQ(pux28::list_users().size(), 3u);

  EXPECT_EQ(run(admin, {"disable-user", "admin"}).code, qebit::kFailed);  // not oneself
  ASSERT_EQ(run(admin, {"disable-user", "luis"}).code, qebit::kOk);
  EXPECT_FALSE(pux28::login("luis", "Luis-Nueva-4", error));
}

TEST_F(QebitTest, GrantsAndRevokesProcedureRights) {
  const std::string admin = "admin,Admin-Clave-1,S,ADM,01";
  Result r = run(admin, {"grant", "NOM", "Renu:BrwNAX", "run,add,change"});
  ASSERT_EQ(r.code, qebit::kOk) << r.err;
  r = run(admin, {"grant", "user:ana", "Renu:BrwNAX", "run,view"});
  ASSERT_EQ(r.code, qebit::kOk) << r.err;
  EXPECT_EQ(O_VERIFI("ana", "KOVI", "Renu:BrwNAX"), 1);
  EXPECT_EQ(pux.A_ADI + pux.A_MOD + pux.A_BOR, 0);
  EXPECT_EQ(pux.A_VERONLY, 1);

  r = run(admin, {"list-rights", "NOM"});
  ASSERT_EQ(r.code, qebit::kOk) << r.err;
  EXPECT_EQ(r.out, "KOVI\tgroup:NOM\tRenu:BrwNAX\trun,add,change\n");

  ASSERT_EQ(run(admin, {"revoke", "ana", "Renu:BrwNAX"}).code, qebit::kOk);
  EXPECT_EQ(O_VERIFI("ana", "KOVI", "Renu:BrwNAX"), 1);
  EXPECT_EQ(pux.A_ADI, 1);
  EXPECT_EQ(pux.A_MOD, 1);
  EXPECT_EQ(run(admin, {"revoke", "ana", "Renu:BrwNAX"}).code, qebit::kFailed);

  // Another application, by option.
  ASSERT_EQ(run(admin, {"--app", "OTRA", "grant", "NOM", "Renu:BrwCLX", "run"}).code, qebit::kOk);
  EXPECT_EQ(O_VERIFI("ana", "OTRA", "Renu:BrwCLX"), 1);
  EXPECT_EQ(O_VERIFI("ana", "KOVI", "Renu:BrwCLX"), 0);

  EXPECT_EQ(run(admin, {"grant", "NOM", "Renu:BrwNAX", "run,fly"}).code, qebit::kUsage);
  EXPECT_EQ(run(admin, {"grant", "nadie", "Renu:BrwNAX", "run"}).code, qebit::kFailed);
  EXPECT_EQ(run(admin, {"grant", "NOM", "Renu:BrwNAX"}).code, qebit::kUsage);
  EXPECT_EQ(run(admin, {"fly"}).code, qebit::kUsage);
}

TEST_F(QebitTest, BareSubjectNamingBothAUserAndAGroupIsRefused) {
  ASSERT_TRUE(pux28::create_group("ana", "Grupo ana", false));
  const std::string admin = "admin,Admin-Clave-1,S,ADM,01";
  const Result r = run(admin, {"grant", "ana", "Renu:BrwNAX", "run"});
  EXPECT_EQ(r.code, qebit::kFailed);
  EXPECT_NE(r.err.find("user:ana"), std::string::npos) << r.err;
  ASSERT_EQ(run(admin, {"grant", "group:ana", "Renu:BrwNAX", "run"}).code, qebit::kOk);
  const auto rows = pux28::list_rights("ana");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, pux28::Subject::Group);
}

TEST_F(QebitTest, SetsUpWhatTheModuleReadsPerControlFieldAndTable) {
  const std::string admin = "admin,Admin-Clave-1,S,ADM,01";
  auto ok = [&](std::vector<std::string> args) {
    const Result r = run(admin, std::move(args));
    EXPECT_EQ(r.code, qebit::kOk) << r.err;
    return r.out;
  };
  // Rights per control: the switch and one right per control and group.
  EXPECT_EQ(LEERSPR("KOVI", "Renu:BrwCLX"), "0");
  ok({"set-control", "Renu:BrwCLX", "?Insert:3", "NOM", "hide"});
  ok({"set-control", "Renu:BrwCLX", "?Delete:3", "-", "disable"});
  ok({"set-control", "Renu:FrmCLX", "?CLX:DESCRIPCION", "NOM", "disable-on-change"});
  EXPECT_EQ(LEERSPR("KOVI", "Renu:BrwCLX"), "1");  // a control right puts the switch on
  EXPECT_EQ(LEERSCC("KOVI", "Renu:BrwCLX", "?Insert:3", "NOM"), "1 ");
  EXPECT_EQ(LEERSCC("KOVI", "Renu:BrwCLX", "?Delete:3", "NOM"), "1D");  // the row for every group
  EXPECT_EQ(LEERSCC("KOVI", "Renu:FrmCLX", "?CLX:DESCRIPCION", "NOM"), "2S");
  ok({"control-switch", "Renu:BrwCLX", "off"});
  EXPECT_EQ(LEERSPR("KOVI", "Renu:BrwCLX"), "0");
  ok({"control-switch", "Kovi:TreeApp", "on"});  // also the tree's filter
  EXPECT_EQ(LEERSPR("KOVI", "Kovi:TreeApp"), "1");
  EXPECT_EQ(ok({"list-controls", "Renu:BrwCLX"}),
            "KOVI\tRENU:BRWCLX\tswitch off\n"
            "KOVI\tRENU:BRWCLX\t?DELETE:3\t-\tdisable\n"
            "KOVI\tRENU:BRWCLX\t?INSERT:3\tNOM\thide\n");

  // Audit settings per table; what is not given stays.
  EXPECT_EQ(LEERSFL("CLX"), std::string(18, ' ') + "000");
  ok({"set-table", "CLX", "audit=AUDCLX", "field-rights=on"});
  ok({"set-table", "clx", "by-group=on"});
  EXPECT_EQ(LEERSFL("CLX"), "AUDCLX" + std::string(12, ' ') + "110");
  ok({"set-table", "NAX", "closed=on"});
  EXPECT_EQ(LEERSFL("NAX").substr(18), "001");
  EXPECT_EQ(ok({"list-tables"}),
            "CLX\taudit=AUDCLX\tfield-rights=on\tby-group=on\tclosed=off\n"
            "NAX\taudit=\tfield-rights=off\tby-group=off\tclosed=on\n");

  // Rights per field: prompt and flags, for a group or for every group.
  ok({"set-field", "CLX", "?CLX:CLASE", "NOM", "prompt=Código :", "required", "disable-on-change"});
  ok({"set-field", "CLX", "?CLX:DESCRIPCION", "-", "hide", "disable"});
  EXPECT_EQ(LEERSFC("CLX", "?CLX:CLASE", "NOM"), core::pad("Código :", 20) + "00101");
  EXPECT_EQ(LEERSFC("CLX", "?CLX:DESCRIPCION", "NOM"), std::string(20, ' ') + "10010");
  ok({"set-field", "CLX", "?CLX:DESCRIPCION", "-", "none"});
  EXPECT_EQ(LEERSFC("CLX", "?CLX:DESCRIPCION", "NOM"), std::string(20, ' ') + "00000");
  EXPECT_EQ(ok({"list-fields", "CLX"}),
            "CLX\t?CLX:CLASE\tNOM\tprompt=Código :\trequired,disable-on-change\n"
            "CLX\t?CLX:DESCRIPCION\t-\tprompt=\tnone\n");

  // Mistakes are refused and store nothing.
  const struct {
    std::vector<std::string> args;
    int code;
    const char* why;
  } refused[] = {
      {{"set-control", "Renu:BrwCLX", "?Insert:3", "NOEXISTE", "hide"}, qebit::kFailed, "no existe"},
      {{"set-control", "Renu:BrwCLX", "Insert", "NOM", "hide"}, qebit::kFailed, "no es un nombre de control"},
      {{"set-control", "Renu:BrwCLX", "?Insert:3", "NOM", "fly"}, qebit::kUsage, "desconocido"},
      {{"control-switch", "Renu:BrwCLX", "si"}, qebit::kUsage, "on u off"},
      {{"set-table", "CLX", "audit=UN-IDENTIFICADOR-LARGO"}, qebit::kUsage, "18 caracteres"},
      {{"set-table", "CLX", "closed"}, qebit::kUsage, "desconocido"},
      {{"set-field", "CLX", "?CLX:CLASE", "NOM", "prompt=Un texto de más de veinte"}, qebit::kUsage, "20 caracteres"},
      {{"set-field", "CLX", "?CLX:CLASE", "NOM", "none", "hide"}, qebit::kUsage, "desconocido"},
  };
  for (const auto& c : refused) {
    const Result r = run(admin, c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
  }
  EXPECT_EQ(LEERSCC("KOVI", "Renu:BrwCLX", "?Insert:3", "NOM"), "1 ");
  EXPECT_EQ(LEERSFL("CLX"), "AUDCLX" + std::string(12, ' ') + "110");
  EXPECT_EQ(LEERSFC("CLX", "?CLX:CLASE", "NOM"), core::pad("Código :", 20) + "00101");
}

TEST_F(QebitTest, HelpListsEveryCommand) {
  const Result help = run_binary("--help", {});
  ASSERT_EQ(help.code, qebit::kOk);
  for (const char* cmd : {"list-users", "add-user", "set-password", "enable-user", "disable-user", "list-groups",
                          "add-group", "list-rights", "grant", "revoke", "list-controls", "control-switch",
                          "set-control", "list-tables", "set-table", "list-fields", "set-field"}) {
    const std::string line = "  " + std::string(cmd);
    EXPECT_TRUE(help.out.find(line + " ") != std::string::npos || help.out.find(line + "\n") != std::string::npos)
        << cmd;
    // Each is a command: with no arguments it asks for them (or runs), it is never unknown.
    const Result r = run("admin,Admin-Clave-1,S,ADM,01", {cmd});
    EXPECT_EQ(r.err.find("orden desconocida"), std::string::npos) << cmd << ": " << r.err;
  }
}

}  // namespace

namespace {

// Nothing is made where the caller has not been let in: a mistyped file is not created, a database
// of another application gets no tables, and a table of the framework's name whose columns are
// not its own is refused instead of misread.
TEST_F(QebitTest, NothingIsCreatedBeforeTheLoginAndAForeignUserTableIsRefused) {
  const std::string folder = std::filesystem::temp_directory_path() / ("kovi_qebit_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string mistyped = folder + "/kovi.bd";
  std::vector<std::string> args{"admin,Admin-Clave-1,S,ADM,01", "--db", mistyped, "list-users"};
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(qebit::run(args, in, out, err), qebit::kFailed);
  EXPECT_NE(err.str().find("no existe"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(mistyped));

  const struct {
    const char* what;
    const char* schema;  // the other application's table
    int code;
    const char* told;
  } cases[] = {
      {"another application's database", "CREATE TABLE FACTURAS (NUMERO INTEGER)", qebit::kRefused, "no tiene usuarios"},
      {"a user table of another shape", "CREATE TABLE PUXUSR (CLAVE TEXT, USUARIO TEXT)", qebit::kFailed, "PUXUSR"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = folder + "/otra" + std::to_string(n++) + ".db";
    {
      db::Session other(db::ConnectionSpec::parse(file));
      ASSERT_TRUE(other.exec(c.schema));
    }
    std::vector<std::string> a{"admin,Admin-Clave-1,S,ADM,01", "--db", file, "list-users"};
    std::ostringstream o, e;
    EXPECT_EQ(qebit::run(a, in, o, e), c.code);
    EXPECT_NE(e.str().find(c.told), std::string::npos) << e.str();
    db::Session other(db::ConnectionSpec::parse(file));
    EXPECT_EQ(other.table_names().size(), 1u) << "tables were made before the login";
  }
  std::filesystem::remove_all(folder);
}

// On a server, a schema named by mistake is not made for the caller either.
TEST_F(QebitTest, AMistypedSchemaIsNotMade) {
  if (!tdb.postgres()) GTEST_SKIP() << "schemas are the server's";
  const std::string pg = std::getenv("KOVI_TEST_PG");
  const std::string mistyped = "kovi_no_such_" + std::to_string(::getpid());
  const std::string arg = pg + (pg.find('?') == std::string::npos ? "?" : "&") + "schema=" + mistyped;
  std::vector<std::string> args{"admin,Admin-Clave-1,S,ADM,01", "--db", arg, "list-users"};
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_NE(qebit::run(args, in, out, err), 0);
  EXPECT_NE(err.str().find(mistyped), std::string::npos) << err.str();
  EXPECT_FALSE(db::any_row("qebit-test:schema", "SELECT 1 FROM pg_namespace WHERE nspname = ?", mistyped).value())
      << "the schema was made before the login";
}

// What every local user can read of a running qebit (its argument list) holds neither the caller's
// password nor the database's: the caller's waits on the input here, so the program is still
// running when its argument list is read.
TEST_F(QebitTest, TheArgumentListShowsNoPassword) {
  QProcess p;
  p.start(KOVI_QEBIT_PATH, {"admin,,S,ADM,01", "--db", "postgresql://kovi:S3cr3t-Pg@127.0.0.1:1/nomina?pass%77ord=Otra-Clave",
                            "list-users"});
  ASSERT_TRUE(p.waitForStarted(30000));
  const std::string cmdline = "/proc/" + std::to_string(p.processId()) + "/cmdline";
  std::string seen;
  for (int i = 0; i < 100; ++i) {  // until the program has blanked what it was given
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(cmdline, std::ios::binary);
    seen.assign(std::istreambuf_iterator<char>(in), {});
    if (seen.find("postgresql://kovi:") != std::string::npos && seen.find("S3cr3t-Pg") == std::string::npos &&
        seen.find("Otra-Clave") == std::string::npos)
      break;
  }
  EXPECT_NE(seen.find("postgresql://kovi:"), std::string::npos) << "the program was not read while it ran";
  EXPECT_EQ(seen.find("S3cr3t-Pg"), std::string::npos);
  EXPECT_EQ(seen.find("Otra-Clave"), std::string::npos);
  p.write("Admin-Clave-1\n");
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(60000));
}

}  // namespace
