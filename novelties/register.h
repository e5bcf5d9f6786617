#pragma once
// Registers the novelty subsystem's window procedures by name, so the tree menu can start them.
// The host calls it once before the tree menu opens.

namespace novelties {
void register_procedures();
}  // namespace novelties
