#pragma once
#include <memory>
#include <string>

#include "codec/byte_io.h"
#include "files/file_store.h"
#include "screen/window.h"

namespace coder {

// What a conversion talks to: the windows and the files.
struct CoderContext {
  WindowLayer& windows;
  FileStore& files;
};

inline constexpr const char* press_any_key = "\n<< Press Any Key to Continue >>";

struct InputFile {
  std::unique_ptr<ByteSource> source;
  std::string name;
};

// Asks for an input file until one opens.
InputFile ask_input_file(CoderContext& ctx, Window* w, const char* first_prompt);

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

struct OutputFile {
  std::unique_ptr<ByteSink> sink;
  std::string name;
};

// The output-file dialogue of encoding: asks for a name, checks it, and
// creates the file, asking again until one is created.
OutputFile ask_encoding_output(CoderContext& ctx, Window* w);

}  // namespace coder
