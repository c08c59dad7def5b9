// Headless Chromium for the report page's tests.
#include "testing/headless_browser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace corvalt {
namespace testfile {
namespace {

// Runs Chromium through a shell pipe and collects what it prints. Run puts the program, the flags
// and the page address through Quote, which closes and reopens the quotes around an embedded one
// (a'b becomes 'a'\''b'), so the shell neither splits nor expands them. DumpDom and Screenshot add
// their own flags and ask for actual output besides a zero exit status. Each run owns a Profile,
// whose directory stays until pclose has waited for the command.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

// Directories can carry the execute bit too, so only a regular file is accepted; stat follows a
// symbolic link to its target.
bool Executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// A profile directory made for one run and removed after it.
class Profile {
 public:
  Profile() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvalt-chromium-XXXXXX")
            .string();
    // mkdtemp fills in the Xs in place; after a failure path_ stays empty, which makes Run return
    // false and leaves the destructor nothing to remove.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~Profile() {
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs the browser on page with the extra flags; its standard output.
bool Run(const std::string& browser, const std::string& page,
         const std::vector<std::string>& extra, std::string* out) {
  Profile profile;
  if (profile.path().empty()) return false;
  std::string command = "timeout 120 " + Quote(browser);
  for (const std::string& flag : ChromiumFlags(profile.path())) {
    command += " " + Quote(flag);
  }
  for (const std::string& flag : extra) command += " " + Quote(flag);
  command += " " + Quote("file://" + std::filesystem::absolute(page).string());
  command += " </dev/null 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[65536];
  size_t n;
  // Output is appended, so callers clear out beforehand, and a failing run may leave part of its
  // text there.
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    out->append(buffer, n);
  }
  // When the two minutes run out, timeout exits with 124, so a hung browser counts as a failure.
  return pclose(pipe) == 0;
}

}  // namespace

std::string FindChromium() {
  if (const char* set = std::getenv("CORVALT_CHROMIUM")) {
    // A set variable decides alone: if it names nothing executable the answer is empty, without a
    // search of PATH.
    return Executable(set) ? set : "";
  }
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::string candidate = dir + "/" + name;
      if (Executable(candidate)) return candidate;
    }
  }
  return "";
}

std::vector<std::string> ChromiumFlags(const std::string& profileDir) {
  std::vector<std::string> flags = {"--headless",
                                    "--disable-gpu",
                                    "--disable-quic",
                                    "--no-first-run",
                                    "--disable-background-networking",
                                    "--disable-component-update",
                                    "--disable-sync",
                                    "--user-data-dir=" + profileDir};
  if (geteuid() == 0) flags.push_back("--no-sandbox");
  return flags;
}

bool DumpDom(const std::string& browser, const std::string& page,
             std::string* dom) {
  dom->clear();
  return Run(browser, page, {"--dump-dom"}, dom) && !dom->empty();
}

bool Screenshot(const std::string& browser, const std::string& page,
                const std::string& png, int width, int height) {
  std::string ignored;
  // An old picture is removed first, so that the exists check below shows that this run wrote one.
  std::remove(png.c_str());
  return Run(browser, page,
             {"--hide-scrollbars",
              "--window-size=" + std::to_string(width) + "," +
                  std::to_string(height),
              "--screenshot=" + png},
             &ignored) &&
         std::filesystem::exists(png);
}

}  // namespace testfile
}  // namespace corvalt
