// The Qt driver on the offscreen platform: procedures on threads of their own, windows driven with
// real key and mouse events, dialogs answered by clicking them.
#include "platform/gui/qt_driver.h"

#include <gtest/gtest.h>

#include "platform/gui/testing.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <mutex>

#include "platform/core/date.h"
#include "platform/gui/language.h"
#include "platform/gui/qt_dialogs.h"
#include "platform/report/page.h"
#include "platform/report/wmf.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace {

using ui::EventKind;

using gui::testing::until;

// What the procedures saw, one line an event, kept under a lock of its own so that the test
// never needs the module lock.
class Journal {
 public:
  // Runs on a procedure's thread while the test reads from the GUI thread. The string is built by
  // the caller before the lock is taken and then moved in, so the lock covers just the push_back,
  // which may reallocate the vector.
  void add(std::string s) {
    std::lock_guard lk(m_);
    lines_.push_back(std::move(s));
  }
  // Returns a copy made under the lock. A reference would let the test walk the vector while a
  // procedure thread pushes onto it.
  std::vector<std::string> lines() const {
    std::lock_guard lk(m_);
    return lines_;
  }
  // Searches the whole history from the start of the test, so it suits a line that is expected
  // once, such as "closed". For a line that can come again, such as "Accepted ?OK", take size() as
  // a mark first and look with since().
  bool has(const std::string& line) const {
    std::lock_guard lk(m_);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
  }
  // The lines from the n-th on, without the focus moves (Selected events).
  std::vector<std::string> since(std::size_t n) const {
    // `n` counts the raw lines, focus moves included, so it has to come from size() and not from
    // the length of an earlier since(). An `n` at or past the end gives an empty vector.
    std::lock_guard lk(m_);
    std::vector<std::string> out;
    // Two tests are needed to drop the focus moves: describe() alone starts the line with
    // "Selected ", while form() writes it after a word of its own, as in "form Selected
    // ?Loc:Codigo". The focus moves are left out because they would tie every expected list to the
    // exact path of the focus.
    for (std::size_t i = n; i < lines_.size(); ++i)
      if (lines_[i].rfind("Selected ", 0) != 0 && lines_[i].find(" Selected ") == std::string::npos)
        out.push_back(lines_[i]);
    return out;
  }
  // Taken as a mark just before the user's action, so that since() and expect_lines() see what
  // that action caused and not what came before it.
  std::size_t size() const {
    std::lock_guard lk(m_);
    return lines_.size();
  }

 private:
  // Mutable because the const readers lock it too.
  mutable std::mutex m_;
  std::vector<std::string> lines_;
};

// Writes an event as one line that a test can compare whole: the event's name, its control, then
// the parts that are set. Examples are "MouseLeft ?List row 2 col 3", "AlertKey ?Tree Alt+F12" and
// "Accepted ?NAX:VALOR = 1234.5". The expected lists in the tests depend on this exact wording, so
// a change here changes them all.
std::string describe(ui::Window& w, const ui::Event& e) {
  std::string s = runtime::event_name(e.kind);
  if (!e.control.empty()) s += " " + e.control;
  // Rows and columns count from 1, and 0 means there is none, so it is left out. A click on a
  // list's header therefore reads "MouseLeft ?List col 2", with no row.
  if (e.row) s += " row " + std::to_string(e.row);
  if (e.column) s += " col " + std::to_string(e.column);
  if (e.kind == EventKind::AlertKey) s += " " + ui::key::name(e.number);
  if (e.kind == EventKind::Sized) s += " " + std::to_string(e.width) + "x" + std::to_string(e.height);
  // The value is read from the model when the procedure handles the event, on the procedure's own
  // thread. That checks that the user's change had reached the control by the time its event was
  // delivered. An event without a control name is skipped here, as there is nothing to look up.
  if ((e.kind == EventKind::Accepted || e.kind == EventKind::NewSelection) && !e.control.empty()) {
    // A list or tree adds the selected row (" sel 2"), which must agree with the row in the event
    // itself. A button has no value worth showing, and the remaining kinds add theirs in stored
    // form, for example " = 1234.5" where the widget shows the number through its picture.
    ui::Control& c = w[e.control];
    if (c.kind() == ui::ControlKind::List || c.kind() == ui::ControlKind::Tree)
      s += " sel " + std::to_string(c.selection());
    else if (c.kind() != ui::ControlKind::Button)
      s += " = " + c.value();
  }
  return s;
}


// Waits until the journal holds the lines wanted, in this order, after line `from` (Selected
// lines are left out); on timeout returns what it holds, for the failure message.
std::vector<std::string> expect_lines(const Journal& j, std::size_t from, const std::vector<std::string>& wanted) {
  // Waits in two stages: until enough lines have come, then briefly for the exact match. If the
  // procedure sent one line too many, the first wait ends, the second runs out, and the returned
  // list shows the extra line in the failure message. Callers compare the result again themselves,
  // because nothing is asserted here.
  until([&] { return j.since(from).size() >= wanted.size(); });
  until([&] { return j.since(from) == wanted; }, 500);
  return j.since(from);
}

// Makes the folder on each call. mkpath() creates missing parents and succeeds when the folder is
// already there, so no test has to run first. A folder that can't be made shows up at the save()
// that follows, which the tests assert.
std::string screenshots() {
  QDir().mkpath(KOVI_SCREENSHOTS);
  return KOVI_SCREENSHOTS;
}

// Declared ahead so that the fixture can name it in ask_from_window(). A reference is enough
// there; the member's body stands after the full definition, where the fields are known.
struct DialogCase;

// The tests' bodies run on the GUI thread, with `driver_`, wait_window() and control() coming from
// the base fixture. The procedures run on threads made by runtime::start(), so after every action
// the test has to wait with until() for the procedure to answer and for the widgets to follow.
class QtDriverTest : public gui::testing::DriverTest {
 protected:
  // The only dialog open once one is.
  QWidget* wait_dialog(std::size_t count = 1) {
    // dialogs() lists the oldest first, so back() is the newest one. Pass count 2 when another
    // thread's dialog is already open; with 1 the wait would end at once and could return that
    // older dialog. The size test comes before back(), so an empty list is never indexed as long
    // as count is at least 1.
    until([&] { return driver_->dialogs().size() >= count && driver_->dialogs().back()->isVisible(); });
    auto d = driver_->dialogs();
    // The wait's result isn't used, so the size is checked again on a fresh copy of the list. A
    // timeout with too few dialogs gives nullptr, which callers must test before using it.
    return d.size() >= count ? d.back() : nullptr;
  }
  // The window "Diálogos" of dialog_window() (defined below) on a thread of its own, its "?Go"
  // pressed: the dialog it asks, with the window in `top`.
  QWidget* ask_from_window(const DialogCase& c, Journal& j, QWidget*& top);
  // Its "?Close" pressed, and every window gone.
  void close_window(QWidget* top) {
    // Waits for the started threads to be gone as well as the windows. The procedure holds
    // references to the Journal and the DialogCase of the calling test, and those are destroyed
    // when the test or its loop body ends.
    QTest::mouseClick(control<QPushButton>(top, "?Close"), Qt::LeftButton);
    EXPECT_TRUE(until([&] { return driver_->open_windows() == 0 && runtime::started_threads().empty(); }));
  }
};

// ---- A window with a control of every kind ---------------------------------------------------

void every_control(Journal& j) {
  // Runs as a procedure on a thread of its own: it declares the window, then answers events until
  // it closes. The order of the declarations matters, because it gives the layout, the Tab order
  // and which entry each prompt labels. Moving a control here changes what the test must expect
  // from the Tab key.
  ui::Window w("Todos los controles");
  w.toolbar("?Toolbar1");
  w.button("?Insert", "&Insertar").in("?Toolbar1");
  w.button("?Change", "&Cambiar").in("?Toolbar1");
  w.prompt("?Prompt1", "&Fecha :");
  w.entry("?NAX:F1", "@d6.", "0").set_required().set_tip("Fecha de salida");
  w.prompt("?Prompt2", "Valor :");
  // Values are given in stored form and shown through the picture. The test therefore compares the
  // widget with ui::Control::shown("0", "@n-13.2"), and the procedure's own reading with the plain
  // "1234.5".
  w.entry("?NAX:VALOR", "@n-13.2", "0");
  w.prompt("?Prompt3", "Solo lectura :");
  // Stands between ?NAX:VALOR and ?Loc:Nota on purpose: while it is read-only, Tab from the first
  // must land on the third. ?Insert later makes it editable, which must bring it back into the Tab
  // chain.
  w.entry("?Loc:Solo", "@s10", "fijo").set_read_only();
  w.prompt("?Prompt4", "Nota :");
  w.text_box("?Loc:Nota");
  w.check("?LOC:EXACT", "E&xactamente");
  w.option("?Option1", "Estado");
  w.radio("?Option1:Radio1", "Aprobada", "1");
  w.radio("?Option1:Radio2", "Negada", "2");
  w.prompt("?Prompt5", "Tipo de Novedad :");
  // choose() counts from 1, so 2 is "Vacaciones" with the stored value "V". The Qt combo box
  // counts from 0, which is why the test finds "T" at itemData(2).
  w.drop_list("?GLO:TIPO_NV", {{"Ausencias", "A"}, {"Vacaciones", "V"}, {"Todas", "T"}}).choose(2);
  w.prompt("?Prompt6", "Días :");
  w.spin("?Loc:Dias", 0, 30, 1, "@n2");
  w.prompt("?Prompt7", "Avance :");
  w.progress("?Progress1", 0, 1000);
  w.sheet("?Sheet1");
  w.tab("?Tab1", "Por &Empleado");
  w.tab("?Tab2", "Por Tipo");
  w.group("?Group1", "Fechas").in("?Tab1");
  w.prompt("?Prompt8", "Desde :").in("?Group1");
  w.entry("?NAX:F2", "@d6.", "0").in("?Group1");
  w.prompt("?Prompt9", "Tipo :").in("?Tab2");
  w.entry("?Loc:Tipo", "@s1", "V").in("?Tab2");
  // The last field of a column names its header group: "Tipo" and "Valor" share the group
  // "Novedades", and "Empleado" has none.
  w.list("?List", {{"Empleado", "@s12"}, {"Tipo", "@s1", 0, "Novedades"}, {"Valor", "@n-13.2", 0, "Novedades"}});
  w["?List"].add_row_values({"E001", "V", "1500.5"}).add_row_values({"E002", "A", "-20"});
  // Here rows and cells are plain vectors counted from 0, unlike select_row() and set_cell(),
  // which count from 1. rows[1].cells[0] is the cell "E002". The colours are written as red,
  // green, blue: 0xC00000 must arrive as QColor(0xC0, 0, 0).
  w["?List"].edit_rows([](std::vector<ui::Row>& rows) {
    rows[1].cells[0].fg = 0xC00000;
    rows[1].cells[0].icon = "marca.ico";
    rows[1].cells[2].bg = 0xFFF0C0;
  });
  w.tree("?Tree");
  // The number after the cells is the depth, and its sign tells whether the node is open. -1 is a
  // top node shown collapsed, 2 is its child and 3 its grandchild, so the widget gets one
  // top-level item although the model has three rows.
  w["?Tree"].add_row_values({"Autorización Novedades"}, -1).add_row_values({"Transacciones"}, 2)
      .add_row_values({"Novedades de Nomina"}, 3);
  w.image("?LOGO", "logo.png");
  w.status_bar("?StatusBar", {"", "KOVI"});
  w.button("?Pregunta", "&Preguntar");
  w.button("?OK", "&Aceptar");
  w.button("?Cancel", "Cancelar");
  w.button("?Off", "Apagado").disable();
  w.button("?Oculto", "Oculto").hide();
  w.set_default_button("?OK");
  w.alert(ui::key::AltF12);
  w.alert(ui::key::Alt | 'A');  // also the accelerator of "&Aceptar": the alert wins
  // next_event() gives nothing once the window is closed, which ends the loop. That is why the
  // ?Cancel branch just calls close() and does not leave the loop itself.
  while (auto e = w.next_event()) {
    // Written before the event is acted on, so in the journal "Accepted ?Insert" stands before
    // "changed", and "Accepted ?OK" before the "ok ..." line.
    j.add(describe(w, *e));
    // Shows that the model's row has been updated by the time the event arrives. The first node is
    // declared with level -1; after the user opens it this writes "level 1". The event's row
    // counts from 1 and rows() from 0, hence the subtraction.
    if (e->kind == EventKind::Expanded || e->kind == EventKind::Contracted)
      j.add("level " + std::to_string(w[e->control].rows()[e->row - 1].level));
    if (e->kind != EventKind::Accepted) continue;
    // Touches one control after another of different kinds, without adding or removing any.
    // Because the set of controls stays the same, the driver must apply all this to the widgets it
    // has already built. Declaring a control here would cause a rebuild and leave the test's
    // widget pointers stale.
    if (e->control == "?Insert") {
      w["?NAX:VALOR"].disable();
      w["?Prompt1"].set_text("Fecha &nueva :");
      w["?List"].add_row_values({"E003", "T", "7"});
      w["?Loc:Nota"].hide();
      w["?Progress1"].set_value(500);
      w["?StatusBar"].set_zone(1, "Listo");
      w["?Loc:Solo"].set_read_only(false).set_value("libre");
      w["?GLO:TIPO_NV"].choose(1);
      // By now the user has gone to this tab, so the tab being hidden is the current one.
      w["?Tab2"].hide();
      w.select("?NAX:F1");
      // Says that the model has been changed, not that the screen has. The widgets follow when the
      // GUI thread gets to the published snapshot, so the test waits for each of them separately.
      j.add("changed");
    } else if (e->control == "?Change") {
      w["?NAX:VALOR"].enable();
      // Row and column count from 1: the "Valor" of the first row. The new value is given in
      // stored form and must be shown through the column's picture.
      w["?List"].set_cell(1, 3, "99");
      // Row 3 is the one that ?Insert added, so this button makes sense only after that one has
      // been pressed.
      w["?List"].select_row(3);
      j.add("changed back");
    } else if (e->control == "?Pregunta") {
      // Blocks this procedure until the user answers, while the GUI thread keeps running. The "|"
      // in the text is a line break, and the last argument is the button that Enter would press.
      const int b = ui::Dialogs::message("¿Continuar?|Segunda línea", "Revise", ui::Icon::Question, ui::button::YesNo,
                                         ui::button::No);
      j.add(std::string("answer ") + runtime::button_name(b));
    } else if (e->control == "?OK") {
      // Gathers the stored values in one line, so that a single comparison covers the entries, the
      // text box, the check box, the option, the drop list and the spin box.
      j.add("ok F1=" + w["?NAX:F1"].value() + " VALOR=" + w["?NAX:VALOR"].value() + " NOTA=" + w["?Loc:Nota"].value() +
            " EXACT=" + w["?LOC:EXACT"].value() + " ESTADO=" + w["?Option1"].value() +
            " TIPO=" + w["?GLO:TIPO_NV"].value() + " DIAS=" + w["?Loc:Dias"].value());
    } else if (e->control == "?Cancel") {
      w.close();
    }
  }
  // Reached when the event loop has ended, with the Window object still alive. A test that needs
  // the widget gone must wait for the driver as well, as the one below does.
  j.add("closed");
}

TEST_F(QtDriverTest, EveryControlKindTakesRealKeysAndMouse) {
  Journal j;
  // The journal is captured by reference and used by another thread, so it has to outlive the
  // procedure. The test waits for "closed" before it ends.
  runtime::start([&j] { every_control(j); });
  QWidget* top = wait_window("Todos los controles");
  ASSERT_TRUE(top);
  // Waiting for the first event makes sure the procedure is in its loop and that the events of
  // opening do not land behind a later mark.
  ASSERT_TRUE(until([&] { return j.has("OpenWindow"); }));

  // What the window shows at first.
  auto* f1 = control<QLineEdit>(top, "?NAX:F1");
  auto* valor = control<QLineEdit>(top, "?NAX:VALOR");
  auto* solo = control<QLineEdit>(top, "?Loc:Solo");
  auto* nota = control<QPlainTextEdit>(top, "?Loc:Nota");
  auto* exact = control<QCheckBox>(top, "?LOC:EXACT");
  auto* negada = control<QRadioButton>(top, "?Option1:Radio2");
  auto* tipo = control<QComboBox>(top, "?GLO:TIPO_NV");
  auto* dias = control<QSpinBox>(top, "?Loc:Dias");
  auto* avance = control<QProgressBar>(top, "?Progress1");
  auto* sheet = control<QTabWidget>(top, "?Sheet1");
  auto* list = control<QTreeWidget>(top, "?List");
  auto* tree = control<QTreeWidget>(top, "?Tree");
  auto* prompt1 = control<QLabel>(top, "?Prompt1");
  auto* insert = control<QToolButton>(top, "?Insert");
  auto* ok = control<QPushButton>(top, "?OK");
  auto* off = control<QPushButton>(top, "?Off");
  auto* hidden = control<QPushButton>(top, "?Oculto");
  auto* status = control<QStatusBar>(top, "?StatusBar");
  // Checked together before any of them is used: a control that is missing would otherwise be a
  // null pointer in the checks that follow.
  ASSERT_TRUE(f1 && valor && solo && nota && exact && negada && tipo && dias && avance && sheet && list && tree &&
              prompt1 && insert && ok && off && hidden && status);
  EXPECT_EQ(top->windowTitle(), "Todos los controles");
  // Compared with the model's own formatting instead of a literal, so the test does not fix the
  // separators of the picture.
  EXPECT_EQ(valor->text().toStdString(), ui::Control::shown("0", "@n-13.2"));
  EXPECT_TRUE(valor->alignment() & Qt::AlignRight);
  EXPECT_LT(solo->width(), valor->width()) << "entries are as wide as their pictures";
  EXPECT_TRUE(solo->isReadOnly());
  EXPECT_EQ(f1->toolTip(), "Fecha de salida");
  EXPECT_EQ(prompt1->buddy(), f1) << "a prompt labels the entry after it";
  EXPECT_EQ(tipo->currentText(), "Vacaciones");
  // Each item carries its stored value as data beside the text shown, and this is the third item
  // of the list.
  EXPECT_EQ(tipo->itemData(2).toString(), "T");
  EXPECT_TRUE(ok->isDefault());
  EXPECT_FALSE(off->isEnabled());
  EXPECT_TRUE(hidden->isHidden());
  EXPECT_EQ(sheet->count(), 2);
  EXPECT_EQ(sheet->tabText(0), "Por &Empleado");
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->headerItem()->text(2), "Valor");
  EXPECT_EQ(list->topLevelItem(1)->foreground(0).color(), QColor(0xC0, 0x00, 0x00));
  EXPECT_FALSE(list->topLevelItem(1)->icon(0).isNull());
  EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), ui::Control::shown("1500.5", "@n-13.2"));
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 1);
  // Levels 1, 2 and 3 become nested items, so the row declared third is the grandchild of the
  // single top-level item.
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->child(0)->text(0), "Novedades de Nomina");
  EXPECT_FALSE(tree->topLevelItem(0)->isExpanded()) << "a negative level is a collapsed node";
  // A zone with an empty text still gets its label. The first one starts empty and must show
  // "Listo" after ?Insert.
  ASSERT_EQ(status->findChildren<QLabel*>().size(), 2u);
  ASSERT_TRUE(top->grab().save(QString::fromStdString(screenshots() + "/every_control.png")));

  // Typing into entries and the text box, leaving each with Tab.
  std::size_t mark = j.size();
  // The click gives the entry the focus and selectAll() makes the typing replace the "0.00"-like
  // text already there instead of adding to it. Nothing is sent while typing; leaving with Tab is
  // what accepts the value.
  QTest::mouseClick(valor, Qt::LeftButton);
  valor->selectAll();
  QTest::keyClicks(valor, "1234.5");
  QTest::keyClick(valor, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), nota) << "Tab goes on in the controls' order, past the value only shown";
  // Going back must skip the read-only entry as well, so the same two controls are neighbours in
  // both directions.
  QTest::keyClick(nota, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), valor);
  QTest::mouseClick(nota->viewport(), Qt::LeftButton);
  QTest::keyClicks(nota, "Nota breve");
  QTest::keyClick(nota, Qt::Key_Tab);
  // The list is exact, so it also shows what is not sent. The text box was left once by Shift+Tab
  // before anything was typed, and ?NAX:VALOR was left a second time unchanged, and neither gives
  // an Accepted line.
  EXPECT_EQ(expect_lines(j, mark, {"Accepted ?NAX:VALOR = 1234.5", "Accepted ?Loc:Nota = Nota breve"}),
            (std::vector<std::string>{"Accepted ?NAX:VALOR = 1234.5", "Accepted ?Loc:Nota = Nota breve"}));
  // The entry is redrawn through its picture after the procedure has taken the value. That is a
  // round trip between the threads, so the text has to be waited for.
  EXPECT_TRUE(until([&] { return valor->text().toStdString() == ui::Control::shown("1234.5", "@n-13.2"); }))
      << valor->text().toStdString();
  EXPECT_TRUE(j.has("Selected ?Loc:Nota")) << "focus moves are Selected events";

  // Check box, radio, drop list, spin box, sheet.
  mark = j.size();
  // Five controls are worked in a row without waiting in between; the comparison below then also
  // checks that their events arrive in the order of the user's actions.
  QTest::mouseClick(exact, Qt::LeftButton);
  // The event belongs to the option and not to the radio button: its name is ?Option1 and its
  // value is the "2" declared with ?Option1:Radio2.
  QTest::mouseClick(negada, Qt::LeftButton);
  tipo->setFocus();
  // The list stands on "Vacaciones", so Down chooses the next one, "Todas", whose stored value is
  // "T".
  QTest::keyClick(tipo, Qt::Key_Down);
  dias->setFocus();
  QTest::keyClick(dias, Qt::Key_Up);
  QTabBar* bar = sheet->tabBar();
  // Qt counts tabs from 0, so this is the second tab. The event counts from 1 and reads
  // "NewSelection ?Sheet1 = 2".
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  const std::vector<std::string> choices = {"Accepted ?LOC:EXACT = 1", "Accepted ?Option1 = 2",
                                            "Accepted ?GLO:TIPO_NV = T", "NewSelection ?Loc:Dias = 1",
                                            "NewSelection ?Sheet1 = 2"};
  EXPECT_EQ(expect_lines(j, mark, choices), choices);

  // The list: a click highlights a row, then tells the column; right click; double click; Enter.
  mark = j.size();
  QRect r2 = list->visualItemRect(list->topLevelItem(1));
  // A point a little inside the third section. Taking it from the header keeps the test
  // independent of the column widths; the event must then say col 3.
  const int col3 = list->header()->sectionViewportPosition(2) + 10;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(col3, r2.center().y()));
  QRect r1 = list->visualItemRect(list->topLevelItem(0));
  // A right click also moves the highlight, so it gives two lines: the new selection first, then
  // MouseRight. That order lets a procedure that answers the right click find the clicked row
  // already selected.
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(10, r1.center().y()));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, r2.center().y()));
  QTest::keyClick(list, Qt::Key_Return);
  // (QTest's double click on a widget is the double-click event alone, without its presses)
  const std::vector<std::string> clicks = {
      "NewSelection ?List row 2 sel 2", "MouseLeft ?List row 2 col 3",      "NewSelection ?List row 1 sel 1",
      "MouseRight ?List row 1 col 1",   "NewSelection ?List row 2 sel 2", "MouseDouble ?List row 2 col 1",
      "Accepted ?List row 2 sel 2",     "Accepted ?List row 2 sel 2"};
  // The last two lines are equal but have different causes: the double click activates row 2 after
  // its MouseDouble, and then Enter activates the same row again.
  EXPECT_EQ(expect_lines(j, mark, clicks), clicks);

  // The tree: highlight the collapsed node and open it with the keyboard.
  mark = j.size();
  // Clicks the middle of the node, which highlights it but must not open it. The Right key does
  // that, and so gives the Expanded line after the MouseLeft one.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
  QTest::keyClick(tree, Qt::Key_Right);
  EXPECT_EQ(expect_lines(j, mark, {"NewSelection ?Tree row 1 sel 1", "MouseLeft ?Tree row 1 col 1", "Expanded ?Tree row 1",
                                   "level 1"}),
            (std::vector<std::string>{"NewSelection ?Tree row 1 sel 1", "MouseLeft ?Tree row 1 col 1",
                                      "Expanded ?Tree row 1", "level 1"}));
  EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());

  // Alert keys: the one the window alerts comes as an event, another does not.
  mark = j.size();
  // Alt+F11 is not alerted, so it must leave no line. The other two must, and they name ?Tree
  // because the tree has the focus. Alt+A would otherwise press "&Aceptar"; the exact list shows
  // that no "Accepted ?OK" comes with it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11, Qt::AltModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12, Qt::AltModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(expect_lines(j, mark, {"AlertKey ?Tree Alt+F12", "AlertKey ?Tree Alt+A"}),
            (std::vector<std::string>{"AlertKey ?Tree Alt+F12", "AlertKey ?Tree Alt+A"}));
  // Alt with a letter that no button takes types nothing into an entry.
  valor->setFocus();
  // The typing below goes straight to this widget, but the focus is waited for so that a late
  // change of focus cannot alter the text being compared.
  ASSERT_TRUE(until([&] { return QApplication::focusWidget() == valor; }));
  const QString typed = valor->text();
  QTest::keyClick(valor, Qt::Key_Q, Qt::AltModifier);
  QTest::keyClick(valor, Qt::Key_7, Qt::AltModifier);
  EXPECT_EQ(valor->text(), typed);

  // The procedure changes the window: the widgets follow without being rebuilt.
  mark = j.size();
  QTest::mouseClick(insert, Qt::LeftButton);
  // From here each change is waited for by itself, because "changed" can be in the journal before
  // the GUI thread has applied the snapshot.
  ASSERT_TRUE(until([&] { return j.has("changed"); }));
  EXPECT_TRUE(until([&] { return !valor->isEnabled(); }));
  EXPECT_TRUE(until([&] { return prompt1->text() == "Fecha &nueva :"; })) << prompt1->text().toStdString();
  EXPECT_TRUE(until([&] { return list->topLevelItemCount() == 3; }));
  EXPECT_TRUE(until([&] { return nota->isHidden(); }));
  EXPECT_TRUE(until([&] { return avance->value() == 500; }));
  EXPECT_TRUE(until([&] { return status->findChildren<QLabel*>().value(0)->text() == "Listo"; }));
  EXPECT_TRUE(until([&] { return !solo->isReadOnly() && solo->text() == "libre"; }));
  EXPECT_EQ(solo->focusPolicy(), Qt::StrongFocus) << "an entry that can be typed in is in the Tab chain again";
  EXPECT_TRUE(until([&] { return tipo->currentText() == "Ausencias"; }));
  EXPECT_TRUE(until([&] { return !sheet->isTabVisible(1); }));
  EXPECT_TRUE(until([&] { return QApplication::focusWidget() == f1; })) << "the procedure's SELECT";
  // The same pointer means that the widgets were updated in place. The rest of this test depends
  // on it, since it goes on using the pointers fetched at the start.
  EXPECT_EQ(control<QLineEdit>(top, "?NAX:VALOR"), valor) << "not rebuilt";

  // The procedure's changes back, and what a typed date is stored as.
  QTest::mouseClick(control<QToolButton>(top, "?Change"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return valor->isEnabled(); }));
  // Row 3 of the model is item 2 of the widget. The check after this one needs no wait of its own,
  // as the procedure changes the cell before it moves the selection.
  EXPECT_TRUE(until([&] { return list->currentItem() == list->topLevelItem(2); }));
  EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), ui::Control::shown("99", "@n-13.2"));

  // Enter in an entry accepts it and presses the default button.
  mark = j.size();
  // Sets the whole text selected so that the typed date replaces what the entry shows. The picture
  // @d6. reads day, month and year with dots.
  f1->setFocus();
  f1->selectAll();
  QTest::keyClicks(f1, "15.03.2006");
  QTest::keyClick(f1, Qt::Key_Return);
  // The typed date is stored as a day number. date_mdy() takes the month first, so 15.03.2006 is
  // written 3, 15, 2006.
  const std::string day = std::to_string(core::date_mdy(3, 15, 2006));
  // One Enter gives two events in this order: the entry is accepted first, so the default button's
  // handler already reads the new F1. The other values are what the earlier steps left: TIPO is A
  // because ?Insert chose the first item, DIAS is 1 from the spin box, and VALOR has kept its
  // value through being disabled and enabled.
  const std::vector<std::string> enter = {
      "Accepted ?NAX:F1 = " + day, "Accepted ?OK",
      "ok F1=" + day + " VALOR=1234.5 NOTA=Nota breve EXACT=1 ESTADO=2 TIPO=A DIAS=1"};
  EXPECT_EQ(expect_lines(j, mark, enter), enter);
  EXPECT_TRUE(until([&] { return f1->text() == "15.03.2006"; })) << f1->text().toStdString();

  // Resizing is reported.
  mark = j.size();
  // Width and height change in a single call and must give a single Sized line. The expected text
  // is built after the call from the size the window really has.
  top->resize(top->width() + 40, top->height() + 30);
  const std::string sized = "Sized " + std::to_string(top->width()) + "x" + std::to_string(top->height());
  EXPECT_EQ(expect_lines(j, mark, {sized}), std::vector<std::string>{sized});

  // A message box answered by clicking its button.
  QTest::mouseClick(control<QPushButton>(top, "?Pregunta"), Qt::LeftButton);
  // The cast is also a check: a dialog of another type gives nullptr and stops the test at the
  // next line.
  auto* box = qobject_cast<QMessageBox*>(wait_dialog());
  ASSERT_TRUE(box);
  // The "|" of the procedure's text has become a line break.
  EXPECT_EQ(box->text(), QString::fromUtf8("¿Continuar?\nSegunda línea"));
  EXPECT_EQ(box->windowTitle(), "Revise");
  EXPECT_EQ(box->icon(), QMessageBox::Question);
  EXPECT_EQ(box->buttons().size(), 2);
  // The buttons are found by object names such as "Yes" and "No", so the test does not depend on
  // the language of their captions.
  EXPECT_EQ(box->defaultButton(), box->findChild<QPushButton*>("No"));
  // Window-modal with the asking window as parent: the box blocks that window and leaves the
  // windows of other threads usable.
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  EXPECT_EQ(box->parentWidget(), top);
  ASSERT_TRUE(box->findChild<QPushButton*>("Yes"));
  QTest::mouseClick(box->findChild<QPushButton*>("Yes"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return j.has("answer Yes"); }));
  // The answer reaches the procedure and the dialog leaves the driver's list on different threads,
  // so both are waited for.
  EXPECT_TRUE(until([&] { return driver_->dialogs().empty(); }));

  top->activateWindow();
  // The result is not asserted: the Esc that follows is sent to the widget with the focus or, when
  // there is none, to the window itself.
  until([&] { return QApplication::activeWindow() == top; }, 2000);
  ASSERT_TRUE(top->grab().save(QString::fromStdString(screenshots() + "/every_control_changed.png")));

  // Esc presses Cancel, which closes the window.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : top, Qt::Key_Escape);
  EXPECT_TRUE(until([&] { return j.has("closed"); }));
  EXPECT_TRUE(until([&] { return driver_->window("Todos los controles") == nullptr; }));
  // Shows the way the window was closed: Esc has to go through the ?Cancel button, so that the
  // procedure's own code for cancelling runs.
  EXPECT_TRUE(j.has("Accepted ?Cancel"));
}

// ---- A list and a tree -----------------------------------------------------------------------

void list_and_tree(Journal& j) {
  // A browse window that just records its events. The data is fixed so that the test can name
  // rows, columns and colours by position.
  ui::Window w("Novedades por Empleado");
  w.prompt("?Prompt1", "Período :");
  w.drop_list("?Loc:Periodo", {{"Enero 2006", "200601"}, {"Febrero 2006", "200602"}}).choose(2);
  w.list("?List", {{"Código", "@s8"},
                   {"Nombre", "@s30"},
                   {"Tipo", "@s12", 0, "Novedad"},
                   {"Desde", "@d6.", 0, "Novedad"},
                   {"Días", "@n3", 0, "Novedad"},
                   {"Valor", "@n-13.2"}});
  const char* names[] = {"García Pérez, Ana", "López Díaz, Carlos", "Martínez Ruiz, Elena", "Sánchez Gil, Jorge",
                         "Romero Vidal, Lucía", "Navarro Soto, Pablo", "Torres Molina, Sara", "Ortega Cruz, Diego"};
  const char* kinds[] = {"Vacaciones", "Ausencia", "Permiso", "Vacaciones"};
  // Eight rows from E001 to E008. The kinds repeat every four rows and the days every five; the
  // dates go from 1 February in steps of three days up to 22 February (1 + 3 * 7), so they stay
  // inside the month. The values run from 120.50 to 960.50.
  for (int i = 0; i < 8; ++i)
    w["?List"].add_row_values({"E00" + std::to_string(i + 1), names[i], kinds[i % 4],
                               std::to_string(core::date_mdy(2, 1 + 3 * i, 2006)), std::to_string(1 + i % 5),
                               std::to_string(120 * (i + 1)) + ".50"});
  // Three ways of colouring are mixed: a whole row's text, the background of a single cell, and a
  // background used while the row is highlighted. The indexes count from 0, so rows[2] is E003.
  w["?List"].edit_rows([](std::vector<ui::Row>& rows) {
    for (auto& c : rows[2].cells) c.fg = 0xB00000;  // a rejected novelty
    rows[5].cells[4].bg = 0xFFF2B0;
    rows[1].cells[0].icon = "aprobada.ico";
    for (auto& c : rows[3].cells) c.selected_bg = 0x2E7D32;
  });
  w["?List"].select_row(1);
  w.tree("?Tree");
  // Seven rows become one root with three children: "Transacciones" with two leaves, "Reportes"
  // collapsed (-2) with one, and "Consultas" with none. A row of level 3 belongs to the nearest
  // row of level 2 above it.
  w["?Tree"].add_row_values({"Autorización Novedades"}, 1).add_row_values({"Transacciones"}, 2)
      .add_row_values({"Novedades de Nomina"}, 3).add_row_values({"Vacaciones"}, 3)
      .add_row_values({"Reportes"}, -2).add_row_values({"Por Empleado"}, 3)
      .add_row_values({"Consultas"}, 2);
  w["?Tree"].edit_rows([](std::vector<ui::Row>& rows) { rows[2].cells[0].icon = "hoja.ico"; });
  w.button("?Select", "&Seleccionar");
  w.button("?Close", "&Cerrar");
  w.set_default_button("?Select");
  // run() is the event loop: the callback sees the events and the loop ends when the window
  // closes, here without any code of its own for that. "closed" is then written after the last
  // event.
  w.run([&](const ui::Event& e) { j.add(describe(w, e)); });
  j.add("closed");
}

TEST_F(QtDriverTest, ListsShowColumnsGroupsColoursAndTreeLevels) {
  Journal j;
  runtime::start([&j] { list_and_tree(j); });
  QWidget* top = wait_window("Novedades por Empleado");
  ASSERT_TRUE(top);
  auto* list = control<QTreeWidget>(top, "?List");
  auto* tree = control<QTreeWidget>(top, "?Tree");
  ASSERT_TRUE(list && tree);
  // The ASSERT comes first because the checks below take items by index, and a missing item would
  // be a null pointer.
  ASSERT_EQ(list->topLevelItemCount(), 8);
  EXPECT_EQ(list->columnCount(), 6);
  EXPECT_EQ(list->headerItem()->text(1), "Nombre");
  // The cell holds a day number in the model, and the widget must show it as a date through the
  // column's picture.
  EXPECT_EQ(list->topLevelItem(0)->text(3).toStdString(),
            ui::Control::shown(std::to_string(core::date_mdy(2, 1, 2006)), "@d6."));
  EXPECT_EQ(list->topLevelItem(2)->foreground(1).color(), QColor(0xB0, 0, 0));
  EXPECT_EQ(list->topLevelItem(5)->background(4).color(), QColor(0xFF, 0xF2, 0xB0));
  // select_row(1) in the procedure is the widget's item 0.
  EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
  EXPECT_GT(list->columnWidth(1), list->columnWidth(0)) << "a wider picture gives a wider column";
  // the header groups stand above their columns
  QWidget* groups = nullptr;
  // The group row is looked for as a visible direct sibling of the list with some height, so the
  // test does not depend on the class or the name it has.
  for (QWidget* w : list->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != list && w->isVisible() && w->height() > 0) groups = w;
  EXPECT_TRUE(groups) << "a header group row";
  // tree levels: parents, collapsed node, siblings
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  // Checks the nesting by position among the root's children; "Reportes" must be closed while its
  // sibling "Transacciones" stays open.
  QTreeWidgetItem* root = tree->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(root->child(0)->childCount(), 2);
  EXPECT_EQ(root->child(1)->text(0), "Reportes");
  EXPECT_FALSE(root->child(1)->isExpanded());
  EXPECT_TRUE(root->child(0)->isExpanded());
  EXPECT_EQ(root->child(2)->text(0), "Consultas");

  // A click on a header names the column; on the list, Down highlights the next row and Enter
  // activates it; on a tree, Left closes a node.
  std::size_t mark = j.size();
  QHeaderView* header = list->header();
  // The point is inside the second section, so the event says col 2. There is no row in a header
  // click, and the highlight of the list must not change.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
  list->setFocus();
  // The highlight starts in row 1, so Down takes it to row 2 and Enter activates that one.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  // Events number the tree's rows as the model lists them, from top to bottom: the root is row 1
  // and "Transacciones" row 2, whatever their depth.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(root->child(0)).center());
  QTest::keyClick(tree, Qt::Key_Left);
  const std::vector<std::string> keys = {"MouseLeft ?List col 2", "NewSelection ?List row 2 sel 2",
                                         "Accepted ?List row 2 sel 2",
                                         "NewSelection ?Tree row 2 sel 2", "MouseLeft ?Tree row 2 col 1",
                                         "Contracted ?Tree row 2"};
  EXPECT_EQ(expect_lines(j, mark, keys), keys);

  ASSERT_TRUE(top->grab().save(QString::fromStdString(screenshots() + "/list_and_tree.png")));

  // The window's close button: a CloseWindow event, and the loop ends.
  mark = j.size();
  // Closing from the window's frame is a request to the procedure: it gets a CloseWindow event and
  // ends its loop, and the widget goes away after that. Hence the separate wait for the driver.
  top->close();
  EXPECT_EQ(expect_lines(j, mark, {"CloseWindow", "closed"}), (std::vector<std::string>{"CloseWindow", "closed"}));
  EXPECT_TRUE(until([&] { return driver_->window("Novedades por Empleado") == nullptr; }));
}

// ---- Controls sharing a row ----------------------------------------------------------------------

void shared_row() {
  // The year, month and period share one prompt. The two entries ask for the row of the one before
  // with set_beside(); the "..." button gets there without asking, because of its short caption,
  // while "Aceptar" does not.
  ui::Window w("Fila compartida");
  w.prompt("?Prompt1", "Periodo :");
  w.entry("?Ano", "@s4", "2026");
  w.entry("?Mes", "@s2", "04").set_beside();
  w.entry("?Periodo", "@s2", "01").set_beside();
  w.button("?Buscar", "...");
  w.prompt("?Prompt2", "Valor :");
  w.entry("?Valor", "@n-13.2", "0");
  w.button("?OK", "Aceptar");
  while (auto e = w.next_event())
    if (e->kind == EventKind::Accepted && e->control == "?OK") w.close();
}

TEST_F(QtDriverTest, FieldsBesideTheOneBeforeAndSmallButtonsShareItsRow) {
  runtime::start([] { shared_row(); });
  QWidget* top = wait_window("Fila compartida");
  ASSERT_TRUE(top);
  auto* ano = control<QLineEdit>(top, "?Ano");
  auto* mes = control<QLineEdit>(top, "?Mes");
  auto* periodo = control<QLineEdit>(top, "?Periodo");
  auto* buscar = control<QPushButton>(top, "?Buscar");
  auto* valor = control<QLineEdit>(top, "?Valor");
  auto* ok = control<QPushButton>(top, "?OK");
  ASSERT_TRUE(ano && mes && periodo && buscar && valor && ok);
  // Positions mean something only after the layout has run, so the test waits for a real width
  // before it measures.
  ASSERT_TRUE(until([&] { return ano->isVisible() && ano->width() > 0; }));
  // Centres are compared in the window's coordinates, since widgets in different containers have
  // positions that can't be compared directly. `top` must be an ancestor of each widget for
  // mapTo() to work.
  const auto at = [top](QWidget* w) { return w->mapTo(top, w->rect().center()); };
  // Month, period and the button follow the year on its row, left to right; the next field does not.
  for (QWidget* w : std::initializer_list<QWidget*>{mes, periodo, buscar})
    EXPECT_LE(std::abs(at(w).y() - at(ano).y()), 4) << w->objectName().toStdString();
  EXPECT_LT(at(ano).x(), at(mes).x());
  EXPECT_LT(at(mes).x(), at(periodo).x());
  EXPECT_LT(at(periodo).x(), at(buscar).x());
  // A centre more than half an entry lower than the year's can only be on another row.
  EXPECT_GT(at(valor).y(), at(ano).y() + ano->height() / 2);
  EXPECT_LT(buscar->width(), ok->width()) << "a \"...\" button is only as wide as its text";
  ASSERT_TRUE(top->grab().save(QString::fromStdString(screenshots() + "/shared_row.png")));
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(until([&] { return driver_->window("Fila compartida") == nullptr; }));
}

// A window whose first entry is only shown: the focus starts in the first that can be typed in.
void shown_first() {
  // The entry holding the number is declared first but is read-only, so the starting focus has to
  // pass over it.
  ui::Window w("Número primero");
  w.prompt("?Numero:Prompt", "Número :");
  w.entry("?Numero", "@s20", "202603013600001").set_read_only();
  w.prompt("?Codigo:Prompt", "Código :");
  w.entry("?Codigo", "@s8");
  w.button("?OK", "Aceptar");
  while (auto e = w.next_event())
    if (e->kind == EventKind::Accepted && e->control == "?OK") w.close();
}

TEST_F(QtDriverTest, TheFocusStartsInTheFirstEntryThatCanBeTypedIn) {
  runtime::start([] { shown_first(); });
  QWidget* top = wait_window("Número primero");
  ASSERT_TRUE(top);
  auto* codigo = control<QLineEdit>(top, "?Codigo");
  ASSERT_TRUE(codigo);
  // Asks the window for its own focus widget instead of asking the application, so the check does
  // not depend on this window being the active one.
  EXPECT_TRUE(until([&] { return top->focusWidget() == codigo; }));
  QTest::mouseClick(control<QPushButton>(top, "?OK"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return driver_->window("Número primero") == nullptr; }));
}

// A window of nothing but its closing buttons (a menu of choices) is as tall as their row, not a
// grey block above them.
void buttons_only() {
  // No other control is declared, so anything the window shows above the buttons is empty space.
  ui::Window w("Solo botones");
  w.button("?Uno", "Aprobación");
  w.button("?Dos", "Negación");
  w.button("?Close", "&Salir");
  while (auto e = w.next_event())
    if (e->kind == EventKind::Accepted && e->control == "?Close") w.close();
}

TEST_F(QtDriverTest, AWindowOfButtonsOnlyIsAsTallAsTheirRow) {
  runtime::start([] { buttons_only(); });
  QWidget* top = wait_window("Solo botones");
  ASSERT_TRUE(top);
  auto* uno = control<QPushButton>(top, "?Uno");
  auto* salir = control<QPushButton>(top, "?Close");
  ASSERT_TRUE(uno && salir);
  ASSERT_TRUE(until([&] { return uno->isVisible() && uno->height() > 0; }));
  // The top edge of the first button in the window's coordinates, which is the height of the blank
  // above it. The limits used here leave room for the margins of the layout and not for another
  // row.
  const int above = uno->mapTo(top, QPoint(0, 0)).y();
  EXPECT_LE(above, 16) << "blank above the buttons";
  EXPECT_LE(top->height(), uno->height() + 32);
  ASSERT_TRUE(top->grab().save(QString::fromStdString(screenshots() + "/buttons_only.png")));
  QTest::mouseClick(salir, Qt::LeftButton);
  EXPECT_TRUE(until([&] { return driver_->window("Solo botones") == nullptr; }));
}

// Hidden rows and a sheet whose tabs are all hidden take no room: the rows around them close up,
// and come apart again when they are shown.
void hidden_rows() {
  // Covers two ways for a row to be empty: a prompt and its entry hidden one by one, and a sheet
  // that is itself not hidden but has no tab left to show.
  ui::Window w("Filas ocultas");
  w.prompt("?Uno:Prompt", "Uno :");
  w.entry("?Uno", "@s10");
  w.prompt("?Dos:Prompt", "Dos :").hide();
  w.entry("?Dos", "@s10").hide();
  w.prompt("?Tres:Prompt", "Tres :");
  w.entry("?Tres", "@s10");
  w.sheet("?Hoja");
  w.tab("?TabA", "Primera").hide();
  w.entry("?EnA", "@s10").in("?TabA");
  w.tab("?TabB", "Segunda").hide();
  w.entry("?EnB", "@s10").in("?TabB");
  w.prompt("?Cuatro:Prompt", "Cuatro :");
  w.entry("?Cuatro", "@s10");
  w.button("?Mostrar", "&Mostrar");
  w.button("?OK", "Aceptar");
  while (auto e = w.next_event()) {
    if (e->kind != EventKind::Accepted) continue;
    // The prompt and its entry are shown again along with one tab of the two. That is enough for
    // the sheet to come back, with ?TabB still hidden.
    if (e->control == "?Mostrar")
      for (const char* c : {"?Dos:Prompt", "?Dos", "?TabA"}) w[c].unhide();
    if (e->control == "?OK") w.close();
  }
}

TEST_F(QtDriverTest, HiddenRowsAndASheetWithNoTabShownLeaveNoSpace) {
  runtime::start([] { hidden_rows(); });
  QWidget* top = wait_window("Filas ocultas");
  ASSERT_TRUE(top);
  auto* uno = control<QLineEdit>(top, "?Uno");
  auto* dos = control<QLineEdit>(top, "?Dos");
  auto* tres = control<QLineEdit>(top, "?Tres");
  auto* cuatro = control<QLineEdit>(top, "?Cuatro");
  QWidget* hoja = driver_->control(top, "?Hoja");
  ASSERT_TRUE(uno && dos && tres && cuatro && hoja);
  ASSERT_TRUE(until([&] { return uno->isVisible() && uno->height() > 0; }));
  const auto y = [top](QWidget* w) { return w->mapTo(top, QPoint(0, 0)).y(); };
  // The distance from "Uno" to "Tres" is used as the height of one row. If the hidden "Dos" kept
  // its place, it would be about twice as much and fail the next check.
  const int step = y(tres) - y(uno);  // one row: "Dos" takes none
  EXPECT_LE(step, uno->height() + 12);
  EXPECT_FALSE(hoja->isVisible()) << "a sheet with no tab shown is an empty frame";
  // The hidden sheet stands between these two entries, so they must be as close as any two
  // neighbouring rows.
  EXPECT_LE(y(cuatro) - y(tres), step + 2) << "space left by the hidden sheet";
  ASSERT_TRUE(top->grab().save(QString::fromStdString(screenshots() + "/hidden_rows.png")));
  QTest::mouseClick(control<QPushButton>(top, "?Mostrar"), Qt::LeftButton);
  ASSERT_TRUE(until([&] { return dos->isVisible() && hoja->isVisible(); }));
  // The order is waited for as well, because a widget can be visible before the layout has moved
  // its neighbours.
  EXPECT_TRUE(until([&] { return y(tres) > y(dos) && y(dos) > y(uno) && y(cuatro) > y(hoja); }));
  ASSERT_TRUE(top->grab().save(QString::fromStdString(screenshots() + "/hidden_rows_shown.png")));
  QTest::mouseClick(control<QPushButton>(top, "?OK"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return driver_->window("Filas ocultas") == nullptr; }));
}

// A form whose second sheet holds the tabs of a type: a long tab, a short one, both hidden until
// a type is chosen (or both shown, for a form that hides them once it is up). The window takes the
// size of what it shows: no empty band where the hidden sheet would be, and room made when a tab
// is shown.
void typed_form(bool start_shown) {
  // The tabs differ greatly in height, nine rows against one, so a window sized for the larger tab
  // is easy to tell from one sized for what it shows.
  ui::Window w("Ficha por tipo");
  w.sheet("?General");
  w.tab("?TabGeneral", "General");
  for (const char* c : {"?Numero", "?Empleado", "?Tipo"}) {
    // For "?Numero" this gives the prompt "?Numero:Prompt" with the caption "Numero :"; `c + 1`
    // skips the question mark.
    w.prompt(std::string(c) + ":Prompt", std::string(c + 1) + " :").in("?TabGeneral");
    w.entry(c, "@s12").in("?TabGeneral");
  }
  w.sheet("?Hoja");
  w.tab("?Larga", "Larga");
  for (int k = 1; k <= 9; ++k) {
    const std::string name = "?L" + std::to_string(k);
    w.prompt(name + ":Prompt", "Campo " + std::to_string(k) + " :").in("?Larga");
    w.entry(name, "@s20").in("?Larga");
  }
  w.tab("?Corta", "Corta");
  w.prompt("?C1:Prompt", "Causa :").in("?Corta");
  w.entry("?C1", "@s20").in("?Corta");
  // Hidden here, before the event loop, the tabs never show at first. With start_shown the window
  // opens at the size of the long tab, and pressing ?Ninguna must then shrink a window that is
  // already up.
  if (!start_shown)
    for (const char* t : {"?Larga", "?Corta"}) w[t].hide();
  w.button("?VerLarga", "Ver &larga");
  w.button("?VerCorta", "Ver &corta");
  w.button("?Ninguna", "&Ninguna");
  w.button("?OK", "&Aceptar");
  while (auto e = w.next_event()) {
    if (e->kind != EventKind::Accepted) continue;
    // At most one of the two is true. For ?Ninguna both are false, so the two lines below hide
    // both tabs; for the other buttons they show one and hide its neighbour.
    const bool larga = e->control == "?VerLarga", corta = e->control == "?VerCorta";
    if (larga || corta || e->control == "?Ninguna") {
      larga ? w["?Larga"].unhide() : w["?Larga"].hide();
      corta ? w["?Corta"].unhide() : w["?Corta"].hide();
    }
    if (e->control == "?OK") w.close();
  }
}

TEST_F(QtDriverTest, AWindowTakesTheSizeOfTheControlsItShows) {
  struct Step {
    const char* button;  // nullptr: as the window opens
    const char* tab;     // the tab shown then (its fields visible, the other tab's not); nullptr: none
    const char* shot;
  };
  struct Case {
    const char* name;
    bool start_shown;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"tabs hidden before it opens",
       false,
       {{nullptr, nullptr, "typed_form_new"},
        {"?VerLarga", "?L9", "typed_form_long"},
        {"?VerCorta", "?C1", "typed_form_short"},
        {"?Ninguna", nullptr, "typed_form_none"}}},
      {"tabs hidden once it is up", true, {{nullptr, "?L9", nullptr}, {"?Ninguna", nullptr, "typed_form_hidden_late"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is copied into the closure, so the procedure's thread reads nothing from the test's
    // loop variables.
    runtime::start([start = c.start_shown] { typed_form(start); });
    QWidget* top = wait_window("Ficha por tipo");
    ASSERT_TRUE(top);
    QWidget* general = driver_->control(top, "?General");
    QWidget* hoja = driver_->control(top, "?Hoja");
    auto* ok = control<QPushButton>(top, "?OK");
    ASSERT_TRUE(general && hoja && ok);
    // The lower edge of a widget in the window's coordinates; with `y` below, the gap between two
    // controls is y(next) - bottom(previous).
    const auto bottom = [top](QWidget* w) { return w->mapTo(top, QPoint(0, w->height())).y(); };
    const auto y = [top](QWidget* w) { return w->mapTo(top, QPoint(0, 0)).y(); };
    // Height of the window after the previous step. The first step of each case presses no button,
    // so the value is set before any growth or shrinking is checked.
    int last_height = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.button ? s.button : "opened");
      if (s.button) QTest::mouseClick(control<QPushButton>(top, s.button), Qt::LeftButton);
      QWidget* larga = driver_->control(top, "?L9");
      QWidget* corta = driver_->control(top, "?C1");
      const bool sheet_shown = s.tab != nullptr;
      // Waits for the sheet to be as the step says and, when it is shown, for one tab's field to
      // be visible and the other's not. In the second case both tabs are available at first, and
      // ?C1 is still not visible because its page isn't the current one.
      ASSERT_TRUE(until([&] {
        return ok->isVisible() && hoja->isVisible() == sheet_shown &&
               (!sheet_shown || (larga->isVisible() == (std::string(s.tab) == "?L9") && corta->isVisible() != larga->isVisible()));
      }));
      // With the sheet hidden, the general sheet is the last thing above the buttons, so the gap
      // is measured from that one.
      QWidget* last = sheet_shown ? hoja : general;
      // The rows of the form, then the buttons, then the window's edge: no empty band between.
      EXPECT_TRUE(until([&] { return y(ok) - bottom(last) <= 24 && top->height() - bottom(ok) <= 16; }))
          << "the last control shown ends at " << bottom(last) << ", the buttons are at " << y(ok) << ".."
          << bottom(ok) << " of a window " << top->height() << " pixels tall";
      EXPECT_GE(y(ok), bottom(last)) << "the buttons over the form";
      if (sheet_shown) {
        // A shown tab has room for its fields, and no more: its last entry is whole inside the
        // sheet, near its bottom edge, however long the hidden tab is.
        QWidget* field = driver_->control(top, s.tab);
        EXPECT_LE(bottom(field), bottom(hoja)) << s.tab << " cut";
        EXPECT_LE(bottom(hoja) - bottom(field), 24) << "empty room under " << s.tab;
      }
      // An empty string stands for the step without a button, as a std::string can't be made from
      // nullptr.
      const std::string pressed = s.button ? s.button : "";
      if (pressed == "?VerLarga") {
        EXPECT_GT(top->height(), last_height) << "it grew";
      }
      if (pressed == "?Ninguna") {
        EXPECT_LT(top->height(), last_height) << "it shrank";
      }
      last_height = top->height();
      if (s.shot) {
        ASSERT_TRUE(top->grab().save(QString::fromStdString(screenshots() + "/" + s.shot + ".png")));
      }
    }
    QTest::mouseClick(ok, Qt::LeftButton);
    // The next case opens a window with the same title, so this one and its thread must be gone
    // first, or wait_window() could find the old one.
    ASSERT_TRUE(until([&] { return driver_->open_windows() == 0 && runtime::started_threads().empty(); }));
  }
}

// ---- Two threads, each with its own message box -----------------------------------------------

void asker(const std::string& title, Journal& j) {
  // Both threads run this same code at once; the title at the start of every line tells in the
  // shared journal which of them wrote it.
  ui::Window w(title);
  w.button("?Ping", "&Ping");
  w.button("?Ask", "&Preguntar");
  w.button("?Close", "&Cerrar");
  while (auto e = w.next_event()) {
    if (e->kind != EventKind::Accepted) continue;
    if (e->control == "?Ping") j.add(title + " ping");
    if (e->control == "?Ask") {
      // While this call waits, the loop of this window is not reading events. The other thread has
      // its own loop and goes on.
      const int b = ui::Dialogs::message(title + " pregunta", title, ui::Icon::Question, ui::button::YesNo);
      j.add(title + " answer " + runtime::button_name(b));
    }
    if (e->control == "?Close") w.close();
  }
}

TEST_F(QtDriverTest, TwoThreadsEachWithAMessageBoxKeepAnsweringTheirOwn) {
  Journal j;
  runtime::start([&j] { asker("Ventana A", j); });
  runtime::start([&j] { asker("Ventana B", j); });
  QWidget* a = wait_window("Ventana A");
  QWidget* b = wait_window("Ventana B");
  ASSERT_TRUE(a && b);

  QTest::mouseClick(control<QPushButton>(a, "?Ask"), Qt::LeftButton);
  // The older of the two boxes; its pointer stays in use after the second has been opened.
  QWidget* box_a = wait_dialog(1);
  ASSERT_TRUE(box_a);
  EXPECT_EQ(box_a->parentWidget(), a) << "modal to its own thread's window";
  EXPECT_EQ(box_a->windowModality(), Qt::WindowModal);

  // B goes on while A waits for its answer, and opens a box of its own.
  QTest::mouseClick(control<QPushButton>(b, "?Ping"), Qt::LeftButton);
  // A's procedure is still waiting for its answer at this point, so this line shows that B's
  // events are handled all the same.
  EXPECT_TRUE(until([&] { return j.has("Ventana B ping"); }));
  QTest::mouseClick(control<QPushButton>(b, "?Ask"), Qt::LeftButton);
  // The count is 2 because A's box is still open: with 1 the wait would already be satisfied.
  QWidget* box_b = wait_dialog(2);
  ASSERT_TRUE(box_b);
  EXPECT_NE(box_a, box_b);
  EXPECT_EQ(box_b->parentWidget(), b);

  // The first box is answered first, while the second stays open: no nesting order.
  QTest::mouseClick(box_a->findChild<QPushButton*>("No"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return j.has("Ventana A answer No"); }));
  QTest::mouseClick(control<QPushButton>(a, "?Ping"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return j.has("Ventana A ping"); }));
  // An answer must reach the procedure that asked. Neither answer may appear for B while its own
  // box is still open, and the list must hold just that one.
  EXPECT_FALSE(j.has("Ventana B answer No"));
  EXPECT_FALSE(j.has("Ventana B answer Yes"));
  ASSERT_EQ(driver_->dialogs().size(), 1u);
  QTest::mouseClick(box_b->findChild<QPushButton*>("Yes"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return j.has("Ventana B answer Yes"); }));

  QTest::mouseClick(control<QPushButton>(a, "?Close"), Qt::LeftButton);
  QTest::mouseClick(control<QPushButton>(b, "?Close"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return driver_->open_windows() == 0; }));
}

// ---- A window called in turn --------------------------------------------------------------

void form(Journal& j) {
  // Called by browse() on the same thread, so while it runs the caller's loop stands still.
  ui::Window w("Formulario");
  w.prompt("?Prompt1", "Código :");
  w.entry("?Loc:Codigo", "@s8");
  w.button("?Mas", "&Más");
  w.button("?OK", "&Aceptar");
  w.set_default_button("?OK");
  while (auto e = w.next_event()) {
    j.add("form " + describe(w, *e));
    // The two new controls change the window's set of controls, so the driver builds its contents
    // again. Widget pointers taken before this event must be looked up anew.
    if (e->kind == EventKind::Accepted && e->control == "?Mas") {
      // a control declared while the window is open
      w.prompt("?Prompt2", "Nombre :");
      w.entry("?Loc:Nombre", "@s20", "nuevo");
    }
    if (e->kind == EventKind::Accepted && e->control == "?OK") w.close();
  }
}

void browse(Journal& j) {
  // ?Insert opens the form from inside this loop. "form returned" is written when form() has come
  // back, after its window was closed.
  ui::Window w("Lista");
  w.button("?Ping", "&Ping");
  w.button("?Insert", "&Insertar");
  while (auto e = w.next_event()) {
    if (e->kind != EventKind::Accepted) continue;
    if (e->control == "?Ping") j.add("browse ping");
    if (e->control == "?Insert") {
      form(j);  // a plain nested call on the same thread
      j.add("form returned");
    }
  }
}

TEST_F(QtDriverTest, AWindowCalledInTurnIsModalToItsCallerOnly) {
  Journal j;
  runtime::start([&j] { browse(j); });
  runtime::start([&j] { asker("Otra", j); });
  QWidget* outer = wait_window("Lista");
  QWidget* other = wait_window("Otra");
  ASSERT_TRUE(outer && other);
  QTest::mouseClick(control<QPushButton>(outer, "?Insert"), Qt::LeftButton);
  QWidget* inner = wait_window("Formulario");
  ASSERT_TRUE(inner);
  // The window opened second on a thread gets the first as its parent and blocks that one. The
  // window of the other thread has no parent and stays non-modal.
  EXPECT_EQ(inner->parentWidget(), outer);
  EXPECT_EQ(inner->windowModality(), Qt::WindowModal);
  EXPECT_EQ(other->windowModality(), Qt::NonModal);
  EXPECT_EQ(other->parentWidget(), nullptr);
  // the other thread's window goes on
  QTest::mouseClick(control<QPushButton>(other, "?Ping"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return j.has("Otra ping"); }));

  // A control added while open: the window is laid out again and shows it.
  QLineEdit* codigo = control<QLineEdit>(inner, "?Loc:Codigo");
  ASSERT_TRUE(codigo);
  QTest::mouseClick(control<QPushButton>(inner, "?Mas"), Qt::LeftButton);
  QLineEdit* nombre = nullptr;
  // Looks the entry up on each try, as it does not exist until the contents are built again.
  // `inner` stays in use afterwards, so the rebuild must keep the top-level window itself.
  EXPECT_TRUE(until([&] { return (nombre = control<QLineEdit>(inner, "?Loc:Nombre")) != nullptr; }));
  ASSERT_TRUE(nombre);
  EXPECT_EQ(nombre->text(), "nuevo");
  EXPECT_TRUE(nombre->isVisible());
  // Fetched again, since the rebuild may have replaced the widget found before.
  codigo = control<QLineEdit>(inner, "?Loc:Codigo");
  ASSERT_TRUE(codigo);

  std::size_t mark = j.size();
  codigo->setFocus();
  QTest::keyClicks(codigo, "E001");
  // Uses the keypad's Enter, where other tests use Return; both must accept the entry and then
  // press the default button.
  QTest::keyClick(codigo, Qt::Key_Enter);
  const std::vector<std::string> closing = {"form Accepted ?Loc:Codigo = E001", "form Accepted ?OK", "form returned"};
  EXPECT_EQ(expect_lines(j, mark, closing), closing);
  EXPECT_TRUE(until([&] { return driver_->window("Formulario") == nullptr; }));
  // The caller has the keyboard again: the user types on without a click, also where no window
  // manager hands the focus on.
  EXPECT_TRUE(until([&] { return QApplication::activeWindow() == outer; }, 2000))
      << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
  QTest::mouseClick(control<QPushButton>(outer, "?Ping"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return j.has("browse ping"); }));

  // Neither procedure handles the closing itself: their loops end because next_event() gives
  // nothing more.
  outer->close();
  other->close();
  EXPECT_TRUE(until([&] { return driver_->open_windows() == 0; }));
}

// ---- The other dialogs ---------------------------------------------------------------------

struct DialogCase {
  // One dialog and the way to answer it, split by thread. `ask` blocks the procedure until the
  // dialog is answered, and meanwhile the test calls `user` on the GUI thread.
  const char* name;
  std::function<std::string()> ask;           // on the procedure thread
  std::function<void(QWidget* dialog)> user;  // on the GUI thread
  // What `ask` must return, without the "result " that dialog_window() puts before it in the
  // journal.
  std::string expected;
};

// Asks the dialog of the case for ?Go and also for a right click, which the pop-up menu needs. The
// "result" line is written after the dialog has been answered, so its presence tells that the
// procedure is running again. `c` and `j` belong to the test and must outlive this window.
void dialog_window(const DialogCase& c, Journal& j) {
  ui::Window w("Diálogos");
  w.list("?List", {{"Código", "@s8"}});
  w["?List"].add_row_values({"A1"}).add_row_values({"B2"});
  w.button("?Go", "&Ir");
  w.button("?Close", "&Cerrar");
  while (auto e = w.next_event()) {
    if ((e->kind == EventKind::Accepted && e->control == "?Go") || e->kind == EventKind::MouseRight)
      j.add("result " + c.ask());
    if (e->kind == EventKind::Accepted && e->control == "?Close") w.close();
  }
}

QWidget* QtDriverTest::ask_from_window(const DialogCase& c, Journal& j, QWidget*& top) {
  // Both objects are captured by reference, so the caller has to see the procedure end, with
  // close_window() for instance, before they go out of scope.
  runtime::start([&j, &c] { dialog_window(c, j); });
  top = wait_window("Diálogos");
  // Returns nullptr both when the window does not appear and when the dialog doesn't; `top` tells
  // the caller which of them it was.
  if (!top) return nullptr;
  QTest::mouseClick(control<QPushButton>(top, "?Go"), Qt::LeftButton);
  return wait_dialog();
}

TEST_F(QtDriverTest, DialogsAnswerTheWaitingProcedure) {
  static QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string existing = folder.filePath("datos.txt").toStdString();
  {
    // The inner block closes the file at its end, so that an empty "datos.txt" exists and is no
    // longer open when the file dialog looks for it.
    QFile f(QString::fromStdString(existing));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Serves both as the day the calendar opens on and as the base of the expected answers, so no
  // literal day number is needed.
  const int day = core::date_mdy(3, 15, 2006);
  const std::vector<DialogCase> cases = {
      {"calendar: the next day, accepted",
       [day] { return std::to_string(ui::Dialogs::calendar(day, "Fecha")); },
       [](QWidget* d) {
         auto* cal = d->findChild<QCalendarWidget*>();
         // In a lambda a failing ASSERT leaves just the lambda; the test itself goes on to its
         // next check.
         ASSERT_TRUE(cal);
         EXPECT_EQ(cal->selectedDate(), QDate(2006, 3, 15));
         cal->setFocus();
         // The key is sent to the grid of days inside the calendar. It moves from 15 to 16 March,
         // hence the expected day + 1.
         QTest::keyClick(cal->findChild<QAbstractItemView*>(), Qt::Key_Right);
         QTest::mouseClick(d->findChildren<QPushButton*>().value(0), Qt::LeftButton);
       },
       std::to_string(day + 1)},
      {"calendar: cancelled keeps the day",
       [day] { return std::to_string(ui::Dialogs::calendar(day)); },
       [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, std::to_string(day)},
      {"stop: going on",
       [] { return ui::Dialogs::stop("Error en la sentencia") == ui::StopAnswer::GoOn ? "go on" : "end"; },
       [](QWidget* d) {
         EXPECT_EQ(qobject_cast<QMessageBox*>(d)->text(), "Error en la sentencia");
         QTest::mouseClick(d->findChild<QPushButton*>("go_on"), Qt::LeftButton);
       },
       "go on"},
      {"stop: ending the program",
       [] {
         // Choosing to end would call the runtime's exit, so a handler is put in its place that
         // just records the call. It refers to a local variable and is therefore removed again
         // before the lambda returns.
         bool halted = false;
         runtime::set_exit_handler([&halted](int) { halted = true; });
         const ui::StopAnswer a = ui::Dialogs::stop("Error grave");
         runtime::set_exit_handler({});
         return std::string(a == ui::StopAnswer::End ? "end" : "go on") + (halted ? " halted" : "");
       },
       [](QWidget* d) { QTest::mouseClick(d->findChild<QPushButton*>("end"), Qt::LeftButton); }, "end halted"},
      {"file: typed name accepted",
       [&] { return ui::Dialogs::file("Abrir", folder.path().toStdString(), "Textos|*.txt|Todos|*.*"); },
       [](QWidget* d) {
         auto* fd = qobject_cast<QFileDialog*>(d);
         ASSERT_TRUE(fd);
         // The procedure gives pairs of description and pattern separated by "|"; Qt gets one
         // filter for each pair.
         EXPECT_EQ(fd->nameFilters(), (QStringList{"Textos (*.txt)", "Todos (*.*)"}));
         auto* name = fd->findChild<QLineEdit*>("fileNameEdit");
         ASSERT_TRUE(name);
         // Just the name is typed, while the answer expected is the full path, because the dialog
         // was opened in that folder.
         QTest::keyClicks(name, "datos.txt");
         QTest::keyClick(name, Qt::Key_Return);
       },
       existing},
      {"file: cancelled",
       [&] { return "[" + ui::Dialogs::file("Guardar", folder.path().toStdString(), {}, true) + "]"; },
       [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, "[]"},
      {"message: Esc is Cancel",
       [] { return std::string(runtime::button_name(ui::Dialogs::message("Uno", "", ui::Icon::Exclamation,
                                                                         ui::button::OKCancel))); },
       [](QWidget* d) {
         EXPECT_EQ(qobject_cast<QMessageBox*>(d)->icon(), QMessageBox::Warning);
         QTest::keyClick(d, Qt::Key_Escape);
       },
       "Cancel"},
      {"message: Enter is the default",
       [] { return std::string(runtime::button_name(ui::Dialogs::message("Dos", "", ui::Icon::None,
                                                                         ui::button::YesNoCancel, ui::button::No))); },
       [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); }, "No"},
  };
  // Each case has its own window, thread and journal, so a failure in one leaves no lines for the
  // next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal j;
    runtime::start([&j, &c] { dialog_window(c, j); });
    QWidget* top = wait_window("Diálogos");
    ASSERT_TRUE(top);
    QTest::mouseClick(control<QPushButton>(top, "?Go"), Qt::LeftButton);
    QWidget* d = wait_dialog();
    ASSERT_TRUE(d);
    c.user(d);
    EXPECT_TRUE(until([&] { return j.size() > 0; }));
    // Compares the whole journal, so a dialog that answered twice would fail here as well.
    EXPECT_EQ(j.lines(), std::vector<std::string>{"result " + c.expected});
    EXPECT_TRUE(until([&] { return driver_->dialogs().empty(); }));
    EXPECT_TRUE(until([&] { return QApplication::activeWindow() == top; }, 2000))
        << "the asking window has the keyboard again";
    QTest::mouseClick(control<QPushButton>(top, "?Close"), Qt::LeftButton);
    // The closure above refers to `j`, which is destroyed at the end of this loop body, so the
    // thread has to be gone by then.
    EXPECT_TRUE(until([&] { return driver_->open_windows() == 0 && runtime::started_threads().empty(); }));
  }
}

// ---- The keyboard alone --------------------------------------------------------------------------

void keyboard_window(Journal& j) {
  // The captions are chosen so that their letters clash with one another and with an alerted key.
  // Just "&Ayuda" marks its own letter; the driver has to find one for the others.
  ui::Window w("Teclado");
  w.prompt("?LocatorPrompt", "Buscar :");
  w.entry("?Locator", "@s10");
  w.prompt("?Prompt2", "Nombre :");
  w.entry("?Nombre", "@s20", "Ana").set_read_only();
  w.list("?List", {{"Código", "@s8"}});
  w["?List"].add_row_values({"A1"}).add_row_values({"B2"}).add_row_values({"C3"});
  w["?List"].select_row(1);
  w.button("?OK", "Aceptar");
  w.button("?Cancel", "Cancelar");
  w.button("?Help", "&Ayuda");
  w.button("?Exit", "Salir");
  w.button("?More", "...");
  w.set_default_button("?OK");
  w.alert(ui::key::Alt | 'S');  // the procedure's own: no button shows that letter
  w.alert(ui::key::Space);        // a list's mark
  while (auto e = w.next_event()) {
    j.add(describe(w, *e));
    if (e->kind == EventKind::Accepted && e->control == "?Cancel") w.close();
  }
}

TEST_F(QtDriverTest, EveryButtonHasItsAltLetterAndTheLocatorDrivesTheList) {
  Journal j;
  runtime::start([&j] { keyboard_window(j); });
  QWidget* top = wait_window("Teclado");
  ASSERT_TRUE(top);
  ASSERT_TRUE(until([&] { return j.has("OpenWindow"); }));
  // How the letters come out: "Aceptar" can't take a, which ?Help marks although it is declared
  // later, so it takes c. "Cancelar" finds c and a taken and goes on to n. "Salir" loses s to the
  // procedure's Alt+S and a to ?Help, and gets l. A caption without letters stays as it is.
  const std::vector<std::pair<std::string, QString>> captions = {
      {"?OK", "A&ceptar"},     // "a" is Ayuda's own
      {"?Cancel", "Ca&ncelar"},  // "c" went to the button before
      {"?Help", "&Ayuda"},     // a caption that marks its letter keeps it
      {"?Exit", "Sa&lir"},     // "s" is an alert of the procedure
      {"?More", "..."},        // no letter to mark
  };
  for (const auto& [name, text] : captions) {
    auto* b = control<QPushButton>(top, name);
    ASSERT_TRUE(b) << name;
    EXPECT_EQ(b->text(), text) << name;
  }

  auto* locator = control<QLineEdit>(top, "?Locator");
  auto* nombre = control<QLineEdit>(top, "?Nombre");
  auto* list = control<QTreeWidget>(top, "?List");
  ASSERT_TRUE(locator && nombre && list);
  EXPECT_TRUE(until([&] { return QApplication::focusWidget() == locator; }));
  QTest::keyClick(locator, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), list) << "a value only shown takes no Tab stop";
  // The read-only entry is out of the Tab chain but can still be given the focus with the mouse.
  EXPECT_EQ(nombre->focusPolicy(), Qt::ClickFocus);

  // The steps run in order on one window, and each starts from the state the one before has left.
  struct Step {
    const char* name;
    std::function<void()> user;
    std::vector<std::string> sent;
  };
  const std::vector<Step> steps = {
      {"typed text, then Down: the text positions the list first",
       [&] {
         // Down while there is text not yet accepted sends that text and nothing else. The
         // highlight must stay in row 1, so that the procedure can place the list by the text
         // first.
         locator->setFocus();
         QTest::keyClicks(locator, "B");
         QTest::keyClick(locator, Qt::Key_Down);
       },
       {"Accepted ?Locator = B"}},
      {"Down and Up in the locator move the list's highlight",
       [&] {
         // The text has been accepted by now, so the arrows reach the list: from row 1 to 2, to 3,
         // and back to 2. The focus and the text stay in the locator.
         QTest::keyClick(locator, Qt::Key_Down);
         QTest::keyClick(locator, Qt::Key_Down);
         QTest::keyClick(locator, Qt::Key_Up);
       },
       {"NewSelection ?List row 2 sel 2", "NewSelection ?List row 3 sel 3", "NewSelection ?List row 2 sel 2"}},
      {"Enter in the locator presses the default button", [&] { QTest::keyClick(locator, Qt::Key_Return); },
       {"Accepted ?OK"}},
      {"Alt and the letter shown press the button", [&] { QTest::keyClick(top, Qt::Key_L, Qt::AltModifier); },
       {"Accepted ?Exit"}},
      {"an alerted Space on the list is the list's",
       [&] {
         // With the focus on the list, the alerted Space becomes an event that names the list. The
         // same key in an entry is ordinary typing, which is checked after the steps.
         list->setFocus();
         QTest::keyClick(list, Qt::Key_Space);
       },
       {"AlertKey ?List Space"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // A mark for each step, so that the expected lines hold what this step alone has sent.
    const std::size_t mark = j.size();
    step.user();
    EXPECT_EQ(expect_lines(j, mark, step.sent), step.sent);
    EXPECT_EQ(locator->text(), "B") << "the typing stays in the locator";
  }
  // In the locator an alerted Space types a blank, as any letter.
  locator->setFocus();
  QTest::keyClick(locator, Qt::Key_Space);
  // The blank is kept after the "B": the alert of the window must not take a key that an entry can
  // type.
  EXPECT_EQ(locator->text(), "B ");
  QTest::mouseClick(control<QPushButton>(top, "?Cancel"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return driver_->open_windows() == 0; }));
}

// ---- Fitting the screen ---------------------------------------------------------------------------

void long_form(int entries) {
  // The number of entries is part of the title, so the two sizes tried can be told apart by
  // wait_window().
  ui::Window w("Formulario de " + std::to_string(entries));
  for (int i = 1; i <= entries; ++i) {
    w.prompt("?Prompt" + std::to_string(i), "Campo " + std::to_string(i) + " :");
    w.entry("?Campo" + std::to_string(i), "@s20");
  }
  w.button("?OK", "&Aceptar");
  w.button("?Close", "&Cerrar");
  while (auto e = w.next_event())
    if (e->kind == EventKind::Accepted && e->control == "?Close") w.close();
}

// A form taller than the screen scrolls its fields and keeps its closing buttons in sight; a
// short one does not scroll.
TEST_F(QtDriverTest, AFormTallerThanTheScreenScrollsWithItsButtonsInSight) {
  // The available geometry leaves out what the desktop keeps for itself, and is the height the
  // window has to fit.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const auto& [entries, scrolls] : std::vector<std::pair<int, bool>>{{3, false}, {60, true}}) {
    SCOPED_TRACE(entries);
    // `entries` is a structured binding, so it is copied into the closure under a name of its own;
    // the procedure then has nothing of the loop to refer to.
    runtime::start([n = entries] { long_form(n); });
    QWidget* top = wait_window("Formulario de " + std::to_string(entries));
    ASSERT_TRUE(top);
    // Lets the pending layout events run before sizes and positions are read.
    QApplication::processEvents();
    // The scroll area is found by its object name and must exist for the tall form alone.
    EXPECT_EQ(top->findChild<QScrollArea*>("scroll") != nullptr, scrolls);
    EXPECT_LE(top->frameGeometry().height(), screen.height());
    auto* ok = control<QPushButton>(top, "?OK");
    ASSERT_TRUE(ok);
    // The button's rectangle in the window's coordinates. It must lie wholly inside, which it
    // would not if the buttons scrolled away with the fields.
    const QRect at(ok->mapTo(top, QPoint(0, 0)), ok->size());
    EXPECT_TRUE(top->rect().contains(at)) << "the closing buttons are in the window";
    // Tab from the last entry but one must reach the last, which in the tall form lies far below
    // what is first in sight.
    auto* before = control<QLineEdit>(top, "?Campo" + std::to_string(entries - 1));
    auto* last = control<QLineEdit>(top, "?Campo" + std::to_string(entries));
    ASSERT_TRUE(before && last);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), last);
    QApplication::processEvents();
    // The visible region is clipped by the containers around the widget, so it is empty for a
    // field that is scrolled out of sight even though isVisible() is true.
    EXPECT_FALSE(last->visibleRegion().isEmpty()) << "the field with the focus is scrolled into sight";
    if (scrolls) {
      ASSERT_TRUE(top->grab().save(QString::fromStdString(screenshots() + "/long_form.png")));
    }
    QTest::mouseClick(control<QPushButton>(top, "?Close"), Qt::LeftButton);
    EXPECT_TRUE(until([&] { return driver_->open_windows() == 0 && runtime::started_threads().empty(); }));
  }
}

// A list wider than its window: the columns scrolled to stay in sight when the rows are read
// again and when the highlight moves.
void wide_list() {
  // Thirty columns of twenty characters make the list wider than the window, whatever the screen.
  ui::Window w("Columnas");
  std::vector<ui::Column> columns;
  for (int c = 1; c <= 30; ++c) columns.push_back({"Columna " + std::to_string(c), "@s20"});
  w.list("?List", columns);
  // The number of the reading is written into every cell: after one ?Reload the first cell is "L2
  // F1", by which the test knows that the new rows have reached the widget.
  int reads = 0;
  // Reads as a browse does: it empties the list, fills it again and puts the highlight back. Each
  // of these could take the columns back to the first one.
  auto read = [&] {
    ++reads;
    w["?List"].clear_rows();
    for (int r = 1; r <= 5; ++r) {
      std::vector<std::string> cells;
      for (int c = 1; c <= 30; ++c) cells.push_back("L" + std::to_string(reads) + " F" + std::to_string(r));
      w["?List"].add_row_values(cells);
    }
    w["?List"].select_row(3);
  };
  read();
  w.button("?Reload", "&Releer");
  w.button("?Next", "&Siguiente");
  w.button("?Close", "&Cerrar");
  while (auto e = w.next_event()) {
    if (e->kind != EventKind::Accepted) continue;
    if (e->control == "?Reload") read();
    // The highlight is in row 3 after a reading, so this moves it to row 4, the widget's item 3.
    if (e->control == "?Next") w["?List"].select_row(w["?List"].selection() + 1);
    if (e->control == "?Close") w.close();
  }
}

TEST_F(QtDriverTest, AWideListKeepsItsColumnsInSightAcrossReloads) {
  runtime::start(wide_list);
  QWidget* top = wait_window("Columnas");
  ASSERT_TRUE(top);
  auto* list = control<QTreeWidget>(top, "?List");
  ASSERT_TRUE(list);
  QScrollBar* across = list->horizontalScrollBar();
  ASSERT_GT(across->maximum(), 0) << "the columns are wider than the list";
  // Scrolls to the far right, where any jump back to the first column would show.
  across->setValue(across->maximum());
  // Kept as a number of its own, so that the checks compare with the place the user had scrolled
  // to and not with whatever the maximum has become.
  const int at = across->value();
  struct Step {
    const char* button;
    std::function<bool()> done;
  };
  const std::vector<Step> steps = {
      {"?Reload", [&] { return list->topLevelItem(0) && list->topLevelItem(0)->text(0) == "L2 F1"; }},
      {"?Next", [&] { return list->currentItem() == list->topLevelItem(3); }},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.button);
    QTest::mouseClick(control<QPushButton>(top, st.button), Qt::LeftButton);
    // Waits for the sign that the change has arrived; the position of the scroll bar compared
    // before that would prove nothing.
    ASSERT_TRUE(until(st.done));
    QApplication::processEvents();
    EXPECT_EQ(across->value(), at);
  }
  QTest::mouseClick(control<QPushButton>(top, "?Close"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return driver_->open_windows() == 0 && runtime::started_threads().empty(); }));
}

// ---- The print preview ------------------------------------------------------------------------

TEST_F(QtDriverTest, ThePreviewZoomsAndFitsThePageToTheWindowsWidth) {
  static QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  std::vector<std::string> files;
  // Writes two landscape pages as metafiles. The sizes are in thousandths of an inch, so the box
  // leaves a quarter of an inch on each side: 250 + 10500 + 250 = 11000.
  for (int n = 1; n <= 2; ++n) {
    report::Page page;
    page.width = 11000;  // 11 inches: wider than the window the preview opened in before
    page.height = 8500;
    page.text(500, 500, 4000, 300, "Página " + std::to_string(n));
    page.box(250, 250, 10500, 8000);
    files.push_back(folder.filePath(QStringLiteral("p%1.wmf").arg(n)).toStdString());
    ASSERT_TRUE(report::write_wmf(page, files.back()));
  }
  // Just `ask` is filled in, as this test works the dialog itself. `files` is captured by
  // reference and must live until the procedure has ended.
  DialogCase dc{"preview", [&files] { return std::string(ui::Dialogs::preview(files, "Informe") ? "print" : "closed"); },
                {}, {}};
  Journal j;
  QWidget* top = nullptr;
  QWidget* d = ask_from_window(dc, j, top);
  ASSERT_TRUE(top && d);
  auto* image = d->findChild<QLabel*>("image");
  auto* area = d->findChild<QScrollArea*>();
  ASSERT_TRUE(image && area);
  // Measures the picture really drawn and not the label that holds it, which the layout may make
  // larger.
  auto width = [&] { return image->pixmap().width(); };
  // Runs the pending events after the click, so that the page has been drawn again when the width
  // is read.
  auto click = [&](const char* button) {
    auto* b = d->findChild<QPushButton*>(button);
    ASSERT_TRUE(b) << button;
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
  };
  // 11 inches at 96 pixels an inch are 1056 pixels.
  EXPECT_EQ(width(), 1056) << "opens at the page's own size";
  EXPECT_EQ(d->findChild<QLabel*>("zoom")->text(), "100 %");
  struct Step {
    const char* button;
    int width;
  };
  // The steps add up: 1320 is 1056 * 1.25, the first step out goes back to 1056, and the second
  // gives about three quarters of it.
  for (const Step& st : {Step{"zoom_in", 1320}, Step{"zoom_out", 1056}, Step{"zoom_out", 791}}) {
    SCOPED_TRACE(st.button);
    click(st.button);
    EXPECT_EQ(width(), st.width);
  }
  click("fit_width");
  // The width there is for the page, taken after the click. The fitted page may fall short of it
  // by less than 30 pixels but must not pass it.
  const int room = area->viewport()->width();
  EXPECT_LE(width(), room) << "the whole width is in sight";
  EXPECT_GT(width(), room - 30) << "and uses it";
  // The window grows by 200 pixels and the page must grow with it. The check asks for more than
  // 150 over the old room, which leaves some pixels for margins and rounding.
  d->resize(d->width() + 200, d->height());
  QApplication::processEvents();
  EXPECT_TRUE(until([&] { return width() > room + 150; })) << "a fitted page follows the window";
  click("next");
  EXPECT_EQ(d->findChild<QLabel*>("page")->text(), "Página 2 de 2");
  // Fitting is a state of the preview, so turning the page must not go back to 100 %.
  EXPECT_GT(width(), room + 150) << "the next page stays fitted";
  ASSERT_TRUE(d->grab().save(QString::fromStdString(screenshots() + "/preview_fitted.png")));
  click("close");
  EXPECT_TRUE(until([&] { return j.has("result closed"); }));
  close_window(top);
}

// The machine's locale may be English: the dialogs, the calendar and the numbers are Spanish all
// the same, with the toolkit's own texts translated.
TEST_F(QtDriverTest, TheDialogsSpeakSpanishWhateverTheMachinesLocale) {
  // The default locale belongs to the whole process. It is first set to English to stand for such
  // a machine, and use_spanish() must then win over it.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_TRUE(gui::use_spanish()) << "the toolkit's Spanish translation is installed";
  // The comma is the Spanish decimal sign; with the English locale set above, this would have a
  // point.
  EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), "1234,50");
  struct Case {
    const char* name;
    std::function<std::string()> ask;
    // Returns what was read as text, or a short message when a widget is missing, so a failure
    // shows in the comparison with `expected`.
    std::function<std::string(QWidget*)> shown;  // what the user reads in the dialog
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"calendar: month and weekday names",
       [] { return std::to_string(ui::Dialogs::calendar(core::date_mdy(1, 12, 2026))); },
       [](QWidget* d) {
         // The month comes from the day the calendar opened on, 12 January 2026. The weekday is
         // the name of day 1, Monday, and does not depend on that date.
         auto* cal = d->findChild<QCalendarWidget*>();
         if (!cal) return std::string("no calendar");
         return cal->locale().monthName(cal->monthShown()).toStdString() + " " +
                cal->locale().dayName(1, QLocale::ShortFormat).toStdString();
       },
       "enero lun"},
      {"file chooser: its buttons and labels",
       [] { return ui::Dialogs::file("Guardar", QDir::tempPath().toStdString(), {}, true); },
       [](QWidget* d) {
         auto* box = d->findChild<QDialogButtonBox*>();
         auto* look = d->findChild<QLabel*>("lookInLabel");
         if (!box || !look || !box->button(QDialogButtonBox::Cancel)) return std::string("no buttons");
         // The "&" that marks the shortcut is removed, so the comparison is of the words the user
         // reads.
         return box->button(QDialogButtonBox::Cancel)->text().remove('&').toStdString() + " / " +
                look->text().toStdString();
       },
       "Cancelar / Ver en:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogCase dc{c.name, c.ask, {}, {}};
    Journal j;
    QWidget* top = nullptr;
    QWidget* d = ask_from_window(dc, j, top);
    ASSERT_TRUE(top && d);
    EXPECT_EQ(c.shown(d), c.expected);
    QTest::keyClick(d, Qt::Key_Escape);
    // The procedure has to get its answer first: until then it is waiting in the dialog and would
    // not handle the ?Close that close_window() presses.
    EXPECT_TRUE(until([&] { return j.size() > 0; }));
    close_window(top);
  }
}

TEST_F(QtDriverTest, RightClickOpensThePopupMenuOfTheProcedure) {
  Journal j;
  // Each item has a text, the number it answers and, optionally, whether it can be chosen. "-" is
  // a separator and its number isn't used as an answer here.
  DialogCase c{"popup", [] {
                 return std::to_string(ui::Dialogs::popup({{"&Insertar", 1}, {"-", 0}, {"&Borrar", 2}, {"Nada", 3, false}}));
               },
               {}, {}};
  runtime::start([&j, &c] { dialog_window(c, j); });
  QWidget* top = wait_window("Diálogos");
  ASSERT_TRUE(top);
  auto* list = control<QTreeWidget>(top, "?List");
  // The right click sends MouseRight to the procedure, which then asks for the menu. The menu is
  // opened by the procedure and not by the widget, so it has to be waited for like any dialog.
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
  auto* menu = qobject_cast<QMenu*>(wait_dialog());
  ASSERT_TRUE(menu);
  const QList<QAction*> actions = menu->actions();
  // The separator counts as an action, so "&Borrar" is at index 2 and the disabled "Nada" at index
  // 3.
  ASSERT_EQ(actions.size(), 4);
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_FALSE(actions[3]->isEnabled());
  EXPECT_LT((menu->pos() - list->viewport()->mapToGlobal(list->visualItemRect(list->topLevelItem(1)).center()))
                .manhattanLength(),
            40)
      << "the menu opens where the user clicked";
  // Chosen by a click at its place in the menu. The 2 in "result 2" is the number given with the
  // item, not its position.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[2]).center());
  EXPECT_TRUE(until([&] { return j.has("result 2"); }));

  // A menu left without choosing answers nothing chosen.
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
  menu = qobject_cast<QMenu*>(wait_dialog());
  ASSERT_TRUE(menu);
  QTest::keyClick(menu, Qt::Key_Escape);
  // 0 is the answer for nothing chosen, so a procedure should not give that number to an item that
  // can be picked.
  EXPECT_TRUE(until([&] { return j.has("result 0"); }));
  top->close();
  EXPECT_TRUE(until([&] { return driver_->open_windows() == 0; }));
}

// ---- The clipboard ---------------------------------------------------------------------------

TEST_F(QtDriverTest, ClipboardOfProceduresIsTheDesktopOne) {
  // Put there through Qt, as another program of the desktop would, before the procedure reads it.
  QGuiApplication::clipboard()->setText("del escritorio");
  Journal j;
  runtime::start([&j] {
    // Read and written from a procedure's thread, while the desktop's clipboard is used on the GUI
    // thread. "wrote" is added when set_clipboard() has returned, and from then on the test may
    // look.
    j.add("read " + runtime::clipboard());
    runtime::set_clipboard("Novedad E001 ñ");
    j.add("wrote");
  });
  EXPECT_TRUE(until([&] { return j.has("wrote"); }));
  EXPECT_EQ(j.lines().front(), "read del escritorio");
  // The ñ checks that the text passes through as UTF-8 in both directions.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Novedad E001 ñ"));
  // on the GUI thread itself the call runs at once
  runtime::set_clipboard("directo");
  // Here the caller is the GUI thread itself. Queuing the work and waiting for it would never end,
  // since the thread that waits is the one that has to do it.
  EXPECT_EQ(runtime::clipboard(), "directo");
}

// ---- Pure conversions --------------------------------------------------------------------------

// ---- Layout ----------------------------------------------------------------------------------

// A lookup button declared after the window's last entry stays beside it, also when only action
// buttons follow it and it is shown later; the action buttons go to the bottom row.
TEST_F(QtDriverTest, ALookupButtonBeforeTheClosingButtonsStaysBesideItsEntry) {
  // There are two "..." buttons: one is followed by more fields, the other just by the action
  // buttons. The second could be mistaken for one of the closing buttons and sent to the bottom
  // row. It is also hidden at first, together with its entry, so its place must be right when it
  // appears.
  runtime::start([] {
    ui::Window w("Lote");
    w.prompt("?Prompt1", "Desde :");
    w.entry("?Desde", "@d6.", "0");
    w.button("?Calendario", "...");
    w.prompt("?Prompt2", "Envio o Lote :");
    w.entry("?Lote", "@s2", "01").hide();
    w.button("?Buscar", "...").hide();
    w.button("?Consulta", "Consulta de Novedades");
    w.button("?Salir", "Salir");
    while (auto e = w.next_event()) {
      if (e->kind != EventKind::Accepted) continue;
      if (e->control == "?Consulta") {
        // Both are shown in answer to one button, so the row appears as a whole.
        w["?Lote"].unhide();
        w["?Buscar"].unhide();
      }
      if (e->control == "?Salir") w.close();
    }
  });
  QWidget* top = wait_window("Lote");
  ASSERT_TRUE(top);
  QTest::mouseClick(control<QPushButton>(top, "?Consulta"), Qt::LeftButton);
  QWidget *lote = nullptr, *buscar = nullptr;
  // Looks both widgets up on each try instead of keeping pointers from before the click.
  ASSERT_TRUE(until([&] {
    lote = driver_->control(top, "?Lote");
    buscar = driver_->control(top, "?Buscar");
    return lote && buscar && lote->isVisible() && buscar->isVisible();
  }));
  auto middle = [top](QWidget* w) { return w->mapTo(top, w->rect().center()); };
  QWidget* consulta = driver_->control(top, "?Consulta");
  QWidget* salir = driver_->control(top, "?Salir");
  // Equal centres mean the same row; the x check after it puts the button to the right of the
  // entry.
  EXPECT_EQ(middle(buscar).y(), middle(lote).y()) << "beside its entry";
  EXPECT_GT(middle(buscar).x(), middle(lote).x());
  EXPECT_GT(middle(consulta).y(), middle(buscar).y()) << "the action buttons below";
  EXPECT_EQ(middle(consulta).y(), middle(salir).y());
  // A button narrower than its size hint would have its caption cut.
  EXPECT_GE(consulta->width(), consulta->sizeHint().width()) << "not squeezed";
  ASSERT_TRUE(top->grab().save(QString::fromStdString(screenshots() + "/lookup_beside_entry.png")));
  QTest::mouseClick(control<QPushButton>(top, "?Salir"), Qt::LeftButton);
  EXPECT_TRUE(until([&] { return driver_->open_windows() == 0; }));
}

TEST(QtDialogHelpers, DayNumbersFiltersAndLineBreaks) {
  // Fixes the start of the count: day 4 is 1 January 1801. Day 0 stands for no date and must give
  // an invalid QDate, not some day in 1800.
  EXPECT_EQ(gui::date_of(4), QDate(1801, 1, 1));
  EXPECT_FALSE(gui::date_of(0).isValid());
  // Goes from date to number and back for the first day above, an ordinary end of February, a leap
  // day in a century year and the last day of a leap year.
  for (QDate d : {QDate(1801, 1, 1), QDate(2006, 2, 28), QDate(2000, 2, 29), QDate(2024, 12, 31)})
    EXPECT_EQ(gui::date_of(gui::day_number_of(d)), d);
  // The front end and the core convert dates each in their own code; they must give the same
  // number, or a day picked in the calendar would be stored as another.
  EXPECT_EQ(gui::day_number_of(QDate(2006, 3, 15)), core::date_mdy(3, 15, 2006));
  // The input is pairs of description and pattern; Qt wants "description (patterns)" joined by
  // ";;". Several patterns in one pair come separated by ";" and leave separated by blanks, as the
  // next check shows.
  EXPECT_EQ(gui::file_filter("Textos|*.txt|Todos|*.*"), "Textos (*.txt);;Todos (*.*)");
  EXPECT_EQ(gui::file_filter("Datos|*.dat;*.txt"), "Datos (*.dat *.txt)");
  // No filter in gives no filter out, with no empty pair of brackets.
  EXPECT_EQ(gui::file_filter(""), "");
  // Every "|" is a line break, not just the first one.
  EXPECT_EQ(gui::message_text("uno|dos|tres"), "uno\ndos\ntres");
}

}  // namespace
