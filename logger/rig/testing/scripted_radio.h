// A radio for in-process tests: it is where the test puts it, answers or
// not as told, can hold a read for as long as the test wants, and keeps
// what it was told.  Safe to call from the link's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rig/radio.h"

namespace qso {

class ScriptedRadio : public Radio {
 public:
  ScriptedRadio(std::uint64_t frequencyHz = 14'025'000, std::string mode = "CW") : frequencyHz_(frequencyHz) {
    setModeName(mode);
  }
  ~ScriptedRadio() override { holdReads(false); }

  // Where the radio is; `mode` as the radio names it ("USB", "PKTUSB").
  void put(std::uint64_t frequencyHz, const std::string& mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    frequencyHz_ = frequencyHz;
    setModeName(mode);
  }
  // Off: opening and reading fail at once, as with a cable pulled.
  void answer(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    answering_ = on;
  }
  // On: each read waits until released (at most 5 s), then fails.
  void holdReads(bool on) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      holding_ = on;
    }
    released_.notify_all();
  }
  // Each read takes this long, as a radio whose answers come late.
  void answerAfter(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    delay_ = delay;
  }
  // What it was told, in order: "TUNE 7025000", "MODE LSB".
  std::vector<std::string> told() {
    std::lock_guard<std::mutex> lock(mutex_);
    return told_;
  }
  int opens() {
    std::lock_guard<std::mutex> lock(mutex_);
    return opens_;
  }
  int reads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reads_;
  }

  std::string name() const override { return "SCRIPTED RADIO"; }
  bool open() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++opens_;
    return answering_;
  }
  void close() override {}
  std::optional<RadioReading> read() override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++reads_;
    if (holding_) {
      released_.wait_for(lock, std::chrono::seconds(5), [this] { return !holding_; });
      return std::nullopt;
    }
    if (delay_.count() > 0) {
      std::chrono::milliseconds delay = delay_;
      lock.unlock();
      std::this_thread::sleep_for(delay);
      lock.lock();
    }
    if (!answering_) return std::nullopt;
    return RadioReading{frequencyHz_, kind_, mode_};
  }
  bool tune(std::uint64_t frequencyHz) override {
    std::lock_guard<std::mutex> lock(mutex_);
    told_.push_back("TUNE " + std::to_string(frequencyHz));
    if (answering_) frequencyHz_ = frequencyHz;
    return answering_;
  }
  bool setMode(const std::string& mode) override {
    std::lock_guard<std::mutex> lock(mutex_);
    told_.push_back("MODE " + mode);
    if (answering_) setModeName(mode);
    return answering_;
  }

 private:
  void setModeName(const std::string& mode) {
    mode_ = mode;
    if (mode == "CW" || mode == "CWR") kind_ = RadioModeKind::cw;
    else if (mode == "USB" || mode == "LSB" || mode == "AM") kind_ = RadioModeKind::phone;
    else if (mode == "FM") kind_ = RadioModeKind::fm;
    else if (mode == "RTTY") kind_ = RadioModeKind::rtty;
    else if (mode == "PKTUSB" || mode == "PKTLSB") kind_ = RadioModeKind::data;
    else kind_ = RadioModeKind::none;
  }

  std::mutex mutex_;
  std::condition_variable released_;
  std::uint64_t frequencyHz_;
  RadioModeKind kind_ = RadioModeKind::none;
  std::string mode_;
  bool answering_ = true;
  bool holding_ = false;
  std::chrono::milliseconds delay_{0};
  std::vector<std::string> told_;
  int opens_ = 0, reads_ = 0;
};

}  // namespace qso
