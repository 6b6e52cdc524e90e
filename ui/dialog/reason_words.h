// The windows' Danish for why a file of marks or known marks was refused
// (files/result.h): what the command-line programs say in English, said in
// the dialog's language ("kan ikke åbnes: Ingen sådan fil eller filkatalog",
// "linje 7: et felt i anførselstegn lukkes ikke"). The system's error text
// comes in the process locale's language, as the system gives it.
#pragma once

#include <string>

#include "files/result.h"

namespace skerrit {

// The Danish of `failure`, after the file's name: "linje N: " first where it
// concerns a line; a failure worded whole keeps its words (the field rules'
// warnings are Danish already).
std::string DanishReason(const files::Failure& failure);

}  // namespace skerrit
