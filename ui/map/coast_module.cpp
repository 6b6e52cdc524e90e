/*
 * Finds the coast module's file from the program's path and fetches its entry function. Every
 * failure comes back as an empty text or no function, and OpenCoastReader accepts the empty text,
 * so the steps chain without checks between.
 */
#include "ui/map/coast_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace skerrit {

std::string FindCoastModule(const std::string& programPath) {
  const std::filesystem::path folder = std::filesystem::path(programPath).parent_path();
  const std::filesystem::path relative(SKERRIT_COAST_MODULE_FROM_PROGRAM);
  for (const std::filesystem::path& candidate :
       {(folder / relative).lexically_normal(), folder / relative.filename()}) {
    // With an error code, a path that can't be examined counts as absent instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error))
      return candidate.string();
  }
  return {};
}

std::string CoastModuleOfThisProgram() {
  std::error_code error;
  // The link names the running executable whatever the working directory or argv[0].
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : FindCoastModule(program.string());
}

std::optional<SkerritReadCoastFunction> OpenCoastReader(const std::string& modulePath) {
  if (modulePath.empty())
    return std::nullopt;
  // Never closed: the coast read through it stays in use until the end.
  void* const module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr)
    return std::nullopt;
  void* const entry = dlsym(module, kReadCoastSymbol);
  if (entry == nullptr)
    return std::nullopt;
  return reinterpret_cast<SkerritReadCoastFunction>(entry);
}

}  // namespace skerrit
