#pragma once
// The generic select browse over one table: a list of some of its columns in the order of one or
// more keys, a locator entry and the select and close buttons.
//
//   ui::SelectOptions o;
//   o.locator_prompt = "Envio o Lote :";
//   ui::select_browse<data::ENV>("Envíos o Lotes",
//                                {ui::col(&data::ENV::ENVIO, "Envio o Lote", "@s2"),
//                                 ui::col(&data::ENV::DESCRIPCION, "Descripción", "@s40")},
//                                "ENVLLAVE", o);
//
// It follows the selection-browse contract: called with request 4 (the caller may prime the
// table's key fields), it opens where that key falls; choosing a row answers 1 and leaves the row
// in the thread's record buffer of the table; anything else answers 2. It runs outside the rights
// catalogue (no window frame).
#include <string>
#include <vector>

#include "platform/ui/engines/declare.h"

namespace ui {

// A column by field name (the name is checked against the table when the browse is declared).
struct SelectColumn {
  std::string field;  // field of the table
  Column column;      // header, picture, width
};

struct SelectOptions {
  std::string filter;          // SQL filter over T.FIELD columns (values through FNSQLFMT)
  std::string locator_prompt;  // prompt of the locator entry; empty: "Buscar :"
  int page_size = 20;
  std::function<bool()> row_test;
  // Further sort orders after `key` (each with its own tab when there are several).
  std::vector<std::string> more_keys;
  std::vector<std::string> tab_texts;
};

// Names of the generic select browse's controls.
namespace select_control {
inline const char* const List = "?Browse:1";
inline const char* const Locator = "?Locator";
inline const char* const Select = "?Select";
inline const char* const Close = "?Close";
inline const char* const Sheet = "?CurrentTab";
}  // namespace select_control

template <class T>
int select_browse(const std::string& title, std::vector<BrowseColumn> columns, const std::string& key,
                  const SelectOptions& options = {}) {
  BrowseWindow<T> b(title);
  std::vector<std::string> keys{key};
  for (const auto& k : options.more_keys) keys.push_back(k);
  if (keys.size() > 1)
    for (std::size_t i = 0; i < keys.size(); ++i)
      b.tab(i < options.tab_texts.size() ? options.tab_texts[i] : keys[i], keys[i]);
  else
    b.order(key);
  b.list(std::move(columns), select_control::List);
  b.window().prompt("?LocatorPrompt", options.locator_prompt.empty() ? "Buscar :" : options.locator_prompt);
  b.window().entry(select_control::Locator, "");
  b.window().button(select_control::Select, "&Seleccionar");
  b.window().button(select_control::Close, "Salir");
  b.locator(select_control::Locator);
  b.controls({select_control::Select, {}, {}, {}, select_control::Close});
  b.filter(options.filter);
  b.setup([&options](Browse<T>& browse) {
    browse.set_page_size(options.page_size);
    if (options.row_test) browse.set_row_test(options.row_test);
  });
  return b.run(nullptr);
}

template <class T>
int select_browse(const std::string& title, const std::vector<SelectColumn>& columns, const std::string& key,
                  const SelectOptions& options = {}) {
  std::vector<BrowseColumn> cs;
  for (const SelectColumn& c : columns) {
    declare::picture_of(T::def(), c.field);  // an unknown field throws here
    cs.push_back(col([field = c.field] { return db::field_value(db::buf<T>(), field).value_or(std::string()); },
                     c.column));
  }
  return select_browse<T>(title, std::move(cs), key, options);
}

}  // namespace ui
