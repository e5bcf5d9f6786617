#pragma once
// The print preview of the desktop front end: the report's page files, one at a time from page 1
// (each played back when it is shown), with page buttons, zoom steps ("Acercar", "Alejar", also
// Ctrl++ and Ctrl+-) and "Ajustar al ancho" (the page as wide as the window, following its
// resizes); it opens at the page's own size, as wide as the page within the screen, "Imprimir" (answers OK) and "Cerrar" (answers Cancel).
// GUI thread only; shown by show_dialog() for a DialogKind::Preview request.
#include <QWidget>
#include <functional>

#include "platform/ui/driver.h"

namespace gui {

QWidget* show_preview(const ui::DialogRequest& request, QWidget* parent,
                      std::function<void(const ui::DialogAnswer&)> done);

}  // namespace gui
