#include "app/conversions.h"

#include "app/screen_layout.h"
#include "codec/decoder.h"
#include "codec/encoder.h"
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

}  // namespace

Window* encode_file(CoderContext& ctx) {
  WindowLayer& wl = ctx.windows;
  Window* w = open_work_window(wl, "\t\t\t\tBinary to ASCII Conversion\n");
  if (!w) return nullptr;
  InputFile in = ask_input_file(ctx, w, "\n\n\n\n Please Enter the input Binary Filename : ");
  // Refused before an output is asked for, so nothing is written or replaced.
  if (!fits_the_format(*in.source)) {
    wn_printf(wl, w, "\n%s - %s\n", too_large_for_format, in.name.c_str());
    await_key(wl, w, press_any_key);
    return w;
  }
  OutputFile out = ask_encoding_output(ctx, w);
  wn_printf(wl, w, "\n Encoding %s ==> %s\n", in.name.c_str(), out.name.c_str());

  EncodeOutcome outcome = encode_stream(*in.source, *out.sink, in.name);
  in.source.reset();
  bool closed = out.sink->finish();
  out.sink.reset();
  if (outcome.status == EncodeStatus::too_large) {  // it grew while being read
    wn_printf(wl, w, "\n%s - %s\n", too_large_for_format, in.name.c_str());
    await_key(wl, w, press_any_key);
  } else if (outcome.status == EncodeStatus::write_error || !closed) {
    wn_printf(wl, w, "\nError Writing File - %s\n", out.name.c_str());
    await_key(wl, w, press_any_key);
  } else if (outcome.status == EncodeStatus::read_error) {
    wn_printf(wl, w, "\nError Reading File - %s\n", in.name.c_str());
    await_key(wl, w, press_any_key);
  } else {
    wn_printf(wl, w, "\n File Conversion Complete.\n");
    await_key(wl, w, "\n << Press any Key to Continue >>");
  }
  return w;
}

namespace {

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

}  // namespace

Window* decode_file(CoderContext& ctx) {
  WindowLayer& wl = ctx.windows;
  Window* w = open_work_window(wl, "\t\t\t\tAscii to Binary Conversion\n");
  if (!w) return nullptr;
  InputFile in = ask_input_file(ctx, w, "\n\n\n\n Please Enter the Input ASCII Filename : ");
  ByteReader reader(*in.source);

  std::optional<std::string> header = scan_header(reader);
  if (!header) {
    if (reader.read_error())
      wn_printf(wl, w, "\nError Reading File - %s\n", in.name.c_str());
    else
      wn_printf(wl, w, "\n\a EOF Found during Header Scan\n");
    await_key(wl, w, press_any_key);
    return w;
  }

  bool controls_replaced = false;
  std::string name = output_name_from_header(*header, &controls_replaced);
  if (!name.empty()) {
    wn_printf(wl, w, "\n Header Found ==> %s", name.c_str());
    if (controls_replaced) wn_printf(wl, w, "\n Control characters in the name were replaced by _\n");
  } else {
    wn_printf(wl, w, "\nPossible OLD Header - Enter Output Filename : ");
    name = wn_gets(wl, w, InputClass::any_printable, max_file_name);
  }
  OutputName accepted = confirm_output_name(ctx, w, name, OutputVariant::decoding);

  wn_printf(wl, w, "Decoding...");
  std::unique_ptr<ByteSink> out = ctx.files.create_output(accepted.name, create_mode_for(accepted)).file;
  if (!out) {
    wn_printf(wl, w, "\nFile Open Error - %s\n", accepted.name.c_str());
    await_key(wl, w, press_any_key);
    return w;
  }

  ScreenDecodeEvents events(wl, w);
  DecodeOutcome outcome = decode_stream(reader, *out, events);
  bool closed = out->finish();
  out.reset();
  in.source.reset();
  if (!closed) outcome.status = DecodeStatus::write_error;

  switch (outcome.status) {
    case DecodeStatus::good:
      wn_printf(wl, w, "\n File Checksum GOOD\n");
      wn_printf(wl, w, "\n File Conversion Complete\n");
      break;
    case DecodeStatus::checksum_bad: wn_printf(wl, w, "\nFile Checksum Bad\n"); break;
    case DecodeStatus::trailer_failure: wn_printf(wl, w, "\nFailure reading Trailer Line\n"); break;
    case DecodeStatus::read_error: wn_printf(wl, w, "\nError Reading File - %s\n", in.name.c_str()); break;
    case DecodeStatus::write_error: wn_printf(wl, w, "\nError Writing File - %s\n", accepted.name.c_str()); break;
  }
  await_key(wl, w, press_any_key);
  return w;
}

}  // namespace coder
