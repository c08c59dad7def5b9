// Test support: opens a local page in Debian's Chromium, headless, with
// its network features off and a fresh profile, and gives back the DOM
// after the page's scripts ran, or a screenshot. Tests that need it skip
// when no Chromium is installed.
#ifndef CORVALT_TESTING_HEADLESS_BROWSER_H_
#define CORVALT_TESTING_HEADLESS_BROWSER_H_

#include <string>
#include <vector>

namespace corvalt {
namespace testfile {

// The browser program: $CORVALT_CHROMIUM, else `chromium` or
// `chromium-browser` on the PATH; empty when there is none.
std::string FindChromium();

// The command-line flags every run takes: headless, no GPU, no QUIC, no
// first-run, background networking, component updates or sync, a new
// empty profile directory, and --no-sandbox only when running as root
// (where Chromium's sandbox cannot start).
std::vector<std::string> ChromiumFlags(const std::string& profileDir);

// The serialised DOM of page (a file path) once it has loaded; false when
// the browser did not run or printed nothing.
bool DumpDom(const std::string& browser, const std::string& page,
             std::string* dom);

// A PNG screenshot of page at width x height pixels, written to png.
bool Screenshot(const std::string& browser, const std::string& page,
                const std::string& png, int width, int height);

}  // namespace testfile
}  // namespace corvalt

#endif  // CORVALT_TESTING_HEADLESS_BROWSER_H_
