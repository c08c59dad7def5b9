// The files of a many-files case and the sum of their figures.
#include "bench/many_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace corvalt {
namespace bench {

// Turns a path into a list of files, runs a reader on them in turn and folds the results into one
// set of figures. A path that cannot be examined comes back as the single entry, which leaves the
// failure to the reader. A directory that cannot be opened or holds no match gives an empty list,
// and ReadEveryFile reports that as ok false.
std::vector<std::string> FilesOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {path};
  std::vector<std::string> files;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return files;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pqd") == 0) {
      files.push_back(path + "/" + name);
    }
  }
  closedir(dir);
  // readdir promises no order, and the chained run hash depends on it.
  std::sort(files.begin(), files.end());
  return files;
}

// The run's ok must be true beforehand, since it is only ANDed here: one failed file fails the
// run. startKilobytes stays the run's own.
void AddFileFigures(const ReadFigures& file, ReadFigures* run) {
  run->ok = run->ok && file.ok;
  run->openSeconds += file.openSeconds;
  run->readSeconds += file.readSeconds;
  run->closeSeconds += file.closeSeconds;
  run->records += file.records;
  run->observations += file.observations;
  run->values += file.values;
  run->openBytesRead += file.openBytesRead;
  run->openReadCalls += file.openReadCalls;
  run->readBytesRead += file.readBytesRead;
  run->decodedBodyBytes += file.decodedBodyBytes;
  run->largestBodyBytes =
      std::max(run->largestBodyBytes, file.largestBodyBytes);
  run->largestArrayBytes =
      std::max(run->largestArrayBytes, file.largestArrayBytes);
  run->sink += file.sink;
  for (int i = 0; i < 8; ++i) {
    run->hash ^= (file.hash >> (8 * i)) & 0xff;
    run->hash *= 1099511628211ull;
  }
}

ReadFigures ReadEveryFile(
    const std::string& path,
    const std::function<ReadFigures(const std::string&)>& read) {
  const std::vector<std::string> files = FilesOf(path);
  ReadFigures run = StartFigures();
  run.ok = !files.empty();
  for (const std::string& file : files) AddFileFigures(read(file), &run);
  return run;
}

}  // namespace bench
}  // namespace corvalt
