#include "app/dialogues.h"

#include "files/file_names.h"

namespace coder {

InputFile ask_input_file(CoderContext& ctx, Window* w, const char* first_prompt) {
  InputFile input;
  wn_printf(ctx.windows, w, "%s", first_prompt);
  input.name = wn_gets(ctx.windows, w, InputClass::any_printable, max_file_name);
  for (;;) {
    input.source = ctx.files.open_input(input.name).file;
    if (input.source) return input;
    wn_printf(ctx.windows, w, "\nError Opening File - %s\n", input.name.c_str());
    wn_printf(ctx.windows, w, "Input Filename : ");
    input.name = wn_gets(ctx.windows, w, InputClass::any_printable, max_file_name);
  }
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
    name = wn_gets(ctx.windows, w, InputClass::any_printable, max_file_name);
  }
}

OutputFile ask_encoding_output(CoderContext& ctx, Window* w) {
  wn_printf(ctx.windows, w, "\n Please Enter the OUTPUT ASCII Filename. It is\n");
  wn_printf(ctx.windows, w, " suggested that you use the extension '.AA'. Filename : ");
  std::string typed = wn_gets(ctx.windows, w, InputClass::any_printable, max_file_name);
  OutputName accepted = confirm_output_name(ctx, w, typed, OutputVariant::encoding);
  OutputFile out;
  out.name = accepted.name;
  out.sink = ctx.files.create_output(out.name, create_mode_for(accepted)).file;
  while (!out.sink) {
    wn_printf(ctx.windows, w, "\nError Opening File - %s\n", out.name.c_str());
    wn_printf(ctx.windows, w, "Output Filename : ");
    out.name = wn_gets(ctx.windows, w, InputClass::any_printable, max_file_name);
    // Typed here, the name is used without the overwrite question, but never
    // through a symbolic link.
    out.sink = ctx.files.create_output(out.name, CreateMode::replace).file;
  }
  return out;
}

}  // namespace coder
