/*
 * Finds the print module's shared object, opens it at most once per run and offers its entries
 * through plain function pointers. The first call that needs the module runs Opened, which takes
 * the path set by UsePrintModule or else searches near the executable, and keeps the outcome in a
 * static. That outcome is either a complete set of entries or a message saying why there is none,
 * and a failure is kept as firmly as a success. UsePrintModule therefore has no effect once
 * anything has asked for the module, the printer names or the reason.
 */
#include "ui/widgets/print_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "ui/map/missing_part.h"

namespace skerrit {
namespace {

QString& ModulePath() {
  static QString path;
  return path;
}

constexpr char kPrintModuleName[] = "skerrit-print.so";

// Beside the coast reader in the library folder, or beside the program; the
// empty text when neither holds it, with the first place in `place`.
QString ModuleOfThisProgram(QString& place) {
  std::error_code error;
  // The link gives the executable's real location, whatever the working directory or the way it
  // was started.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    place = QString::fromLatin1(kPrintModuleName);
    return {};
  }
  const std::filesystem::path folder = program.parent_path();
  // Normalised as text only, so that the path also reads well in the message when no file is
  // there.
  const std::filesystem::path installed =
      (folder / SKERRIT_PRINT_MODULE_FROM_PROGRAM).lexically_normal();
  place = QString::fromStdString(installed.string());
  // The installed place wins over the program's own folder. With the error argument a failed
  // lookup does not throw but counts as not found.
  for (const std::filesystem::path& candidate : {installed, folder / kPrintModuleName}) {
    if (std::filesystem::is_regular_file(candidate, error))
      return QString::fromStdString(candidate.string());
  }
  return {};
}

std::string LoaderReason() {
  const char* const reason = dlerror();
  // dlerror gives null when there is nothing to report, and a std::string must not be built from
  // null.
  return reason != nullptr ? reason : "";
}

struct Opening {
  std::optional<PrintModule> module;
  QString missing;
};

Opening Open(const QString& path, const QString& place) {
  if (path.isEmpty())
    return {std::nullopt, QString::fromStdString(NotThere(place.toStdString(), kProgramPackage))};
  const auto not_loaded = [] {
    return QString::fromStdString(NotLoaded(kPrintModuleName, LoaderReason(), kProgramPackage));
  };
  // Never closed: Qt keeps the print support's plug-ins for the rest of the run.
  void* const module = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr)
    return {std::nullopt, not_loaded()};
  PrintModule entries;
  entries.print = reinterpret_cast<SkerritPrintFunction>(dlsym(module, kPrintSymbol));
  entries.writeSvg = reinterpret_cast<SkerritWriteSvgFunction>(dlsym(module, kWriteSvgSymbol));
  entries.printerNames =
      reinterpret_cast<SkerritPrinterNamesFunction>(dlsym(module, kPrinterNamesSymbol));
  // All or nothing: a caller that gets a module may call each of the three entries without testing
  // it.
  if (entries.print == nullptr || entries.writeSvg == nullptr || entries.printerNames == nullptr)
    return {std::nullopt, not_loaded()};
  return {entries, {}};
}

const Opening& Opened() {
  static const Opening opening = [] {
    // A path that was set is used for the message too, and the usual places are not searched.
    if (!ModulePath().isEmpty())
      return Open(ModulePath(), ModulePath());
    QString place;
    const QString path = ModuleOfThisProgram(place);
    return Open(path, place);
  }();
  return opening;
}

}  // namespace

void UsePrintModule(const QString& path) {
  ModulePath() = path;
}

const PrintModule* OpenedPrintModule() {
  const Opening& opening = Opened();
  // Points into the static, so it stays valid between calls and must not be deleted.
  return opening.module ? &*opening.module : nullptr;
}

QString WhyNoPrintModule() {
  return Opened().missing;
}

QStringList PrinterNames() {
  QStringList names;
  const PrintModule* module = OpenedPrintModule();
  if (module == nullptr)
    return names;
  // The names arrive through a C callback, so the list travels as the context. With A, B (default)
  // and C the result is B, A, C. Each name is copied, since the module's buffer lasts only for the
  // call.
  module->printerNames(&names, [](void* context, const char* name, int isDefault) {
    auto* list = static_cast<QStringList*>(context);
    if (isDefault != 0)
      list->prepend(QString::fromUtf8(name));
    else
      list->append(QString::fromUtf8(name));
  });
  return names;
}

SkerritSheetPainter SheetPainterOf(const SheetPaint& paint) {
  // Holds only the address of `paint`, which must outlive the returned struct. The const is cast
  // away to fit the void pointer and put back before the call.
  return {const_cast<SheetPaint*>(&paint),
          [](void* context, QPainter* painter, int widthDots, int heightDots, double dotsPerInch) {
            (*static_cast<const SheetPaint*>(context))(*painter, widthDots, heightDots,
                                                       dotsPerInch);
          }};
}

}  // namespace skerrit
