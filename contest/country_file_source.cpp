#include "contest/country_file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/outside_file.h"

namespace contest {
namespace {

std::string shownPath(const std::string& path) {
  std::string out;
  for (char c : path.substr(0, 200)) out += (c >= 0x20 && c <= 0x7E) ? c : '?';
  return out;
}

CountryFileLoad refused(const std::string& path, const std::string& why) {
  return {nullptr, "THE COUNTRY FILE " + shownPath(path) + " " + why};
}

}  // namespace

CountryFileLoad readCountryFile(const std::string& path) {
  sys::OutsideFile file = sys::readOutsideFile(path, kMostCountryFileBytes);
  switch (file.fault) {
    case sys::OutsideFault::none: break;
    case sys::OutsideFault::link: return refused(path, "IS A LINK: COPY THE FILE ITSELF THERE");
    case sys::OutsideFault::missing: return refused(path, "IS MISSING");
    case sys::OutsideFault::notRegular: return refused(path, "IS NOT A FILE");
    case sys::OutsideFault::tooLarge:
      return refused(
          path, "IS TOO LARGE FOR A COUNTRY FILE (MORE THAN " + std::to_string(kMostCountryFileBytes >> 20) + " MB)");
    case sys::OutsideFault::unreadable: return refused(path, "CANNOT BE READ");
  }
  return CountryFile::parse(file.text, shownPath(path));
}

CountryFileLoad findCountryFile(const std::string& contestFolder, const char* named, const std::string& systemFile) {
  struct stat info {};
  std::string own = (contestFolder.empty() ? std::string(".") : contestFolder) + "/" + kCountryFileName;
  // Anything by that name counts as there, a link or a FIFO too, so that
  // it is refused rather than passed over.
  if (::lstat(own.c_str(), &info) == 0) return readCountryFile(own);
  if (named && *named) return readCountryFile(named);
  if (::lstat(systemFile.c_str(), &info) == 0) return readCountryFile(systemFile);
  return refused(systemFile, std::string("IS MISSING: INSTALL IT WITH apt install hamradio-files, PUT A ") +
                                 kCountryFileName + " IN THE CONTEST'S FOLDER, OR NAME ONE IN " + kCountryFileVariable);
}

std::string countryFileLine(const CountryFile& file) {
  return "COUNTRY FILE " + file.path() + ", VERSION " + (file.version().empty() ? "NOT GIVEN" : file.version());
}

}  // namespace contest
