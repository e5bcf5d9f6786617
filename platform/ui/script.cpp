/*
 * Plays the user at a procedure's windows and dialogs from a text script, through a
 * ScriptedDriver, and checks what they show. run() feeds lines to execute(), which splits a line
 * with tokens(), picks a branch by the first word and throws when a step or an expectation fails;
 * run() turns the exception into a Result with the line number. Commands on a window go through
 * current(), so a wait has to come first. Messages, pop-ups, previews and opened files each have
 * their own counter of how many were already expected, so they are matched in the order they came.
 */
#include "platform/ui/script.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/db/read_only.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// One word of a script line. The text has its quotes and escapes already resolved, so start and
// quoted keep what that loses: where the raw word began, and whether "3" was written as a text or
// as a bare number.
struct Token {
  std::string text;
  // For a quoted word this is the offset of the opening quote, not of the first character inside
  // it.
  std::size_t start = 0;  // offset in the line
  bool quoted = false;
};

// Splits at white space, except inside quotes. A quote opens a quoted word only as the word's
// first character: a"b is one plain word that contains the quote. A closing quote ends the word at
// once, so "a"b gives two words, a and b. An empty pair of quotes gives an empty word, which still
// counts as an argument.
std::vector<Token> tokens(const std::string& line) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // Trailing blanks end here; without this check they would add an empty word.
    if (i >= line.size()) break;
    Token t;
    t.start = i;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // A backslash counts as an escape before a quote, another backslash, n or t. Before
        // anything else it stays as written: "C:\dir" keeps its backslash, while "C:\new" gets a
        // line break and needs "C:\\new".
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) t.text += line[i++];
        else if (c == '\\' && i < line.size() && line[i] == 'n') {
          t.text += '\n';
          ++i;
        } else if (c == '\\' && i < line.size() && line[i] == 't') {
          t.text += '\t';
          ++i;
        } else if (c == '"') {
          closed = true;
          break;
        } else t.text += c;
      }
      // Reached when the line ended inside the quotes; a text cannot run on to the next script
      // line, which is why \n exists.
      if (!closed) throw ScriptError("unterminated quote");
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) t.text += line[i++];
    }
    out.push_back(std::move(t));
  }
  return out;
}

// White space here includes the carriage return that std::getline can leave at the end of a line
// written with CR LF.
std::string rtrim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

// Reads a whole word as an int. std::stoi stops at the first character it cannot use, so "12x"
// would pass as 12; comparing the characters used with the length refuses it. The exception thrown
// for that, and those of std::stoi for no digits or overflow, end in the same catch and give one
// message. A sign is accepted, so callers check ranges themselves.
int number(const std::string& s, const char* what) {
  try {
    std::size_t used = 0;
    int n = std::stoi(s, &used);
    if (used != s.size()) throw std::invalid_argument(s);
    return n;
  } catch (const std::exception&) {
    throw ScriptError(std::string("expected a number for ") + what + ", got '" + s + "'");
  }
}

// The count n includes the command word: need(t, 3, ...) asks for two arguments. Call it before
// indexing t, as the branches of execute() do not check the size again.
void need(const std::vector<Token>& t, std::size_t n, const char* usage) {
  if (t.size() < n) throw ScriptError(std::string("usage: ") + usage);
}

// The first character that is not blank decides. A blank line is not a comment here; execute()
// drops it for having no words.
bool comment(const std::string& line) {
  for (char c : line)
    if (!std::isspace(static_cast<unsigned char>(c))) return c == '#';
  return false;
}

// Drops each '&', so "&Save" becomes "Save". expect-popup applies it to both sides, and a script
// may write the items with or without the marker.
std::string without_accelerator(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '&') out += c;
  return out;
}

// Puts a tab between cells, which makes a row one text: cells A and B are written "A\tB" in a
// script. Rows of lists and of queries are compared in this form.
std::string joined(const std::vector<std::string>& cells) {
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "\t" : "") + cells[i];
  return out;
}

// A text as a script writes it, for messages: quoted, line breaks and tabs escaped.
std::string quoted(const std::string& s) {
  // Escapes the same four characters that tokens() resolves, so a text from a message can be
  // pasted into a script and read back unchanged.
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '"' || c == '\\') out += std::string("\\") + c;
    else out += c;
  }
  return out + "\"";
}

// An empty list reads "nothing", which keeps it apart from a list holding one empty text, shown as
// "".
std::string quoted_list(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : " ") + quoted(s);
  return out.empty() ? "nothing" : out;
}

std::vector<std::string> item_texts(const ControlState& c) {
  std::vector<std::string> out;
  for (const auto& i : c.items) out.push_back(i.text);
  return out;
}

// Names the buttons in a bit set by testing each bit from 1 up to button::Help. The names come out
// in the order of their bits, not in that of the script, so expect-message has to list its buttons
// in this order, with commas and no blanks.
std::string buttons_text(int set) {
  std::string out;
  for (int b = 1; b <= button::Help; b <<= 1)
    if (set & b) out += (out.empty() ? "" : ",") + std::string(runtime::button_name(b));
  return out;
}

// A colour as a script writes it: #RRGGBB, or "default" for the list's own.
std::string colour_word(int c) {
  // Any negative colour counts as the default, as in Cell, where -1 stands for the list's own
  // colour.
  if (c < 0) return "default";
  char buf[8];
  // The mask limits the number to six digits, so '#', the digits and the closing zero fill the 8
  // bytes exactly: 255 gives "#0000FF".
  std::snprintf(buf, sizeof buf, "#%06X", c & 0xFFFFFF);
  return buf;
}

// The reverse of colour_word(): "#0000FF" gives 255 and "default" gives -1. Length and digits are
// tested first because std::stol would accept a shorter number or stop at a bad digit without
// complaint.
int colour(const std::string& w) {
  if (w == "default") return -1;
  if (w.size() == 7 && w[0] == '#' && std::all_of(w.begin() + 1, w.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
    return static_cast<int>(std::stol(w.substr(1), nullptr, 16));
  throw ScriptError("a colour is #RRGGBB or default, not '" + w + "'");
}

}  // namespace

// Gives the words as execute() sees them, without offsets or the mark for quotes. Throws
// ScriptError on an unterminated quote.
std::vector<std::string> ScriptRunner::split(const std::string& line) {
  std::vector<std::string> out;
  for (auto& t : tokens(line)) out.push_back(t.text);
  return out;
}

// The paths handed to the document opener. The opener and the runner share it, and the mutex lets
// one append while the other reads.
struct ScriptRunner::Documents {
  std::mutex m;
  std::vector<std::string> opened;
};

// A stream cannot be copied, so the runner works on the caller's, which must outlive it.
ScriptRunner::ScriptRunner(ScriptedDriver& driver, std::ostream& out) : d_(driver), out_(out) {}
ScriptRunner::~ScriptRunner() {
  // Resets the process's opener only if this runner installed one, so a runner that did not record
  // leaves the opener in place alone.
  if (documents_) runtime::set_document_opener({});
}

// Replaces the process's document opener with one that notes the path and reports success without
// opening anything. The lambda holds the shared record and not the runner, so a call still under
// way when the runner goes writes to memory that exists.
void ScriptRunner::record_documents() {
  documents_ = std::make_shared<Documents>();
  runtime::set_document_opener([docs = documents_](const std::string& path) {
    std::lock_guard l(docs->m);
    docs->opened.push_back(path);
    return runtime::kOpenSucceeded;
  });
}

// A second procedure under the same name replaces the first.
void ScriptRunner::add_procedure(const std::string& name, std::function<void()> proc) { procs_[name] = std::move(proc); }
// start turns to the finder for names that add_procedure() did not register.
void ScriptRunner::set_procedure_finder(Finder finder) { finder_ = std::move(finder); }

// Connects at the first query and keeps the connection for later ones. db_ is set once
// construction succeeded, so after a failure the next query tries again.
std::vector<std::vector<std::string>> ScriptRunner::query(const std::string& sql) {
  try {
    if (!db_) {
      const auto conn = runtime::database();
      if (!conn) throw ScriptError("no database to query");
      db_ = std::make_unique<db::ReadOnlyQuery>(*conn);
    }
    return db_->run(sql);
  } catch (const ScriptError&) {
    // Passed on unchanged, so that "no database to query" is not reported as a refused query.
    throw;
  } catch (const std::exception& e) {
    throw ScriptError("query refused: " + std::string(e.what()));
  }
}

// Checks at each use, because the window may have closed since the line before. The reference is
// meant for the one call that follows, not for keeping across commands.
ScriptedWindow& ScriptRunner::current() {
  if (!window_) throw ScriptError("no current window: use wait first");
  if (!window_->is_open()) throw ScriptError("the current window is closed");
  return *window_;
}

// Prints one control. Lists, trees and status bars have their own form and return early; the rest
// share the line with the shown text.
void ScriptRunner::print(const ControlState& c) {
  out_ << c.name << " [" << kind_name(c.kind) << "]";
  if (c.hidden) out_ << " hidden";
  if (!c.enabled) out_ << " disabled";
  if (c.kind == ControlKind::List || c.kind == ControlKind::Tree) {
    // Counts the rows in the control's state, while "expect ?LIST rows" counts those that
    // rows_on_screen() returns; the two can differ for a tree.
    out_ << " rows=" << c.rows.size() << " selected=" << c.selection << "\n";
    if (!c.columns.empty()) {
      for (std::size_t i = 0; i < c.columns.size(); ++i) out_ << (i ? "\t" : "  ") << c.columns[i].header;
      out_ << "\n";
    }
    // A tree row is indented by two blanks per level, and a negative level marks it as collapsed:
    // level -2 prints four blanks and then "+ ".
    for (const auto& r : c.rows) {
      out_ << "  ";
      if (c.kind == ControlKind::Tree) out_ << std::string(2 * std::abs(r.level), ' ') << (r.level < 0 ? "+ " : "");
      for (std::size_t i = 0; i < r.cells.size(); ++i) out_ << (i ? "\t" : "") << r.cells[i].text;
      out_ << "\n";
    }
    // Row 0 means that no cell is being edited, as rows are numbered from 1.
    if (c.editor.row) out_ << "  editing " << c.editor.row << " " << c.editor.column << "\n";
    return;
  }
  if (c.kind == ControlKind::StatusBar) {
    out_ << " zones " << quoted_list(c.zones) << "\n";
    return;
  }
  out_ << " " << quoted(c.display);
  // The stored value is printed when it adds something: it differs from the shown text and is not
  // empty.
  if (c.value != c.display && !c.value.empty()) out_ << " value=" << quoted(c.value);
  if (c.read_only) out_ << " read-only";
  if (c.kind == ControlKind::DropList) out_ << " items " << quoted_list(item_texts(c));
  out_ << "\n";
}

// Runs one line and returns normally if it succeeded, was blank or was a comment. Comments are
// tested before splitting, since an odd quote in one would otherwise count as unterminated.
void ScriptRunner::execute(const std::string& raw) {
  if (comment(raw)) return;
  // The offsets in the tokens refer to this trimmed line, so later use of start must cut from line
  // and not from raw.
  const std::string line = rtrim(raw);
  std::vector<Token> t = tokens(line);
  if (t.empty()) return;
  const std::string& cmd = t[0].text;

  // A message box waiting for its answer is all the user can see to: the rest waits behind it.
  if (cmd != "answer" && cmd != "expect-message")
    for (const DialogRequest& w : d_.waiting_dialogs())
      if (w.kind == DialogKind::Message)
        throw ScriptError("a message box waits for its answer: " + quoted(w.text));

  if (cmd == "start") {
    need(t, 2, "start NAME");
    std::function<void()> proc;
    if (auto it = procs_.find(t[1].text); it != procs_.end()) proc = it->second;
    else if (finder_) proc = finder_(t[1].text);
    // Covers an unknown name with no finder as well as a finder that returned an empty function;
    // starting that would throw std::bad_function_call when called.
    if (!proc) throw ScriptError("no procedure " + t[1].text + " to start");
    runtime::start(proc);
    d_.settle();
  } else if (cmd == "wait") {
    need(t, 2, "wait \"Título\" [SECONDS]");
    // The window found becomes the current one for the commands that follow. Without SECONDS the
    // driver's own time limit applies.
    if (t.size() > 2) window_ = d_.wait(t[1].text, std::chrono::seconds(number(t[2].text, "seconds")));
    else window_ = d_.wait(t[1].text);
  } else if (cmd == "type") {
    need(t, 3, "type ?CTRL TEXT");
    // One quoted text is typed with its escapes resolved. Anything else is taken raw from the
    // line, so that blanks between words survive: type ?F a  b types both blanks, and type ?F "a"
    // b types the quotes as well.
    const std::string value = t[2].quoted && t.size() == 3 ? t[2].text : line.substr(t[2].start);
    current().type(t[1].text, value);
  } else if (cmd == "press") {
    need(t, 2, "press ?CTRL");
    current().press(t[1].text);
  } else if (cmd == "check") {
    need(t, 3, "check ?CTRL on|off");
    if (t[2].text != "on" && t[2].text != "off") throw ScriptError("check takes on or off");
    current().check(t[1].text, t[2].text == "on");
  } else if (cmd == "choose") {
    need(t, 3, "choose ?CTRL \"item\"");
    current().choose(t[1].text, t[2].text);
  } else if (cmd == "pick" || cmd == "activate") {
    need(t, 3, "pick|activate ?LIST ROW");
    if (cmd == "pick") current().pick(t[1].text, number(t[2].text, "row"));
    else current().activate(t[1].text, number(t[2].text, "row"));
  } else if (cmd == "mouse") {
    need(t, 3, "mouse ?CTRL left|right|double [ROW [COLUMN]]");
    // The throw is the last arm of the conditional, so an unknown word stops the command before
    // the window is touched. A row or column left out is passed as 0.
    EventKind k = t[2].text == "left" ? EventKind::MouseLeft
                  : t[2].text == "right" ? EventKind::MouseRight
                  : t[2].text == "double" ? EventKind::MouseDouble
                                          : throw ScriptError("mouse takes left, right or double");
    current().mouse(t[1].text, k, t.size() > 3 ? number(t[3].text, "row") : 0,
                    t.size() > 4 ? number(t[4].text, "column") : 0);
  } else if (cmd == "edit") {
    const char* usage = "edit ?LIST ROW COLUMN TEXT [Tab|Shift+Tab|Enter|Esc]";
    need(t, 5, usage);
    // More than six words means a text with blanks and no quotes. With just one blank the count
    // still fits, and the second word is then taken for the key.
    if (t.size() > 6) throw ScriptError(std::string("usage: ") + usage + " (a text with blanks goes in quotes)");
    // Without a key the edit ends with Enter. key::parse() gives 0 for a name it does not know.
    const int k = t.size() > 5 ? key::parse(t[5].text) : key::Enter;
    if (!k) throw ScriptError("no key " + t[5].text);
    current().edit(t[1].text, number(t[2].text, "row"), number(t[3].text, "column"), t[4].text, k);
  } else if (cmd == "scroll") {
    // The words of the scroll command with their codes; a new move needs a row here and its word
    // in the usage text.
    static const struct {
      const char* word;
      int code;
      bool counted;  // takes a number
    } kMoves[] = {{"next", scroll::Next, false},         {"previous", scroll::Previous, false},
                  {"down", scroll::LinesDown, true},     {"up", scroll::LinesUp, true},
                  {"page-down", scroll::PageDown, false}, {"page-up", scroll::PageUp, false},
                  {"top", scroll::Top, false},           {"bottom", scroll::Bottom, false},
                  {"to", scroll::To, true},              {"fit", scroll::Fit, true}};
    const char* usage = "scroll ?LIST next|previous|down [N]|up [N]|page-down|page-up|top|bottom|to ROW|fit ROWS";
    need(t, 3, usage);
    const auto* move = std::find_if(std::begin(kMoves), std::end(kMoves), [&](const auto& m) { return t[2].text == m.word; });
    if (move == std::end(kMoves)) throw ScriptError(std::string("usage: ") + usage);
    // Stays 0 for moves without a number. "down" alone means 1 and "down 3" means 3, while "to"
    // and "fit" have no default and are refused without a number.
    int n = 0;
    if (move->counted) {
      if (t.size() > 3) n = number(t[3].text, "rows");
      else if (move->code == scroll::LinesDown || move->code == scroll::LinesUp) n = 1;
      else throw ScriptError(std::string("usage: ") + usage);
    }
    current().scroll(t[1].text, move->code, n);
  } else if (cmd == "expand" || cmd == "contract") {
    need(t, 3, "expand|contract ?TREE ROW");
    current().expand(t[1].text, number(t[2].text, "row"), cmd == "expand");
  } else if (cmd == "focus") {
    need(t, 2, "focus ?CTRL");
    current().focus(t[1].text);
  } else if (cmd == "key") {
    need(t, 2, "key Alt+F12");
    if (!current().key(t[1].text)) throw ScriptError("the window does not alert " + t[1].text);
  } else if (cmd == "user") {
    need(t, 2, "user NUMBER");
    current().post_user(number(t[1].text, "event"));
  } else if (cmd == "close") {
    current().close();
  } else if (cmd == "sleep") {
    need(t, 2, "sleep SECONDS");
    // Fractions are allowed, so "0.5" waits half a second. The length comparison refuses "5s", and
    // a negative time is refused too; both end in the catch below.
    double seconds = 0;
    try {
      std::size_t used = 0;
      seconds = std::stod(t[1].text, &used);
      if (used != t[1].text.size() || seconds < 0) throw std::invalid_argument(t[1].text);
    } catch (const std::exception&) {
      throw ScriptError("expected a number of seconds, got '" + t[1].text + "'");
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    d_.settle();
  } else if (cmd == "closed") {
    // Several open windows can carry the same title, so the loop waits for one after another until
    // find() returns none. If none is open to begin with, the command succeeds at once.
    need(t, 2, "closed \"Título\"");
    while (auto w = d_.find(t[1].text)) d_.wait_closed(*w);
  } else if (cmd == "answer") {
    need(t, 2, "answer BUTTON|end|go-on|day N|file PATH|item N|none");
    // The fixed words are tried before the button names, and a 0 from button_from_name() means
    // that the word is no button either.
    const std::string& a = t[1].text;
    if (a == "end") d_.answer_stop(true);
    else if (a == "go-on") d_.answer_stop(false);
    else if (a == "day") {
      need(t, 3, "answer day N");
      d_.answer_day(number(t[2].text, "day"));
    } else if (a == "file") {
      need(t, 3, "answer file PATH");
      d_.answer_file(t[2].text);
    } else if (a == "item") {
      need(t, 3, "answer item N");
      d_.answer_item(number(t[2].text, "item"));
    } else if (a == "none") {
      d_.answer(DialogAnswer{});
    } else if (int b = runtime::button_from_name(a)) {
      d_.answer(b);
    } else {
      throw ScriptError("no answer " + a);
    }
  } else if (cmd == "expect") {
    need(t, 3, "expect ?CTRL ...");
    // A copy taken once, so most of the checks below see one state of the control even if the
    // window changes meanwhile. The focus, the default button and cell texts are asked of the
    // window again.
    ControlState c = current().control(t[1].text);
    const std::string& what = t[2].text;
    auto fail = [&](const std::string& wanted, const std::string& got) {
      throw ScriptError(c.name + ": expected " + wanted + ", got " + got);
    };
    // Quotes decide the meaning: expect ?F "hidden" compares the shown text, while expect ?F
    // hidden tests the property.
    if (t[2].quoted && t.size() == 3) {
      if (c.display != what) fail("\"" + what + "\"", "\"" + c.display + "\"");
    } else if (what == "value") {
      need(t, 4, "expect ?CTRL value \"v\"");
      if (c.value != t[3].text) fail("value \"" + t[3].text + "\"", "\"" + c.value + "\"");
    } else if (what == "enabled" || what == "disabled") {
      if (c.enabled != (what == "enabled")) fail(what, c.enabled ? "enabled" : "disabled");
    } else if (what == "hidden" || what == "visible") {
      if (c.hidden != (what == "hidden")) fail(what, c.hidden ? "hidden" : "visible");
    } else if (what == "required") {
      if (!c.required) fail("required", "not required");
    } else if (what == "read-only" || what == "editable") {
      if (c.read_only != (what == "read-only")) fail(what, c.read_only ? "read-only" : "editable");
    } else if (what == "focused") {
      // Focus and default button belong to the window and not to the control, so they come from
      // the snapshot and are compared by name.
      const std::string focus = current().snapshot()->focus;
      if (!Window::is(focus, c.name)) fail("the focus", "the focus on " + (focus.empty() ? "nothing" : focus));
    } else if (what == "default") {
      const std::string d = current().snapshot()->default_button;
      if (!Window::is(d, c.name)) fail("the default button", "the default button " + (d.empty() ? "none" : d));
    } else if (what == "tab-stop" || what == "no-tab-stop") {
      // No state field holds this, so it is derived: the kind must take the keyboard, and the
      // control must be enabled, visible and not read-only. A new kind that takes the keyboard has
      // to be added to this list.
      const bool keyboard = c.kind == ControlKind::Entry || c.kind == ControlKind::Text || c.kind == ControlKind::Spin ||
                            c.kind == ControlKind::Check || c.kind == ControlKind::Option ||
                            c.kind == ControlKind::Radio || c.kind == ControlKind::DropList ||
                            c.kind == ControlKind::List || c.kind == ControlKind::Tree || c.kind == ControlKind::Button;
      const bool stops = keyboard && c.enabled && !c.hidden && !c.read_only;
      if (stops != (what == "tab-stop")) fail(what, stops ? "tab-stop" : "no-tab-stop");
    } else if (what == "items") {
      if (c.kind != ControlKind::DropList) throw ScriptError(c.name + " is not a drop list");
      // Compares the whole list in order; "items" with nothing after it expects an empty drop
      // list.
      std::vector<std::string> wanted;
      for (std::size_t i = 3; i < t.size(); ++i) wanted.push_back(t[i].text);
      if (wanted != item_texts(c)) fail("items " + quoted_list(wanted), quoted_list(item_texts(c)));
    } else if (what == "zone") {
      need(t, 5, "expect ?BAR zone N \"text\"");
      if (c.kind != ControlKind::StatusBar) throw ScriptError(c.name + " is not a status bar");
      const int z = number(t[3].text, "zone");
      if (z < 1) throw ScriptError("zones are numbered from 1");
      // A zone past the last one reads as empty, so with three zones expect ?BAR zone 5 ""
      // succeeds.
      const std::string got = z <= static_cast<int>(c.zones.size()) ? c.zones[z - 1] : std::string();
      if (got != t[4].text) fail("zone " + t[3].text + " " + quoted(t[4].text), quoted(got));
    } else if (what == "checked" || what == "unchecked") {
      // Compares with the control's own true_value; whatever differs from it counts as unchecked.
      if ((c.value == c.true_value) != (what == "checked")) fail(what, "value \"" + c.value + "\"");
    } else if (what == "rows") {
      need(t, 4, "expect ?LIST rows N | expect ?LIST rows \"row\" ...");
      if (c.kind != ControlKind::List && c.kind != ControlKind::Tree) throw ScriptError(c.name + " is not a list");
      // Holds row numbers counted from 1, hence the r - 1 where the rows are read below.
      const std::vector<int> shown = rows_on_screen(c);
      // A single bare number is a count: rows 3 expects three rows, while rows "3" expects one row
      // with the text 3.
      if (!t[3].quoted && t.size() == 4) {
        const int n = number(t[3].text, "rows");
        if (static_cast<int>(shown.size()) != n) fail(std::to_string(n) + " rows", std::to_string(shown.size()));
      } else {
        std::vector<std::string> wanted, got;
        for (std::size_t i = 3; i < t.size(); ++i) wanted.push_back(t[i].text);
        for (int r : shown) {
          std::vector<std::string> cells;
          for (const auto& cell : c.rows[r - 1].cells) cells.push_back(cell.text);
          got.push_back(joined(cells));
        }
        if (wanted != got) fail("rows " + quoted_list(wanted), quoted_list(got));
      }
    } else if (what == "selected") {
      need(t, 4, "expect ?LIST selected N");
      const int n = number(t[3].text, "row");
      if (c.selection != n) fail("row " + std::to_string(n) + " selected", std::to_string(c.selection));
    } else if (what == "colours" || what == "colors") {
      need(t, 9, "expect ?LIST colours ROW COLUMN FG BG SELECTED-FG SELECTED-BG");
      const int row = number(t[3].text, "row"), col = number(t[4].text, "column");
      if (row < 1 || row > static_cast<int>(c.rows.size())) throw ScriptError(c.name + " has no row " + t[3].text);
      const auto& cells = c.rows[row - 1].cells;
      if (col < 1 || col > static_cast<int>(cells.size())) throw ScriptError(c.name + " has no column " + t[4].text);
      const Cell& cell = cells[col - 1];
      const std::string got = colour_word(cell.fg) + " " + colour_word(cell.bg) + " " + colour_word(cell.selected_fg) +
                              " " + colour_word(cell.selected_bg);
      std::string wanted;
      // Taking the wanted colour through colour() and back puts it in the same form as the actual
      // one: #ff0000 becomes #FF0000. It also refuses a malformed colour instead of reporting a
      // mismatch.
      for (std::size_t i = 5; i < 9; ++i) wanted += (i > 5 ? " " : "") + colour_word(colour(t[i].text));
      if (got != wanted) fail("colours " + wanted, got);
    } else if (what == "column") {
      need(t, 5, "expect ?LIST column C width N|hidden|visible|heading \"t\"|group \"t\"");
      const int col = number(t[3].text, "column");
      if (col < 1 || col > static_cast<int>(c.columns.size())) throw ScriptError(c.name + " has no column " + t[3].text);
      const Column& column = c.columns[col - 1];
      const std::string& p = t[4].text;
      if (p == "hidden" || p == "visible") {
        if (column.hidden != (p == "hidden")) fail("column " + t[3].text + " " + p, column.hidden ? "hidden" : "visible");
      } else if (p == "width") {
        need(t, 6, "expect ?LIST column C width N");
        // A hidden column counts as width 0, whatever width it keeps for when it is shown.
        const int got = column.hidden ? 0 : column.width;
        if (got != number(t[5].text, "width")) fail("column " + t[3].text + " width " + t[5].text, std::to_string(got));
      } else if (p == "heading" || p == "group") {
        need(t, 6, "expect ?LIST column C heading|group \"text\"");
        // a group: its heading, and with a count the number of columns under it
        const bool counted = p == "group" && t.size() > 6;
        // A group covers count columns from first on: first 2 and count 3 take in columns 2, 3 and
        // 4. With a count in the script both sides gain " over N", so heading and count are tested
        // in one comparison.
        std::string got = column.header, wanted = t[5].text;
        if (p == "group")
          for (const ColumnGroup& g : column_groups(c.columns))
            if (col >= g.first && col < g.first + g.count)
              got = quoted(g.heading) + (counted ? " over " + std::to_string(g.count) : "");
        if (p == "group") wanted = quoted(wanted) + (counted ? " over " + std::to_string(number(t[6].text, "columns")) : "");
        else got = quoted(got), wanted = quoted(wanted);
        if (got != wanted) fail(p + " " + wanted, got);
      } else {
        throw ScriptError("expect ?LIST column: unknown property " + p);
      }
    } else if (what == "editing") {
      need(t, 4, "expect ?LIST editing ROW COLUMN | expect ?LIST editing none");
      const std::string got = c.editor.row ? std::to_string(c.editor.row) + " " + std::to_string(c.editor.column) : "none";
      // Compared as text, for example "3 2" for row 3, column 2. If the column is left out, the
      // wanted text ends in "?", which no editor position equals.
      const std::string wanted = t[3].text == "none" ? "none" : t[3].text + " " + (t.size() > 4 ? t[4].text : "?");
      if (got != wanted) fail("editing " + wanted, "editing " + got);
    } else if (what == "cell") {
      need(t, 6, "expect ?LIST cell ROW COLUMN \"text\"");
      std::vector<std::string> cells = current().row_texts(c.name, number(t[3].text, "row"));
      const int col = number(t[4].text, "column");
      if (col < 1 || col > static_cast<int>(cells.size())) throw ScriptError(c.name + " has no column " + t[4].text);
      if (cells[col - 1] != t[5].text) fail("\"" + t[5].text + "\"", "\"" + cells[col - 1] + "\"");
    } else {
      throw ScriptError("expect: unknown property " + what);
    }
  } else if (cmd == "expect-message") {
    need(t, 2, "expect-message \"text\" [caption \"c\"] [icon NAME] [buttons B1,B2]");
    std::vector<MessageRecord> all = d_.messages();
    if (expected_messages_ >= all.size()) throw ScriptError("expected the message \"" + t[1].text + "\", none came");
    // The counter moves on before the text is compared, so a message that does not match is used
    // up as well and the next expect-message looks at the one after it.
    const MessageRecord& m = all[expected_messages_++];
    if (m.text != t[1].text) throw ScriptError("expected the message " + quoted(t[1].text) + ", got " + quoted(m.text));
    // Properties come as pairs of name and value, in any order, from the third word on.
    for (std::size_t i = 2; i + 1 < t.size(); i += 2) {
      const std::string& k = t[i].text;
      const std::string& v = t[i + 1].text;
      if (k == "caption" && m.caption != v) throw ScriptError("expected caption \"" + v + "\", got \"" + m.caption + "\"");
      if (k == "icon" && v != runtime::icon_name(m.icon))
        throw ScriptError("expected icon " + v + ", got " + runtime::icon_name(m.icon));
      if (k == "buttons" && v != buttons_text(m.buttons))
        throw ScriptError("expected buttons " + v + ", got " + buttons_text(m.buttons));
      if (k == "default") {
        // A default of 0 means that none was named; the button with the lowest bit in the set then
        // counts as the default. The loop stops as soon as d is set.
        int d = m.default_button;
        for (int b = 1; !d && b <= button::Help; b <<= 1)
          if (m.buttons & b) d = b;
        if (v != runtime::button_name(d))
          throw ScriptError("expected the default button " + v + ", got " + runtime::button_name(d));
      }
      if (k != "caption" && k != "icon" && k != "buttons" && k != "default")
        throw ScriptError("expect-message: unknown property " + k);
    }
  } else if (cmd == "expect-no-message") {
    std::vector<MessageRecord> all = d_.messages();
    // Messages already taken by expect-message do not count, so this tests for new ones since
    // then.
    if (all.size() > expected_messages_)
      throw ScriptError("unexpected message \"" + all[expected_messages_].text + "\"");
  } else if (cmd == "expect-popup") {
    // Pop-ups are picked out of the recorded dialogs each time, and expected_popups_ indexes this
    // filtered list, not the list of all dialogs.
    std::vector<DialogRequest> popups;
    for (const auto& r : d_.dialogs())
      if (r.kind == DialogKind::Popup) popups.push_back(r);
    std::vector<std::string> wanted;
    for (std::size_t i = 1; i < t.size(); ++i) wanted.push_back(t[i].text);
    if (expected_popups_ >= popups.size()) throw ScriptError("expected a pop-up menu, none came");
    std::vector<std::string> got;
    for (const auto& item : popups[expected_popups_++].items) got.push_back(without_accelerator(item.text));
    for (auto& w : wanted) w = without_accelerator(w);
    if (wanted != got) throw ScriptError("expected the pop-up items " + quoted_list(wanted) + ", got " + quoted_list(got));
  } else if (cmd == "expect-preview") {
    need(t, 2, "expect-preview PAGES [\"where\"]");
    std::vector<DialogRequest> previews;
    for (const auto& r : d_.dialogs())
      if (r.kind == DialogKind::Preview) previews.push_back(r);
    if (expected_previews_ >= previews.size()) throw ScriptError("expected a print preview, none came");
    // Takes the next preview in turn, with a counter separate from that of the pop-ups.
    const DialogRequest& p = previews[expected_previews_++];
    const int pages = number(t[1].text, "pages");
    if (static_cast<int>(p.pages.size()) != pages)
      throw ScriptError("expected a preview of " + t[1].text + " pages, got " + std::to_string(p.pages.size()));
    if (t.size() > 2 && p.text != t[2].text)
      throw ScriptError("expected the preview to say " + quoted(t[2].text) + ", it says " + quoted(p.text));
  } else if (cmd == "expect-opened") {
    need(t, 2, "expect-opened \"FILE\"");
    if (!documents_) throw ScriptError("the files handed to the desktop are not recorded");
    // Settles the driver first, so that the record is read after the procedure's pending work and
    // not in the middle of it.
    d_.settle();
    std::string got;
    {
      // The path is copied out under the lock, which is released before the comparison.
      std::lock_guard l(documents_->m);
      if (expected_documents_ >= documents_->opened.size()) throw ScriptError("expected a file opened, none was");
      got = documents_->opened[expected_documents_++];
    }
    const std::string& want = t[1].text;
    // Accepts the full path or its last parts, if the match begins right after a '/': "report.pdf"
    // matches "/tmp/report.pdf" but not "/tmp/myreport.pdf". The size test comes first, as it
    // keeps the subtractions from wrapping below zero.
    const bool same = got == want || (got.size() > want.size() && got.compare(got.size() - want.size(), want.size(), want) == 0 &&
                                      got[got.size() - want.size() - 1] == '/');
    if (!same) throw ScriptError("expected the file " + quoted(want) + " opened, got " + quoted(got));
  } else if (cmd == "expect-hidden" || cmd == "expect-shown") {
    need(t, 2, "expect-hidden|expect-shown \"Título\"");
    d_.settle();
    auto w = d_.find(t[1].text);
    // A hidden window is still open; one that is not open fails both commands, expect-hidden too.
    if (!w) throw ScriptError("window '" + t[1].text + "' is not open");
    const bool hidden = w->snapshot()->hidden;
    if (hidden != (cmd == "expect-hidden"))
      throw ScriptError("window '" + t[1].text + "' is " + (hidden ? "hidden" : "shown"));
  } else if (cmd == "query") {
    need(t, 2, "query \"SELECT ...\"");
    for (const auto& row : query(t[1].text)) out_ << joined(row) << "\n";
  } else if (cmd == "expect-query") {
    need(t, 2, "expect-query \"SELECT ...\" [\"row\" ...]");
    std::vector<std::string> wanted, got;
    for (std::size_t i = 2; i < t.size(); ++i) wanted.push_back(t[i].text);
    for (const auto& row : query(t[1].text)) got.push_back(joined(row));
    // The order of the rows counts, so the query needs an ORDER BY when it returns several. With
    // no rows in the script, the query must return none.
    if (wanted != got) throw ScriptError("expected the rows " + quoted_list(wanted) + ", got " + quoted_list(got));
  } else if (cmd == "expect-open" || cmd == "expect-closed") {
    need(t, 2, "expect-open|expect-closed \"Título\"");
    d_.settle();
    if (d_.is_open(t[1].text) != (cmd == "expect-open"))
      throw ScriptError("window '" + t[1].text + "' is " + (cmd == "expect-open" ? "not open" : "open"));
  } else if (cmd == "print") {
    if (t.size() > 1) {
      print(current().control(t[1].text));
    } else {
      // Kept in a local because the loop below runs over controls that belong to this snapshot.
      SnapshotPtr s = current().snapshot();
      out_ << "window \"" << s->title << "\"\n";
      for (const auto& c : s->controls) print(*c);
    }
  } else if (cmd == "messages") {
    for (const auto& m : d_.messages())
      out_ << "message \"" << m.text << "\" caption \"" << m.caption << "\" icon " << runtime::icon_name(m.icon)
           << " buttons " << buttons_text(m.buttons) << " answer " << runtime::button_name(m.answer) << "\n";
  } else if (cmd == "timeout") {
    need(t, 2, "timeout SECONDS");
    d_.set_timeout(std::chrono::seconds(number(t[1].text, "seconds")));
  } else {
    throw ScriptError("unknown command " + cmd);
  }
}

// Stops at the first line that fails, since later lines build on the state it should have left.
// Exceptions other than ScriptError, such as those of the driver, are reported the same way.
ScriptRunner::Result ScriptRunner::run(std::istream& script) {
  Result r;
  std::string line;
  int n = 0;
  while (std::getline(script, line)) {
    // Counted before comments are skipped, so the number reported is that of the line in the
    // script.
    ++n;
    if (comment(line)) continue;
    try {
      execute(line);
    } catch (const std::exception& e) {
      r.ok = false;
      r.line = n;
      r.error = e.what();
      out_ << "line " << n << ": " << e.what() << "\n";
      return r;
    }
  }
  return r;
}

ScriptRunner::Result ScriptRunner::run_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Result{false, 0, "cannot read " + path};
  return run(in);
}

}  // namespace ui
