#include "app/dialogues.h"

#include "files/file_names.h"

namespace coder {

namespace {

std::string read_name(CoderContext& ctx, Window* w) {
  return wn_gets(ctx.windows, w, InputClass::any_printable, max_file_name);
}

}  // namespace

std::string ask_input_file(CoderContext& ctx, Window* w, const char* first_prompt, const FailedFile* failed) {
  if (failed) {
    wn_printf(ctx.windows, w, "\nError Opening File - %s\n", failed->name.c_str());
    wn_printf(ctx.windows, w, "Input Filename : ");
  } else {
    wn_printf(ctx.windows, w, "%s", first_prompt);
  }
  return read_name(ctx, w);
}

OutputName confirm_output_name(CoderContext& ctx, Window* w, std::string name, OutputVariant variant) {
  const bool enc = variant == OutputVariant::encoding;
  for (;;) {
    // Anything with the name counts, a dangling symbolic link too: creating
    // through it would write somewhere else.
    if (!ctx.files.exists(name)) return {name, false};
    wn_printf(ctx.windows, w, "%s",
              enc ? "\n Target Filename Exists! Overwrite (Y/N) ? " : "\nTarget Filename Exists! Overwrite (Y/N) ? ");
    std::string answer = wn_gets(ctx.windows, w, enc ? InputClass::letters : InputClass::any_printable, max_file_name);
    if (!answer.empty() && (answer[0] == 'Y' || answer[0] == 'y')) return {name, true};
    wn_printf(ctx.windows, w, "%s", enc ? "\n Enter New Output Filename : " : "\nEnter New Output Filename : ");
    name = read_name(ctx, w);
  }
}

FileChoice ask_encoding_output(CoderContext& ctx, Window* w, const FailedFile* failed) {
  if (failed) {
    wn_printf(ctx.windows, w, "\nError Opening File - %s\n", failed->name.c_str());
    wn_printf(ctx.windows, w, "Output Filename : ");
    // Typed here, the name is used without the overwrite question, but never
    // through a symbolic link.
    return {read_name(ctx, w), CreateMode::replace};
  }
  wn_printf(ctx.windows, w, "\n Please Enter the OUTPUT ASCII Filename. It is\n");
  wn_printf(ctx.windows, w, " suggested that you use the extension '.AA'. Filename : ");
  OutputName accepted = confirm_output_name(ctx, w, read_name(ctx, w), OutputVariant::encoding);
  return {accepted.name, create_mode_for(accepted)};
}

}  // namespace coder
