#pragma once
// The help library: a browse of the help topics, a search over them, and the help generator that
// writes a page for a menu (its rows and the texts of their topics) and opens it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/record.h"

namespace biw {

#define BIWTHY_FIELDS(F)            \
  F(PROCEDIMIENTO, core::Text<60>)  \
  F(TITULO, core::Text<100>)        \
  F(TEXTO, core::Text<4000>)
KOVI_RECORD(BIWTHY, BIWTHY_FIELDS, KOVI_KEY(BIWTHYLLAVE, "PROCEDIMIENTO", true))

std::vector<const db::TableDef*> tables();

void INIT(void* error_manager, void* settings_manager);
void KILL();

// "Registro": the help topics of an application (`caller` names the menu that asks).
void BRWTHY(std::string caller);
// "Buscar Ayuda sobre...": topics whose title or text holds the words typed.
void TREEAYUDA(std::string caller);

// The help topic of one procedure (its window's "Ayuda" button and F1): a window "Ayuda" with the
// topic's title and text, called in turn on the caller's thread; without a topic, a message that
// says so.
void show_topic(std::string_view procedure);

struct HelpRow {
  std::string text;
  int level = 0;
  std::string procedure;
};
// Writes the help page of a menu (title, its rows in order with their topics' texts) into a new
// file <name with ":" as "_">-XXXXXX.html (made for this call alone, readable by the user only) of
// the output folder, and opens it. Returns the file written ("" when it could not be written).
std::string GENAYUDA(std::string_view name, std::string_view title, const std::vector<HelpRow>& rows);
// Where GENAYUDA writes. Until the host sets one: a folder of the user's own, made for the process
// in the temporary folder (mode 0700), never a name in the shared temporary folder that another
// user could have prepared.
void set_output_folder(std::string folder);

}  // namespace biw

namespace nibor {
// "Definidos Por Usuario": the processes defined by the user for the module (the user variables
// whose id starts with "Nibor:"), listed with their values.
void BRWBAT();
void INIT(void* error_manager, void* settings_manager);
void KILL();
}  // namespace nibor
