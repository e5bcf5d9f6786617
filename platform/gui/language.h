#pragma once
// The desktop speaks Spanish whatever the machine's locale: the toolkit's own texts (file chooser,
// calendar, standard buttons, context menus of entries) come from its Spanish translation, and
// every dialog, calendar and number format uses the Spanish locale.
//
//   QApplication app(argc, argv);
//   gui::use_spanish();        // the QtDriver does it when it installs itself
//
// Idempotent; GUI thread. Returns false when the toolkit's translation is not installed (the
// locale is set all the same, so the calendar still names its months in Spanish).
namespace gui {

bool use_spanish();

}  // namespace gui
