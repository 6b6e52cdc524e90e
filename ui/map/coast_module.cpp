/*
 * Locates a shared object relative to the running executable and gets one C function from it
 * through the dynamic loader. The search yields a path, or an empty text that the opening step
 * accepts and answers with neither reader nor reason. No result is kept here, so each call
 * searches or opens again.
 */
#include "ui/map/coast_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace skerrit {

namespace {

std::filesystem::path InstalledPlace(const std::filesystem::path& folder) {
  // Folds ".." by text alone, without reading the disk: /usr/bin with ../lib/x gives /usr/lib/x.
  return (folder / SKERRIT_COAST_MODULE_FROM_PROGRAM).lexically_normal();
}

std::string LoaderReason() {
  // dlerror clears the message it returns, so call it once, straight after the failure.
  const char* const reason = dlerror();
  return reason != nullptr ? reason : "";
}

std::filesystem::path ThisProgram() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program;
}

}  // namespace

std::string FindCoastModule(const std::string& programPath) {
  const std::filesystem::path folder = std::filesystem::path(programPath).parent_path();
  for (const std::filesystem::path& candidate :
       {InstalledPlace(folder), folder / kCoastModuleName}) {
    // With an error code, an unreadable candidate counts as absent instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error))
      return candidate.string();
  }
  return {};
}

std::string CoastModuleOfThisProgram() {
  const std::filesystem::path program = ThisProgram();
  return program.empty() ? std::string() : FindCoastModule(program.string());
}

std::string CoastModulePlaceOfThisProgram() {
  const std::filesystem::path program = ThisProgram();
  return program.empty() ? std::string(kCoastModuleName)
                         : InstalledPlace(program.parent_path()).string();
}

CoastReaderOpening OpenCoastReaderSaying(const std::string& modulePath) {
  if (modulePath.empty())
    return {};
  // Never closed: the coast read through it stays in use until the end.
  void* const module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW resolves the module's functions at opening, so a missing one fails here, not in a
  // later call.
  if (module == nullptr)
    return {std::nullopt, LoaderReason()};
  void* const entry = dlsym(module, kReadCoastSymbol);
  if (entry == nullptr)
    return {std::nullopt, LoaderReason()};
  return {reinterpret_cast<SkerritReadCoastFunction>(entry), {}};
}

std::optional<SkerritReadCoastFunction> OpenCoastReader(const std::string& modulePath) {
  return OpenCoastReaderSaying(modulePath).reader;
}

}  // namespace skerrit
