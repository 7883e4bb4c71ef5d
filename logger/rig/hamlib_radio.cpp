#include "rig/hamlib_radio.h"

#include <hamlib/rig.h>

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <system_error>

namespace qso {
namespace {

// Hamlib's own messages would go to the operator's screen.
void quietHamlib() {
  static std::once_flag once;
  std::call_once(once, [] { rig_set_debug(RIG_DEBUG_NONE); });
}

bool setConf(RIG* rig, const char* name, const std::string& value) {
  token_t token = rig_token_lookup(rig, name);
  return token != RIG_CONF_END && rig_set_conf(rig, token, value.c_str()) == RIG_OK;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

RadioModeKind kindOfRadioMode(rmode_t mode) {
  switch (mode) {
    case RIG_MODE_CW:
    case RIG_MODE_CWR:
    case RIG_MODE_CWN: return RadioModeKind::cw;
    case RIG_MODE_USB:
    case RIG_MODE_LSB:
    case RIG_MODE_AM:
    case RIG_MODE_AMS:
    case RIG_MODE_AMN:
    case RIG_MODE_SAM:
    case RIG_MODE_SAL:
    case RIG_MODE_SAH:
    case RIG_MODE_DSB:
    case RIG_MODE_ECSSUSB:
    case RIG_MODE_ECSSLSB:
    case RIG_MODE_ISBUSB:
    case RIG_MODE_ISBLSB: return RadioModeKind::phone;
    case RIG_MODE_FM:
    case RIG_MODE_FMN:
    case RIG_MODE_WFM: return RadioModeKind::fm;
    case RIG_MODE_RTTY:
    case RIG_MODE_RTTYR: return RadioModeKind::rtty;
    case RIG_MODE_PKTLSB:
    case RIG_MODE_PKTUSB:
    case RIG_MODE_PKTFM:
    case RIG_MODE_PKTFMN:
    case RIG_MODE_PKTAM:
    case RIG_MODE_PSK:
    case RIG_MODE_PSKR:
    case RIG_MODE_FAX: return RadioModeKind::data;
    default: return RadioModeKind::none;
  }
}

// The system's words for an error: "CONNECTION REFUSED".
std::string systemText(int error) { return upper(std::error_code(error, std::system_category()).message()); }

// Why hamlib could not open or read the radio, as RIG says it: the
// system's reason where hamlib leaves one to trust, else hamlib's own.
// hamlib's errno is not always the port's (it looks for settings files
// of its own), so a device is looked at here.
std::string faultOf(RIG* rig, int code, int systemError) {
  int port = rig->caps->port_type;
  if (port == RIG_PORT_NETWORK || port == RIG_PORT_UDP_NETWORK) {
    if (code == -RIG_ECONF) return "HOST UNKNOWN";  // what hamlib says of a name that does not resolve
    for (int known : {ECONNREFUSED, ETIMEDOUT, EHOSTUNREACH, ENETUNREACH, ECONNRESET})
      if (systemError == known) return systemText(known);
    if (code == -RIG_EIO) return "CONNECTION LOST";
  } else if (const char* path = rig->state.rigport.pathname; std::strchr(path, '/')) {
    struct stat device;
    if (::stat(path, &device) != 0) return errno == ENOENT ? "NO SUCH DEVICE" : systemText(errno);
    for (int known : {EACCES, EPERM, EBUSY, EISDIR, ENOTTY, ENXIO, ENODEV})
      if (code == -RIG_EIO && systemError == known) return systemText(known);
  }
  switch (-code) {
    case RIG_ETIMEOUT: return "NO ANSWER";
    case RIG_EPROTO: return "ANSWER NOT UNDERSTOOD";
    case RIG_EIO: return "INPUT/OUTPUT ERROR";
    case RIG_ENAVAIL:
    case RIG_ENIMPL: return "THE RADIO CANNOT TELL";
    default: return "HAMLIB ERROR " + std::to_string(-code);
  }
}

// Above the highest band's edge no radio can be.
constexpr double kHighestFrequencyHz = 1e16;

}  // namespace

std::optional<RadioAddress> rigctldAddress(const std::string& hostAndPort, std::string* error) {
  auto refuse = [&](const std::string& why) {
    *error = "bad address " + hostAndPort + " (" + why + ")";
    return std::nullopt;
  };
  std::string host = hostAndPort, port;
  bool hasPort = false;
  if (!host.empty() && host.front() == '[') {
    std::size_t close = host.find(']');
    if (close == std::string::npos) return refuse("HOST, HOST:PORT or [IPV6]:PORT");
    std::string rest = host.substr(close + 1);
    host.resize(close + 1);
    if (host == "[]") host.clear();
    if (!rest.empty() && rest.front() != ':') return refuse("HOST, HOST:PORT or [IPV6]:PORT");
    hasPort = !rest.empty();
    if (hasPort) port = rest.substr(1);
  } else if (std::size_t colon = host.find(':'); colon != std::string::npos) {
    if (host.find(':', colon + 1) != std::string::npos) return refuse("an IPv6 address goes in brackets: [::1]:4532");
    hasPort = true;
    port = host.substr(colon + 1);
    host.resize(colon);
  }
  if (host.empty()) return refuse("no host");
  int portNumber = kRigctldPort;
  if (hasPort) {
    bool digits = !port.empty() && port.size() <= 5;
    for (char c : port) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    portNumber = digits ? std::stoi(port) : 0;
    if (portNumber < 1 || portNumber > 65535) return refuse("the port is 1 to 65535");
  }
  return RadioAddress{kNetRigctlModel, host + ":" + std::to_string(portNumber), 0};
}

std::optional<RadioReading> readingOf(double frequencyHz, std::uint64_t modeBits) {
  if (!std::isfinite(frequencyHz) || frequencyHz < 0 || frequencyHz > kHighestFrequencyHz) return std::nullopt;
  RadioReading reading;
  // Below 1 Hz no radio is tuned: it has no frequency to give.
  reading.frequencyHz = frequencyHz < 1 ? 0 : static_cast<std::uint64_t>(std::llround(frequencyHz));
  reading.kind = kindOfRadioMode(static_cast<rmode_t>(modeBits));
  // Only a single mode has a name of its own.
  if (modeBits != 0 && (modeBits & (modeBits - 1)) == 0)
    reading.modeName = rig_strrmode(static_cast<rmode_t>(modeBits));
  return reading;
}

std::unique_ptr<HamlibRadio> HamlibRadio::create(const RadioAddress& address, std::chrono::milliseconds answerLimit,
                                                 std::string* error) {
  quietHamlib();
  RIG* rig = rig_init(static_cast<rig_model_t>(address.model));
  if (!rig) {
    *error = "hamlib has no radio model " + std::to_string(address.model) + " (rigctl -l lists them)";
    return nullptr;
  }
  std::string refused;
  if (!setConf(rig, "timeout", std::to_string(answerLimit.count()))) refused = "timeout";
  else if (!setConf(rig, "retry", "0")) refused = "retry";
  // Every read is the radio's own answer, never one hamlib kept.
  else if (!setConf(rig, "cache_timeout", "0")) refused = "cache_timeout";
  else if (!address.pathname.empty() && !setConf(rig, "rig_pathname", address.pathname)) refused = "the device";
  else if (address.serialSpeed != 0) {
    if (rig->caps->port_type != RIG_PORT_SERIAL) {
      *error = "radio model " + std::to_string(address.model) + " is no serial radio: it takes no speed";
      rig_cleanup(rig);
      return nullptr;
    }
    if (!setConf(rig, "serial_speed", std::to_string(address.serialSpeed))) refused = "the speed";
  }
  if (!refused.empty()) {
    *error = "hamlib refused " + refused + " for radio model " + std::to_string(address.model);
    rig_cleanup(rig);
    return nullptr;
  }
  std::string model = upper(std::string(rig->caps->mfg_name) + " " + rig->caps->model_name);
  std::string name;
  if (address.model == kNetRigctlModel) name = address.pathname + " (" + model + ")";
  else {
    name = "MODEL " + std::to_string(address.model) + " (" + model + ")";
    if (!address.pathname.empty()) name += " ON " + address.pathname;
    if (address.serialSpeed != 0) name += " AT " + std::to_string(address.serialSpeed) + " BAUD";
  }
  return std::unique_ptr<HamlibRadio>(new HamlibRadio(rig, name));
}

HamlibRadio::~HamlibRadio() {
  close();
  rig_cleanup(rig_);
}

// Tried twice on the network: rigctld (hamlib 4.5) at times resets a
// client taken just as another leaves, and the radio would seem gone until
// the next retry.  A serial port hamlib already tries for 2 s.
bool HamlibRadio::open() {
  int code = RIG_OK;
  int attempts = rig_->caps->port_type == RIG_PORT_NETWORK ? 2 : 1;
  for (int attempt = 0; attempt < attempts && !open_; ++attempt) {
    errno = 0;
    code = rig_open(rig_);
    open_ = code == RIG_OK;
  }
  fault_ = open_ ? "" : faultOf(rig_, code, errno);
  return open_;
}

void HamlibRadio::close() {
  if (open_) rig_close(rig_);
  open_ = false;
}

std::optional<RadioReading> HamlibRadio::read() {
  if (!open_) return std::nullopt;
  freq_t frequency = 0;
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  // hamlib's rig_get_freq hands back the frequency it had last when the
  // radio answers 0 Hz, even with no cache: the model itself is asked.
  errno = 0;
  int answered = rig_->caps->get_freq ? rig_->caps->get_freq(rig_, RIG_VFO_CURR, &frequency)
                                      : rig_get_freq(rig_, RIG_VFO_CURR, &frequency);
  if (answered == RIG_OK) answered = rig_get_mode(rig_, RIG_VFO_CURR, &mode, &width);
  if (answered != RIG_OK) {
    fault_ = faultOf(rig_, answered, errno);
    return std::nullopt;
  }
  std::optional<RadioReading> reading = readingOf(frequency, mode);
  fault_ = reading ? "" : "ANSWER NOT UNDERSTOOD";
  return reading;
}

bool HamlibRadio::tune(std::uint64_t frequencyHz) {
  return open_ && rig_set_freq(rig_, RIG_VFO_CURR, static_cast<freq_t>(frequencyHz)) == RIG_OK;
}

bool HamlibRadio::setMode(const std::string& mode) {
  rmode_t wanted = rig_parse_mode(mode.c_str());
  return open_ && wanted != RIG_MODE_NONE && rig_set_mode(rig_, RIG_VFO_CURR, wanted, RIG_PASSBAND_NOCHANGE) == RIG_OK;
}

bool HamlibRadio::sendMorse(const std::string& text) {
  return open_ && rig_send_morse(rig_, RIG_VFO_CURR, text.c_str()) == RIG_OK;
}

bool HamlibRadio::stopMorse() { return open_ && rig_stop_morse(rig_, RIG_VFO_CURR) == RIG_OK; }

}  // namespace qso
