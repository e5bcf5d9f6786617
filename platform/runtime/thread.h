#pragma once
// Procedure threads.
//
// A procedure started "on a thread of its own" runs on a real std::thread with its own Thread
// context; a procedure called in turn is a plain nested C++ call on the caller's thread and shares
// its context (codes, session, error status, queue). Threads are numbered in the order they come
// to the runtime: the host's first thread (the first thread that asks for its context, normally
// main) is number 1, and every start() gives the next number.
//
//   int n = runtime::start([] { renu::BRWNAX(); });   // the tree starting a leaf
//   runtime::Thread& t = runtime::Thread::current();
//   t.request = 4; callee(); if (t.response == 1) ...
//   db::Session& s = t.session();                      // opened on first use, closed at thread end
//
// A started thread's procedure runs holding the module lock from its first to its last statement;
// it lets the lock go only while it waits (Thread::wait_event(), which windows and dialogs use).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/runtime/event.h"

namespace db {
class Session;
}

namespace runtime {

// Request codes handed to a called window (GlobalRequest) and its response (GlobalResponse).
enum Request { kNoRequest = 0, kInsertRecord = 1, kChangeRecord = 2, kDeleteRecord = 3, kSelectRecord = 4,
               kViewRecord = 6 };
enum Response { kNoResponse = 0, kRequestCompleted = 1, kRequestCancelled = 2 };

// The runtime's part of a thread's error status (the database part, ERROR() and ERRORCODE(), is
// db::Session::error()): the procedure names registered with the error manager by the windows
// open on the thread, innermost last.
struct ErrorStatus {
  std::vector<std::string> procedures;
  std::string last_message;  // text of the last message the error manager showed on this thread
};

class Thread {
 public:
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // The calling thread's context; a thread that was not started by start() (the host's) gets
  // one on first call.
  static Thread& current();
  // The context of a living thread by number (nullptr when there is none or it ended).
  static std::shared_ptr<Thread> find(int number);

  int number() const { return number_; }
  // True for threads made by start(); false for the host's own threads.
  bool started() const { return started_; }
  int stack_size() const { return stack_size_; }

  // The thread's database session: the one already current on the thread (a host that opened its
  // own), else one opened on first use from the process-wide connection (set_database()) and
  // closed when the thread ends. Throws std::logic_error when there is neither; the Session's own
  // constructor throws when the database cannot be opened. Call it only on this thread.
  db::Session& session();
  bool has_session() const;
  // Closes the session this context opened (no-op otherwise). Runs at the end of a started thread.
  void close_session();

  // Per-thread codes of the data library.
  int request = 0;    // GlobalRequest: 0 none, 1 insert, 2 change, 3 delete, 4 select, 6 view
  int response = 0;   // GlobalResponse: 0 none, 1 completed, 2 cancelled
  int scrolling = 0;  // scrolling code of the browses
  ErrorStatus status;

  EventQueue& queue() { return queue_; }
  // Waits for the first event that matches, letting the module lock go while it waits and taking
  // it back (to the same depth) before returning. Nothing on timeout. Call it only on this thread.
  std::optional<Event> wait_event(const EventQueue::Match& match,
                                  std::optional<std::chrono::steady_clock::time_point> deadline = {});
  // Takes a matching event without waiting (the module lock is let go and retaken around it,
  // so that other threads may run: a yield point).
  std::optional<Event> poll_event(const EventQueue::Match& match);

 private:
  friend int start(std::function<void()>, int);
  friend struct ThreadAccess;
  Thread(int number, bool started, int stack_size);

  int number_;
  bool started_;
  int stack_size_;
  EventQueue queue_;
  struct SessionHolder;
  std::unique_ptr<SessionHolder> session_;
};

// Shortcuts to the current thread's codes, as procedures name them.
inline int& GlobalRequest() { return Thread::current().request; }
inline int& GlobalResponse() { return Thread::current().response; }

// Runs proc on a new thread with a context of its own and returns the new thread's number.
// stack_size is the size the module asks for (25000); it is kept in the context, but the thread
// gets the platform's default stack, since a C++ procedure needs more than that.
int start(std::function<void()> proc, int stack_size = 25000);

// The connection every thread's session is opened from. Set by the host before the first start.
void set_database(const db::ConnectionSpec& conn);
std::optional<db::ConnectionSpec> database();

// Sends a notification to a thread: it receives an Event of kind Notify with the code, the
// sending thread's number and the parameter. False when there is no such thread.
bool notify(int code, int thread_number, int parameter = 0);
// Posts a user event (e.g. 99999) to a thread (0: the calling thread); window: the window it is
// for (0: whichever window runs its loop). False when there is no such thread.
bool post(int event, int thread_number = 0, int window = 0);
// Posts any event to a thread's queue (drivers deliver the user's actions this way). Never blocks
// and needs no module lock; false when there is no such thread.
bool post_event(int thread_number, Event e);

// For the host's own thread, which has no window loop: the next event for it (notifications of
// the tree, user events), waiting until the timeout; the module lock is let go while waiting.
std::optional<Event> next_message(std::chrono::milliseconds timeout);

// Numbers of the living threads made by start().
std::vector<int> started_threads();
// Waits until the thread has ended (true) or the timeout passed (false).
bool wait_finished(int thread_number, std::chrono::milliseconds timeout);
// Waits until every thread made by start() has ended.
bool wait_all_finished(std::chrono::milliseconds timeout);
// Waits until every thread made by start() has ended or has seen everything posted to it and is
// waiting for an event, or has passed since the call a yield point of a long process that found
// nothing waiting (a yield point passed before the call does not count: the thread went on
// working after it): the point where a driver may read what they published.
// Threads started meanwhile are waited for too. False on timeout.
bool wait_all_idle(std::chrono::milliseconds timeout);

}  // namespace runtime
