// Files on the ordered pool, with their warnings held per file.
#include "tool/file_pool.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "base/ordered_pool.h"
#include "tool/pqdif_file.h"
#include "tool/tool_error.h"
#include "tool/views/loss_report.h"

namespace corvalt {
namespace tool {

// Runs a read step and a deliver step for each file index, either in turn on the calling thread or
// through the ordered pool. On the pool each index has its own warning and failure slot, filled by
// its reader and emptied at its turn, so workers share no slot. The PQDIF variant is built on top
// and adds one loss status per file.
void ForEachFileInOrder(size_t count, int jobs,
                        const std::function<void(size_t)>& read,
                        const std::function<void(size_t)>& deliver) {
  if (jobs <= 1 || count <= 1) {
    for (size_t i = 0; i < count; ++i) {
      read(i);
      deliver(i);
    }
    return;
  }
  std::vector<std::string> warnings(count);
  std::vector<std::exception_ptr> failures(count);
  ForEachInOrder(
      int(count), jobs,
      [&](int i) {
        WarningHold hold(&warnings[size_t(i)]);
        try {
          read(size_t(i));
        } catch (...) {
          failures[size_t(i)] = std::current_exception();
        }
      },
      [&](int i) {
        std::string& held = warnings[size_t(i)];
        if (!held.empty()) std::cerr << held << std::flush;
        // Swapping with a fresh string frees the buffer, which clear() might keep until the last
        // file.
        std::string().swap(held);
        if (failures[size_t(i)]) std::rethrow_exception(failures[size_t(i)]);
        deliver(size_t(i));
      });
}

int ForEachPqdifFileInOrder(const std::vector<std::string>& files, int jobs,
                            const std::function<void(size_t, PqdifFile&)>& read,
                            const std::function<void(size_t)>& deliver) {
  std::vector<int> losses(files.size(), 0);
  int status = 0;
  ForEachFileInOrder(
      files.size(), jobs,
      [&](size_t i) {
        InFile(files[i], [&] {
          // The file is closed when the read step ends, so read must keep whatever deliver will
          // use.
          PqdifFile file(files[i]);
          read(i, file);
          losses[i] = ReportLoss(file);
        });
      },
      [&](size_t i) {
        deliver(i);
        status |= losses[i];
      });
  return status;
}

}  // namespace tool
}  // namespace corvalt
