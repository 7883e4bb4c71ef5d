#include "app/conversions.h"

#include "app/screen_layout.h"
#include "conversion/conversion.h"
#include "files/file_names.h"

namespace coder {

namespace {

// The work window of a conversion, with its heading; null when it cannot open.
Window* open_work_window(WindowLayer& wl, const char* heading) {
  Window* w = wn_open(wl, layout::work);
  if (!w) return nullptr;
  wn_sync(wl, w);
  wn_printf(wl, w, "%s", heading);
  return w;
}

// The questions of encoding, asked in the work window.
class EncodingDialogue : public ConversionDialogue {
 public:
  EncodingDialogue(CoderContext& ctx, Window* w) : ctx_(ctx), w_(w) {}
  std::optional<FileChoice> input(const FailedFile* failed) override {
    return FileChoice{ask_input_file(ctx_, w_, "\n\n\n\n Please Enter the input Binary Filename : ", failed)};
  }
  std::optional<FileChoice> output(const std::string&, bool, const FailedFile* failed) override {
    return ask_encoding_output(ctx_, w_, failed);
  }
  void converting(const std::string& input, const std::string& output) override {
    wn_printf(ctx_.windows, w_, "\n Encoding %s ==> %s\n", input.c_str(), output.c_str());
  }

 private:
  CoderContext& ctx_;
  Window* w_;
};

// The questions of decoding: the output is named by the header, or asked
// for when it names nothing, then checked; one that cannot be created is
// not asked for again.
class DecodingDialogue : public ConversionDialogue {
 public:
  DecodingDialogue(CoderContext& ctx, Window* w) : ctx_(ctx), w_(w) {}
  std::optional<FileChoice> input(const FailedFile* failed) override {
    return FileChoice{ask_input_file(ctx_, w_, "\n\n\n\n Please Enter the Input ASCII Filename : ", failed)};
  }
  std::optional<FileChoice> output(const std::string& proposed, bool controls_replaced,
                                   const FailedFile* failed) override {
    if (failed) return std::nullopt;
    WindowLayer& wl = ctx_.windows;
    std::string name = proposed;
    if (!name.empty()) {
      wn_printf(wl, w_, "\n Header Found ==> %s", name.c_str());
      if (controls_replaced) wn_printf(wl, w_, "\n Control characters in the name were replaced by _\n");
    } else {
      wn_printf(wl, w_, "\nPossible OLD Header - Enter Output Filename : ");
      name = wn_gets(wl, w_, InputClass::any_printable, max_file_name);
    }
    OutputName accepted = confirm_output_name(ctx_, w_, name, OutputVariant::decoding);
    wn_printf(wl, w_, "Decoding...");
    return FileChoice{accepted.name, create_mode_for(accepted)};
  }

 private:
  CoderContext& ctx_;
  Window* w_;
};

// Shows each fault found in the data and waits for a key before decoding
// goes on.
class ScreenDecodeEvents : public DecodeEvents {
 public:
  ScreenDecodeEvents(WindowLayer& wl, Window* w) : wl_(wl), w_(w) {}
  void z_inside_group() override {
    wn_printf(wl_, w_, "\n z not on word boundary\n");
    await_key(wl_, w_, press_any_key);
  }
  void out_of_range(uint8_t byte) override {
    wn_printf(wl_, w_, "\nInput Character out of range %02x\n", byte);
    await_key(wl_, w_, press_any_key);
  }

 private:
  WindowLayer& wl_;
  Window* w_;
};

// The outcome in the work window, then the key acknowledgement.
void show_report(WindowLayer& wl, Window* w, const ConversionReport& report, OutputVariant conversion) {
  const char* in = report.input_name.c_str();
  const char* out = report.output_name.c_str();
  switch (report.status) {
    case ConversionStatus::completed:
      if (conversion == OutputVariant::encoding) {
        wn_printf(wl, w, "\n File Conversion Complete.\n");
        await_key(wl, w, "\n << Press any Key to Continue >>");
        return;
      }
      wn_printf(wl, w, "\n File Checksum GOOD\n");
      wn_printf(wl, w, "\n File Conversion Complete\n");
      break;
    case ConversionStatus::checksum_bad: wn_printf(wl, w, "\nFile Checksum Bad\n"); break;
    case ConversionStatus::trailer_failure: wn_printf(wl, w, "\nFailure reading Trailer Line\n"); break;
    case ConversionStatus::no_header: wn_printf(wl, w, "\n\a EOF Found during Header Scan\n"); break;
    case ConversionStatus::too_large: wn_printf(wl, w, "\n%s - %s\n", too_large_for_format, in); break;
    case ConversionStatus::read_error: wn_printf(wl, w, "\nError Reading File - %s\n", in); break;
    case ConversionStatus::write_error: {
      // The reason when it is known, such as "Disk full".
      std::string reason = write_failure_reason(report.failure.system_error);
      wn_printf(wl, w, "\n%s - %s\n", reason.empty() ? "Error Writing File" : reason.c_str(), out);
      break;
    }
    case ConversionStatus::output_not_created: wn_printf(wl, w, "\nFile Open Error - %s\n", out); break;
    // The dialogues never stop asking for an input, nor give no output.
    case ConversionStatus::input_not_opened:
    case ConversionStatus::no_output: break;
  }
  await_key(wl, w, press_any_key);
}

}  // namespace

Window* encode_file(CoderContext& ctx) {
  Window* w = open_work_window(ctx.windows, "\t\t\t\tBinary to ASCII Conversion\n");
  if (!w) return nullptr;
  EncodingDialogue dialogue(ctx, w);
  show_report(ctx.windows, w, run_encoding({ctx.files}, dialogue), OutputVariant::encoding);
  return w;
}

Window* decode_file(CoderContext& ctx) {
  Window* w = open_work_window(ctx.windows, "\t\t\t\tAscii to Binary Conversion\n");
  if (!w) return nullptr;
  DecodingDialogue dialogue(ctx, w);
  ScreenDecodeEvents events(ctx.windows, w);
  show_report(ctx.windows, w, run_decoding({ctx.files}, dialogue, events), OutputVariant::decoding);
  return w;
}

}  // namespace coder
