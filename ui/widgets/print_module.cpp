/*
 * Finds the print module, loads it and looks up its C entries, and wraps C++ objects as a context
 * pointer with a plain function for calls across that border. The first OpenedPrintModule settles
 * the result for the whole run, so a path set by UsePrintModule counts only before it.
 */
#include "ui/widgets/print_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace skerrit {
namespace {

QString& ModulePath() {
  static QString path;
  return path;
}

// Beside the coast reader in the library folder, or beside the program.
QString ModuleOfThisProgram() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return {};
  const std::filesystem::path folder = program.parent_path();
  const std::filesystem::path relative(SKERRIT_PRINT_MODULE_FROM_PROGRAM);
  for (const std::filesystem::path& candidate :
       {(folder / relative).lexically_normal(), folder / relative.filename()}) {
    // With an error code given, a missing candidate yields false instead of throwing, and the next
    // is tried.
    if (std::filesystem::is_regular_file(candidate, error))
      return QString::fromStdString(candidate.string());
  }
  return {};
}

std::optional<PrintModule> Open(const QString& path) {
  if (path.isEmpty())
    return std::nullopt;
  // Never closed: Qt keeps the print support's plug-ins for the rest of the run.
  void* const module = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr)
    return std::nullopt;
  PrintModule entries;
  entries.print = reinterpret_cast<SkerritPrintFunction>(dlsym(module, kPrintSymbol));
  entries.writeSvg = reinterpret_cast<SkerritWriteSvgFunction>(dlsym(module, kWriteSvgSymbol));
  entries.printerNames =
      reinterpret_cast<SkerritPrinterNamesFunction>(dlsym(module, kPrinterNamesSymbol));
  // A module lacking one entry is refused whole, so callers need not test each pointer.
  if (entries.print == nullptr || entries.writeSvg == nullptr || entries.printerNames == nullptr)
    return std::nullopt;
  return entries;
}

}  // namespace

void UsePrintModule(const QString& path) {
  ModulePath() = path;
}

const PrintModule* OpenedPrintModule() {
  // A failure is kept too: later calls return null without trying again.
  static const std::optional<PrintModule> module =
      Open(ModulePath().isEmpty() ? ModuleOfThisProgram() : ModulePath());
  return module ? &*module : nullptr;
}

QStringList PrinterNames() {
  QStringList names;
  const PrintModule* module = OpenedPrintModule();
  if (module == nullptr)
    return names;
  module->printerNames(&names, [](void* context, const char* name, int isDefault) {
    auto* list = static_cast<QStringList*>(context);
    // Names A, B (default), C end up as B, A, C.
    if (isDefault != 0)
      list->prepend(QString::fromUtf8(name));
    else
      list->append(QString::fromUtf8(name));
  });
  return names;
}

// Holds the address of `paint`, not a copy: the function must outlive every use of the result. The
// const cast only fits it into void*; the callback restores the const.
SkerritSheetPainter SheetPainterOf(const SheetPaint& paint) {
  return {const_cast<SheetPaint*>(&paint),
          [](void* context, QPainter* painter, int widthDots, int heightDots, double dotsPerInch) {
            (*static_cast<const SheetPaint*>(context))(*painter, widthDots, heightDots,
                                                       dotsPerInch);
          }};
}

}  // namespace skerrit
