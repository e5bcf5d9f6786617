/*
 * Checks that two started threads get separate database sessions, that the host thread keeps its
 * own, and that the sessions of the threads are closed once they have finished. Each thread
 * records what it saw in a local structure, which the test reads only after waiting for that
 * thread.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <chrono>

#include "platform/db/session.h"
#include "platform/db/testing.h"
#include "platform/runtime/thread.h"

namespace {

using namespace std::chrono_literals;
using runtime::Thread;

constexpr auto kTimeout = 20s;

TEST(ThreadSessions, EachThreadOpensItsOwnSessionAndClosesItAtTheEnd) {
  db::testing::TestDatabase tdb;
  runtime::set_database(tdb.connection());
  struct Seen {
    db::Session* session = nullptr;
    std::string connection;
    bool current = false;
    int one = 0;
  };
  Seen a, b;
  auto body = [](Seen& s) {
    db::Session& session = Thread::current().session();
    s.session = &session;
    s.connection = session.qdb().connectionName().toStdString();
    s.current = db::Session::current() == &session && &Thread::current().session() == &session;
    QSqlQuery q(session.qdb());
    if (q.exec("SELECT 1") && q.next()) s.one = q.value(0).toInt();
  };
  // Both threads write to a and b by reference, so the waits below must succeed before these are
  // read.
  int na = runtime::start([&] { body(a); });
  int nb = runtime::start([&] { body(b); });
  ASSERT_TRUE(runtime::wait_finished(na, kTimeout));
  ASSERT_TRUE(runtime::wait_finished(nb, kTimeout));
  EXPECT_EQ(a.one, 1);
  EXPECT_EQ(b.one, 1);
  EXPECT_TRUE(a.current);
  EXPECT_TRUE(b.current);
  EXPECT_NE(a.connection, b.connection);
  EXPECT_NE(a.session, &tdb.session());
  EXPECT_NE(b.session, &tdb.session());
  // The host thread keeps the session it made current itself.
  EXPECT_EQ(&Thread::current().session(), &tdb.session());
  // Can be checked right after the wait, because a thread closes its session before its number
  // leaves the registry.
  EXPECT_FALSE(QSqlDatabase::contains(QString::fromStdString(a.connection)));
  EXPECT_FALSE(QSqlDatabase::contains(QString::fromStdString(b.connection)));
}

}  // namespace
