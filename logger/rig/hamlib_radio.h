// The radio through hamlib: a rigctld on the network (hamlib's NET rigctl
// model), or a radio that hamlib opens directly by its model number.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "rig/radio.h"

struct s_rig;  // hamlib's RIG

namespace qso {

struct RadioAddress {
  int model = 0;         // hamlib's model number; kNetRigctlModel for a rigctld
  std::string pathname;  // "host:port" for a rigctld, else the device
  int serialSpeed = 0;   // baud; 0 leaves hamlib's default
};

// hamlib's NET rigctl model, as `rigctl -l` lists it.
inline constexpr int kNetRigctlModel = 2;
inline constexpr int kRigctldPort = 4532;

// The address of a rigctld given as HOST, HOST:PORT or [IPV6]:PORT; none,
// with `error` set, for anything else.
std::optional<RadioAddress> rigctldAddress(const std::string& hostAndPort, std::string* error);

// What hamlib's answer turns into: none unless the frequency is a finite
// number of hertz from 0 to what the bands can hold; 0 Hz (a radio that
// lost its frequency) is a reading without one.  `modeBits` is hamlib's
// rmode_t.
std::optional<RadioReading> readingOf(double frequencyHz, std::uint64_t modeBits);

class HamlibRadio : public Radio {
 public:
  // None, with `error` set, when hamlib has no such model or refuses a
  // setting.  Each exchange with the radio waits at most `answerLimit`,
  // without retries.
  static std::unique_ptr<HamlibRadio> create(const RadioAddress& address, std::chrono::milliseconds answerLimit,
                                             std::string* error);
  ~HamlibRadio() override;
  HamlibRadio(const HamlibRadio&) = delete;
  HamlibRadio& operator=(const HamlibRadio&) = delete;

  std::string name() const override { return name_; }
  bool open() override;
  void close() override;
  std::optional<RadioReading> read() override;
  std::string fault() const override { return fault_; }
  bool tune(std::uint64_t frequencyHz) override;
  bool setMode(const std::string& mode) override;
  bool sendMorse(const std::string& text) override;
  bool stopMorse() override;

 private:
  HamlibRadio(s_rig* rig, std::string name) : rig_(rig), name_(std::move(name)) {}
  s_rig* rig_;
  std::string name_;
  bool open_ = false;
  std::string fault_;
};

}  // namespace qso
