#include "contest/country_file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
  // Never through a link, and never waiting on a FIFO's writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) return refused(path, "IS A LINK: COPY THE FILE ITSELF THERE");
    if (errno == ENOENT) return refused(path, "IS MISSING");
    return refused(path, "CANNOT BE READ");
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return refused(path, "IS NOT A FILE");
  }
  if (static_cast<unsigned long long>(info.st_size) > kMostCountryFileBytes) {
    ::close(fd);
    return refused(
        path, "IS TOO LARGE FOR A COUNTRY FILE (MORE THAN " + std::to_string(kMostCountryFileBytes >> 20) + " MB)");
  }
  // A file that grows while it is read is cut at the limit and refused.
  std::string text;
  char buffer[65536];
  while (true) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return refused(path, "CANNOT BE READ");
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > kMostCountryFileBytes) {
      ::close(fd);
      return refused(
          path, "IS TOO LARGE FOR A COUNTRY FILE (MORE THAN " + std::to_string(kMostCountryFileBytes >> 20) + " MB)");
    }
  }
  ::close(fd);
  return CountryFile::parse(text, shownPath(path));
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
