#pragma once
// The dialogs of the model as Qt widgets (GUI thread only; used by QtDriver).
//
// show_dialog() builds the dialog for a request and shows it without waiting: open() for the
// window-modal ones (modal to `parent`, the top window of the asking thread, so that other
// threads' windows stay usable), popup() for menus. `done` is called exactly once with the
// answer: when the user answers, or with the request's default when the dialog goes away
// unanswered. The dialog deletes itself when it is finished.
#include <QDate>
#include <QPoint>
#include <functional>

#include "platform/ui/driver.h"

class QWidget;

namespace gui {

QWidget* show_dialog(const ui::DialogRequest& request, QWidget* parent, QPoint menu_at,
                     std::function<void(const ui::DialogAnswer&)> done);

// Day numbers (platform/core/date.h) and dates of the calendar.
QDate date_of(int day_number);  // invalid for 0
int day_number_of(const QDate& d);

// The file picker's filter from the model's "Textos|*.txt|Todos|*.*".
QString file_filter(const std::string& filter);

// The model's message text with "|" as line breaks.
QString message_text(const std::string& text);

}  // namespace gui
