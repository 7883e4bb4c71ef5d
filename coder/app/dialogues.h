#pragma once
#include <string>

#include "conversion/conversion.h"
#include "files/file_store.h"
#include "screen/window.h"

namespace coder {

// What a conversion talks to: the windows and the files.
struct CoderContext {
  WindowLayer& windows;
  FileStore& files;
};

inline constexpr const char* press_any_key = "\n<< Press Any Key to Continue >>";

// Asks for the name of an input file: after the first prompt, or, when the
// last one named did not open, after the error and a shorter prompt.
std::string ask_input_file(CoderContext& ctx, Window* w, const char* first_prompt, const FailedFile* failed);

enum class OutputVariant { encoding, decoding };

struct OutputName {
  std::string name;
  bool overwrite_confirmed = false;  // the name exists and the user said yes
};

// The overwrite check for a chosen output name: asks again until the name is
// free or the user agrees to overwrite it.
OutputName confirm_output_name(CoderContext& ctx, Window* w, std::string name, OutputVariant variant);

// How a name accepted by confirm_output_name is to be created.
inline CreateMode create_mode_for(const OutputName& accepted) {
  return accepted.overwrite_confirmed ? CreateMode::replace_confirmed : CreateMode::new_only;
}

// The output-file dialogue of encoding: asks for a name and checks it; when
// the last one could not be created, tells so and takes the next name as
// typed.
FileChoice ask_encoding_output(CoderContext& ctx, Window* w, const FailedFile* failed);

}  // namespace coder
