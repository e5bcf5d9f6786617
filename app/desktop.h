#pragma once
// The host's desktop loop: the Qt front end on the host's first thread, the host procedure on a
// thread of its own. It returns when every procedure thread has ended (the user closed the tree,
// gave up the login, or the last procedure finished), never merely because a window closed: the
// login window is the last window open for a moment between the login and the tree.
//
//   QApplication qapp(argc, argv);
//   ...database ready, runtime::set_database(...)...
//   const int rc = app::run_desktop(profile);
//
// Needs a QApplication on the calling thread and no QtDriver installed yet.
#include <string>

#include "platform/db/connection.h"

namespace app {

// Shows the windows of every procedure until all have ended; 0 when they did. The preselection is
// the host's --proceso (see host_procedure()).
int run_desktop(const db::Profile& profile, const std::string& preselection = {});

}  // namespace app
