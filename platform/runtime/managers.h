#pragma once
// The error manager and the settings manager the module and the host share, and the seams through
// which the runtime shows messages and ends the program.
//
// ErrorManager: every window registers its procedure name with it when it starts and takes it off
// when it ends (set_procedure_name(name) / set_procedure_name()); the names are kept per thread,
// innermost window last, so two threads never see each other's. It shows messages through the
// presenter that the window layer installs (ui::Dialogs).
//
// SettingsManager: named values in sections (an INI file). IniSettings keeps them in "KOVI.INI"
// in the user's configuration folder unless given another path.
//
// Both are interfaces: the host passes its own objects to the module's initialisation, and the
// module keeps its own when the host passes none.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class QByteArray;
class QSettings;

namespace runtime {

// Message icons and buttons, with the runtime's numbers.
// WinLogo: the application's logo (IDI_WINLOGO).
enum class Icon { None, Information, Exclamation, Question, Hand, Asterisk, WinLogo };
const char* icon_name(Icon icon);

namespace button {
constexpr int OK = 1, Yes = 2, No = 4, Abort = 8, Retry = 16, Ignore = 32, Cancel = 64, Help = 128;
constexpr int YesNo = Yes | No, YesNoCancel = Yes | No | Cancel, OKCancel = OK | Cancel,
              RetryCancel = Retry | Cancel, AbortRetryIgnore = Abort | Retry | Ignore;
}  // namespace button
// "OK", "Yes", ... for one button; 0 and unknown values give "".
const char* button_name(int button);
// The button of a name ("Yes", "yes", "OK"); 0 when none.
int button_from_name(std::string_view name);

// What the window layer offers the runtime for showing messages: a message box that returns the
// button pressed, and the stop dialog that returns true when the user chose to end the program.
struct Presenter {
  virtual ~Presenter() = default;
  virtual int message(const std::string& text, const std::string& caption, Icon icon, int buttons,
                      int default_button) = 0;
  virtual bool stop(const std::string& text) = 0;
};
// Installed by ui::set_driver(); nullptr when there is none (messages then answer their default).
void set_presenter(Presenter* p);
Presenter* presenter();

// Ending the program (the stop dialog's "end" answer). The default flushes the standard streams
// and ends the process at once with the code; tests install a handler that records the call and
// returns, in which case halt() returns too.
void set_exit_handler(std::function<void(int code)> handler);
void halt(int code = 0);

class ErrorManager {
 public:
  virtual ~ErrorManager() = default;
  // Registers the calling thread's current procedure (the window that starts); without a name
  // (empty), takes the innermost one off (the window that ends).
  virtual void set_procedure_name(std::string_view name = {}) = 0;
  // The calling thread's innermost registered procedure name ("" when none).
  virtual std::string procedure_name() const = 0;
  // Shows a message box on the calling thread; returns the button pressed.
  virtual int message(const std::string& text, const std::string& caption = {}, Icon icon = Icon::Exclamation,
                      int buttons = button::OK, int default_button = 0) = 0;
  // The stop dialog: the user ends the program (halt) or goes on; returns true when going on.
  virtual bool stop(const std::string& text) = 0;
};

// The runtime's own error manager: names in the thread's ErrorStatus, messages through the
// presenter.
class DefaultErrorManager : public ErrorManager {
 public:
  void set_procedure_name(std::string_view name = {}) override;
  std::string procedure_name() const override;
  int message(const std::string& text, const std::string& caption = {}, Icon icon = Icon::Exclamation,
              int buttons = button::OK, int default_button = 0) override;
  bool stop(const std::string& text) override;
};

class SettingsManager {
 public:
  virtual ~SettingsManager() = default;
  // The value of an entry of a section; default_value when the entry is missing.
  virtual std::string fetch(std::string_view section, std::string_view entry,
                            std::string_view default_value = {}) const = 0;
  virtual std::optional<std::string> try_fetch(std::string_view section, std::string_view entry) const = 0;
  virtual void update(std::string_view section, std::string_view entry, std::string_view value) = 0;
  virtual void remove(std::string_view section, std::string_view entry) = 0;
  // Writes pending changes to the file.
  virtual void flush() = 0;
  virtual std::string file() const = 0;
  // Removes the entry from the file at once (for a secret that must not stay there), leaving every
  // other line of the file as it was, comments and lines the reader does not understand included.
  // False, with error set, when the file cannot be rewritten (a read-only file or folder): the
  // entry is then still in the file. The default removes it and flushes.
  virtual bool erase(std::string_view section, std::string_view entry, std::string& error) {
    (void)error;
    remove(section, entry);
    flush();
    return true;
  }
  // Writes the entry to the file at once, leaving every other line of the file as it was (the
  // entry's own line is replaced; a new one goes at the end of its section, a new section at the
  // end of the file). False, with error set, when the file cannot be written. The default updates
  // and flushes.
  virtual bool write(std::string_view section, std::string_view entry, std::string_view value, std::string& error) {
    (void)error;
    update(section, entry, value);
    flush();
    return true;
  }
};

// Settings on an INI file through QSettings (IniFormat). A relative name is placed in the user's
// configuration folder (QStandardPaths::ConfigLocation); an absolute path is used as it is.
// Thread-safe: every call is serialised.
class IniSettings : public SettingsManager {
 public:
  explicit IniSettings(std::string file = "KOVI.INI");
  ~IniSettings() override;
  std::string fetch(std::string_view section, std::string_view entry,
                    std::string_view default_value = {}) const override;
  std::optional<std::string> try_fetch(std::string_view section, std::string_view entry) const override;
  void update(std::string_view section, std::string_view entry, std::string_view value) override;
  void remove(std::string_view section, std::string_view entry) override;
  void flush() override;
  std::string file() const override { return path_; }
  bool erase(std::string_view section, std::string_view entry, std::string& error) override;
  // Line by line for an entry name of letters, digits, '_', '.' and '-' and a value of printable
  // ASCII characters (quoted when the reader would otherwise split or cut it); any other entry or
  // value is written through the settings object, which rewrites the whole file.
  bool write(std::string_view section, std::string_view entry, std::string_view value, std::string& error) override;

 private:
  // Replaces the entry's line of the section with `line`, or takes it out (line == nullptr);
  // the lock is held.
  bool rewrite(std::string_view section, std::string_view entry, const QByteArray* line, std::string& error);
  std::string path_;
  mutable std::mutex m_;
  std::unique_ptr<QSettings> s_;
};

// Where a settings file of that name goes (see IniSettings).
std::string settings_path(std::string_view file);

}  // namespace runtime
