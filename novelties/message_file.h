#pragma once
// The message file RRU: a text file of message and trace lines that a process starts with a short
// heading, fills line by line (its own lines, or those of a library it calls) and finally opens for
// the user with the program associated with the file's type — only when something was added.
//
//   novelties::MessageFile log(novelties::kHeadingImport, window_handle);
//   log.CreateMessageFile();
//   novelties::add_message_line("Empleado 1001 sin contrato");
//   log.ShowMessageFile();
//
// All processes share the one file of RRU (data::rru_file_name()); every start deletes what it
// held. The file stays open for adding between the two calls. Each line is written whole under a
// process-wide lock, so lines added by two threads never mix (their order is the order of the
// calls). A file handed to its associated program is kept: it is never deleted while that program
// may still be opening it.
#include <cstdint>
#include <string>
#include <string_view>

namespace novelties {

// Heading texts of the processes that report through the message file.
inline constexpr const char* kHeadingPolicy =
    "Para el Procedimiento Registro de Auxilios Por Empleados Tozu:FrmAXE ";
inline constexpr const char* kHeadingImport = "Para el Procedimiento Importación de Novedades Tozu:WinImpNAX ";
inline constexpr const char* kHeadingVacationProgramme =
    "Para el Procedimiento Programación Gráfica de Vacaciones de renu:Progvac ";

// The mouse pointer the message file asks for while a process fills it.
enum class Pointer { Normal, CrossHair };
Pointer mouse_pointer();

class MessageFile {
 public:
  // heading: the process's heading text; window: the caller's window handle, handed on to the
  // opening of the file.
  explicit MessageFile(std::string heading, void* window = nullptr);

  // Starts a fresh file: the old one deleted, the four heading lines written (the heading text
  // followed by today in "@d6.", the user and company line, two empty lines), the size of the file
  // remembered and the cross-hair pointer shown.
  void CreateMessageFile();
  // Restores the normal pointer. When nothing was added since CreateMessageFile, starts the file
  // again; otherwise sets GLO:ARCHIVOLOG to the file's name and, when the file exists, closes it,
  // opens it with its associated program (frame::ABRIRDOCUMENTO) and opens it again for adding.
  void ShowMessageFile();

  // Size in bytes of the file when its heading was written (-1 when it could not be written).
  std::int64_t remembered_size() const { return size_; }
  const std::string& heading() const { return heading_; }

 private:
  std::string heading_;
  void* window_;
  std::int64_t size_ = -1;
};

// ADD(RRU): adds one line at the end of the message file, opening it for adding when it is not
// open (a missing file is created). A line is cut to the 1500 characters of RRU:RECORD and its
// trailing blanks are not written. False when the line could not be written.
bool add_message_line(std::string_view line);
// Adds the calling thread's RRU record buffer as a line.
bool add_message_record();
// CLOSE(RRU) and OPEN(RRU): close the file, and open it again for adding (created when missing).
void close_message_file();
bool open_message_file();
// Size of the message file in bytes; -1 when it does not exist.
std::int64_t message_file_size();

}  // namespace novelties
