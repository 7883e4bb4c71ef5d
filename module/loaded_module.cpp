#include "module/loaded_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace qso {

const char* moduleBuild() { return QSOKEEPER_MODULE_BUILD; }

std::string moduleFolder() {
  std::error_code failed;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return QSOKEEPER_MODULE_DIR_INSTALLED;
  return (program.parent_path() / QSOKEEPER_MODULE_DIR_FROM_PROGRAM).lexically_normal().string();
}

const ModuleHeader* openModule(const std::string& fileName, const char* entry, const std::string& needs,
                               const std::string& library, const std::string& package, std::string* why) {
  // Each module is opened once; what it answered the first time holds.
  struct Opened {
    const ModuleHeader* header = nullptr;
    std::string why;
  };
  static std::mutex mutex;
  static std::map<std::string, Opened> opened;
  std::lock_guard lock(mutex);
  auto known = opened.find(fileName);
  if (known == opened.end()) {
    Opened now;
    std::string path = moduleFolder() + "/" + fileName;
    if (access(path.c_str(), R_OK) != 0) {
      now.why = needs + " needs the module " + path + " (" + std::strerror(errno) + "): reinstall qsokeeper";
    } else if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); !handle) {
      const char* said = dlerror();
      std::string error = said ? said : "it cannot be opened";
      // The loader names the file at fault: the module itself, or a library it needs.
      if (error.rfind(path + ": ", 0) == 0)
        now.why = needs + ": the module " + path + " cannot be opened (" + error.substr(path.size() + 2) +
                  "): reinstall qsokeeper";
      else
        now.why = needs + " needs " + library + " (" + error + "): install " + package;
    } else if (auto give = reinterpret_cast<const ModuleHeader* (*)()>(dlsym(handle, entry)); !give) {
      now.why = needs + ": " + path + " is no module of qsokeeper: reinstall qsokeeper";
    } else if (const ModuleHeader* header = give(); !header || std::strcmp(header->build, moduleBuild()) != 0) {
      now.why = needs + ": " + path + " comes from another build (" + (header ? header->build : "?") +
                "): reinstall qsokeeper";
    } else {
      now.header = header;
    }
    // The handle stays open for the rest of the run: its code is in use.
    known = opened.emplace(fileName, now).first;
  }
  *why = known->second.why;
  return known->second.header;
}

}  // namespace qso
