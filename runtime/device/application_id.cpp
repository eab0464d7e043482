/*
 * Keeps the id in a function-local static, constructed when either function first needs it.
 */
#include "device/application_id.h"

namespace qj {

namespace {
std::string& current() {
  static std::string id;
  return id;
}
}  // namespace

void setApplicationId(std::string id) { current() = std::move(id); }
const std::string& applicationId() { return current(); }

}  // namespace qj
