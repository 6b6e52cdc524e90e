/*
 * Puts together the Danish messages for a part that is missing, fails to load or can't be read,
 * each ending in the same note of the package to install.
 */
#include "ui/map/missing_part.h"

namespace skerrit {
namespace {

// Starts with its own space, so callers append it directly.
std::string InPackage(const std::string& packages) {
  return " (pakken " + packages + ")";
}

}  // namespace

std::string NotThere(const std::string& path, const std::string& packages) {
  return path + " findes ikke" + InPackage(packages);
}

std::string NotLoaded(const std::string& name, const std::string& reason,
                      const std::string& packages) {
  return name + " kunne ikke indlæses: " + reason + InPackage(packages);
}

std::string NotRead(const std::string& path, const std::string& packages) {
  return path + " kunne ikke læses" + InPackage(packages);
}

}  // namespace skerrit
