#pragma once
// Opening a file with the program associated with its type, the way a user opens it from the
// desktop. Used to show the message file after an import, a novelty-policy run or a traced
// vacation programme.
#include <string>

namespace frame {

// Clips the file name and hands it to the runtime's document opener (runtime::open_document).
// A refusal shows a message box with the English reason, a line break and the clipped file name;
// a text file that no program is associated with is then shown in a window of the program;
// the call returns in any case and never waits for the opened program. `window` is the caller's
// window handle; the opener does not need it, it is kept for the callers' sake.
void ABRIRDOCUMENTO(void* window, const std::string& file);

}  // namespace frame
