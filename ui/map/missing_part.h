// What the chart says of a part of the program that is not there, so that
// the user can mend it: the file where it was looked for, or the loader's
// reason, and the Debian package that holds it. Danish, as the windows' texts.
#pragma once

#include <string>

namespace skerrit {

// The package that holds the program and its modules (skerrit-coast.so,
// skerrit-print.so).
inline constexpr char kProgramPackage[] = "skerrit";

// "/usr/lib/x86_64-linux-gnu/skerrit/skerrit-coast.so findes ikke (pakken
// skerrit)"; `packages` names one package or a choice of them.
std::string NotThere(const std::string& path, const std::string& packages);

// "skerrit-coast.so kunne ikke indlæses: REASON (pakken skerrit)", the
// reason in the loader's own words.
std::string NotLoaded(const std::string& name, const std::string& reason,
                      const std::string& packages);

// "/usr/share/gmt-gshhg/binned_GSHHS_h.nc kunne ikke læses (pakken
// gmt-gshhg-high)"
std::string NotRead(const std::string& path, const std::string& packages);

}  // namespace skerrit
