// Writes DAYS daily trend files DIR/day-01.pqd, DIR/day-02.pqd, ... on the
// project's write path, each a day of ten-minute minimum, average and
// maximum RMS voltages of two phases (or VALUES a day, evenly spaced), for
// trying `corvalt export` on many files:
//   make_trend_days /tmp/month 30
//   make_trend_days /tmp/seconds 30 86400
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/file_builder.h"
#include "testing/tool_fixtures.h"

int main(int argc, char** argv) {
  if ((argc != 3 && argc != 4) || std::atoi(argv[2]) <= 0 ||
      std::atoi(argv[2]) > 999 ||
      (argc == 4 && (std::atoi(argv[3]) <= 0 || std::atoi(argv[3]) > 864000))) {
    std::fprintf(stderr,
                 "usage: make_trend_days DIR DAYS (1 to 999) [VALUES a day "
                 "(1 to 864000; 144)]\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::perror(("make_trend_days: " + dir).c_str());
    return 1;
  }
  const int days = std::atoi(argv[2]);
  const int values =
      argc == 4 ? std::atoi(argv[3]) : corvalt::tool::fixtures::kTrendValues;
  for (int day = 0; day < days; ++day) {
    char name[32];
    std::snprintf(name, sizeof name, "/day-%02d.pqd", day + 1);
    if (!corvalt::testfile::WriteFile(
            corvalt::tool::fixtures::DailyTrendFile(day, values), dir + name)) {
      std::fprintf(stderr, "make_trend_days: cannot write %s%s\n", dir.c_str(),
                   name);
      return 1;
    }
  }
  return 0;
}
