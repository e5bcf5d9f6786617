#pragma once
// The interface the module hands to the libraries it calls by name (the novelty policy of the
// registration form, the instalment calculators of the amortization types). Plain C, so that a
// library needs nothing of the module to be built.
//
// A library exports its procedures without parameters, named the suite's way with "@" written as
// "_" (the policy "U_VEK" is the procedure U_VEK_F of libu_vek.so), and may export
// KOVI_PLUGIN_BIND to receive this interface before each call:
//
//   static const KoviHost* host;
//   extern "C" void KOVI_PLUGIN_BIND(const void* h) { host = static_cast<const KoviHost*>(h); }
//   extern "C" void U_VEK_F() {
//     char tipo[8];
//     host->get("NAX", "TIPO", tipo, sizeof tipo);
//     if (tipo[0] != 'U') return;
//     host->message("Empleado 1001: la cuota supera el monto total");
//     host->put_global("GLO:NUMERO", "0");            // refuses the save
//   }
//
// Everything works on the calling thread's record buffers, the procedure's own thread, while the
// module waits for the procedure to return. Field values are texts in their stored form: texts as
// kept, dates as day numbers (0 = none), whole numbers in digits, reals in their shortest exact
// decimal writing ("1250000", "0.9").
#ifdef __cplusplus
extern "C" {
#endif

#define KOVI_HOST_VERSION 1

typedef struct KoviHost {
  int version;  // KOVI_HOST_VERSION
  // A field of a table's record buffer into out (at most size - 1 bytes and a terminating zero).
  // Returns the value's whole length in bytes, or -1 for an unknown table or field.
  int (*get)(const char* table, const char* field, char* out, int size);
  // Sets a field of a table's record buffer; 0 = done, -1 unknown table or field.
  int (*put)(const char* table, const char* field, const char* value);
  // Clears a table's record buffer.
  int (*clear)(const char* table);
  // Reads the row whose key fields equal the buffer's; 0 = found (the buffer holds it).
  int (*fetch)(const char* table, const char* key);
  // Counts the rows of a table that meet an SQL condition over its columns written TABLE.COLUMN;
  // values enter the condition only through literal(). -1 when the database refused it.
  long long (*count)(const char* table, const char* condition);
  // A value as an SQL literal of the database; returns its length as get() does.
  int (*literal)(const char* value, char* out, int size);
  // A date (day number) as its columns hold it, for comparisons in a condition.
  long long (*sql_date)(long long day_number);
  // The globals shared with the libraries: "GLO:NUMERO", "GLO:STRING99", "GLO:PATHDLL".
  int (*get_global)(const char* name, char* out, int size);
  int (*put_global)(const char* name, const char* value);
  // Adds a line at the end of the message file (shown to the user after the call); 0 = done.
  int (*message)(const char* line);
} KoviHost;

#ifdef __cplusplus
}
#endif
