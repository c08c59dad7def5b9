// Files on the ordered pool, with their warnings held per file.
#include "tool/file_pool.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "base/ordered_pool.h"
#include "tool/tool_error.h"

namespace corvalt {
namespace tool {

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
        std::string().swap(held);
        if (failures[size_t(i)]) std::rethrow_exception(failures[size_t(i)]);
        deliver(size_t(i));
      });
}

}  // namespace tool
}  // namespace corvalt
