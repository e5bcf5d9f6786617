#pragma once
// The module's side of plugins/kovi_plugin.h: the interface handed to the libraries that the
// registration form calls by name, over the calling thread's record buffers of the tables a
// library may read (NAX, AXT, MSP, EMP, CMP, MAM, CLX, TNM, FPF, NOM), the globals shared with
// them and the message file.
//
//   novelties::install_plugin_host();                 // once, before the first call
//   int r = runtime::call_by_name(path, "U_VEK@F");
namespace novelties {
// Hands the interface to the runtime's call service (idempotent).
void install_plugin_host();
// The interface itself (a KoviHost).
const void* plugin_host();
}  // namespace novelties
