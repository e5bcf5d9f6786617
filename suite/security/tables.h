#pragma once
// Tables of the security framework: users and groups, rights per procedure (for a user or a
// group), per-control rights and their switch per procedure, per-table settings of field rights and
// the audit log, per-field rights, and the audit log itself.
//
// Rights names, application codes, control names and table names are matched without regard to
// letter case (the callers pass "Renu:BrwNAX" from a window and "RENU:BRWNAX" from the tree for the
// same procedure), so those key columns hold the upper-case form; the rights table keeps the name
// as it was given in NOMBRE for display.
#include <vector>

#include "platform/db/record.h"

namespace pux28 {

// Users. CLAVE holds the libsodium password hash string (never the password itself).
#define PUXUSR_FIELDS(F)        \
  F(USUARIO, core::Text<30>)    \
  F(NOMBRE, core::Text<80>)     \
  F(CLAVE, core::Text<128>)     \
  F(GRUPO, core::Text<20>)      \
  F(COMPANIA, core::Text<20>)   \
  F(ACTIVO, std::uint8_t)
KOVI_RECORD(PUXUSR, PUXUSR_FIELDS, KOVI_KEY(PUXUSRLLAVE, "USUARIO", true),
            KOVI_KEY(PUXUSRGRUPO, "GRUPO", false))

// Groups. ADMINISTRADOR 1: its members may run every procedure with every right.
#define PUXGRP_FIELDS(F)        \
  F(GRUPO, core::Text<20>)      \
  F(NOMBRE, core::Text<80>)     \
  F(ADMINISTRADOR, std::uint8_t)
KOVI_RECORD(PUXGRP, PUXGRP_FIELDS, KOVI_KEY(PUXGRPLLAVE, "GRUPO", true))

// Rights per procedure. TIPO "U": SUJETO is a user code; "G": a group code.
#define PUXDER_FIELDS(F)          \
  F(APLICACION, core::Text<20>)   \
  F(TIPO, core::Text<1>)          \
  F(SUJETO, core::Text<30>)       \
  F(DERECHO, core::Text<60>)      \
  F(NOMBRE, core::Text<60>)       \
  F(EJECUTAR, std::uint8_t)       \
  F(ADICIONAR, std::uint8_t)      \
  F(MODIFICAR, std::uint8_t)      \
  F(BORRAR, std::uint8_t)         \
  F(VERONLY, std::uint8_t)
KOVI_RECORD(PUXDER, PUXDER_FIELDS, KOVI_KEY(PUXDERLLAVE, "APLICACION,TIPO,SUJETO,DERECHO", true))

// Per procedure: CONTROLES 1 = its per-control rights are in force (also the tree's filter switch).
#define PUXSPR_FIELDS(F)          \
  F(APLICACION, core::Text<20>)   \
  F(DERECHO, core::Text<60>)      \
  F(CONTROLES, std::uint8_t)
KOVI_RECORD(PUXSPR, PUXSPR_FIELDS, KOVI_KEY(PUXSPRLLAVE, "APLICACION,DERECHO", true))

// Per-control rights of a procedure for a group (blank group: every group without a row of its own).
#define PUXSCC_FIELDS(F)          \
  F(APLICACION, core::Text<20>)   \
  F(DERECHO, core::Text<60>)      \
  F(CONTROL, core::Text<41>)      \
  F(GRUPO, core::Text<20>)        \
  F(OCULTAR, std::uint8_t)        \
  F(DESHABILITAR, std::uint8_t)   \
  F(DESHAB_CAMBIO, std::uint8_t)
KOVI_RECORD(PUXSCC, PUXSCC_FIELDS, KOVI_KEY(PUXSCCLLAVE, "APLICACION,DERECHO,CONTROL,GRUPO", true))

// Per table: audit identifier (blank: no audit log), field rights on, field rights kept per group
// (0: under a blank group), table closed to the users.
#define PUXSFL_FIELDS(F)            \
  F(TABLA, core::Text<20>)          \
  F(IDAUDITORIA, core::Text<18>)    \
  F(DERECHOS_CAMPO, std::uint8_t)   \
  F(POR_GRUPO, std::uint8_t)        \
  F(CERRADA, std::uint8_t)
KOVI_RECORD(PUXSFL, PUXSFL_FIELDS, KOVI_KEY(PUXSFLLLAVE, "TABLA", true))

// Per-field rights of a table's entry control for a group (blank group as in PUXSCC).
#define PUXSFC_FIELDS(F)          \
  F(TABLA, core::Text<20>)        \
  F(CONTROL, core::Text<41>)      \
  F(GRUPO, core::Text<20>)        \
  F(PROMPT, core::Text<20>)       \
  F(DESHABILITAR, std::uint8_t)   \
  F(NO_REQUERIDO, std::uint8_t)   \
  F(REQUERIDO, std::uint8_t)      \
  F(OCULTAR, std::uint8_t)        \
  F(DESHAB_CAMBIO, std::uint8_t)
KOVI_RECORD(PUXSFC, PUXSFC_FIELDS, KOVI_KEY(PUXSFCLLAVE, "TABLA,CONTROL,GRUPO", true))

// Audit log: one row per record image. ACCION 9 = the record before, 1/2/3 = after an insert,
// change or delete. SECUENCIA orders the rows as they were written.
#define PUXLOG_FIELDS(F)            \
  F(SECUENCIA, std::int32_t)        \
  F(IDAUDITORIA, core::Text<18>)    \
  F(TABLA, core::Text<20>)          \
  F(IMAGEN, core::Text<1500>)       \
  F(ACCION, std::uint8_t)           \
  F(USUARIO, core::Text<30>)        \
  F(FECHA, core::Date)              \
  F(HORA, core::Time)
KOVI_RECORD(PUXLOG, PUXLOG_FIELDS, KOVI_KEY(PUXLOGLLAVE, "SECUENCIA", true),
            KOVI_KEY(PUXLOGID, "IDAUDITORIA,SECUENCIA", false))

// Staff restrictions of a group, in order: each a condition on the employees (EMP.column ...) that
// its members may see. Read into the queue PUX:QPUXSGA when a member signs in.
#define PUXSGA_FIELDS(F)            \
  F(GRUPO, core::Text<20>)          \
  F(SECUENCIA, std::int32_t)        \
  F(CONDICION, core::Text<4000>)
KOVI_RECORD(PUXSGA, PUXSGA_FIELDS, KOVI_KEY(PUXSGALLAVE, "GRUPO,SECUENCIA", true))

// Every table of the security framework, in the order the schema is created.
std::vector<const db::TableDef*> tables();

}  // namespace pux28
