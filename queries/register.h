#pragma once
// Registers the subsystem's window procedures by name, so the tree menu can start them.
// The host calls it once before the tree menu opens.

namespace queries {
void register_procedures();
}  // namespace queries
