// Where the user guide is: installed in share/doc/skerrit/ beside the bin/
// folder of the program, or in the build tree's share/doc/skerrit/ beside its
// ui/ folder; failing both, a page named after the program beside it.
#pragma once

#include <QString>

namespace skerrit {

// The guide's file name and the folder, relative to the program's parent
// folder, that holds it.
inline constexpr char kGuideFileName[] = "skerrit.html";
inline constexpr char kGuideFolder[] = "share/doc/skerrit";

// The guide found for the program at `programPath` (an absolute file path),
// or an empty text when there is none.
QString FindHelpFile(const QString& programPath);

// The guide of the running program, or an empty text.
QString HelpFileOfThisProgram();

// Opens the guide at `path` in the desktop's viewer for HTML; false when the
// desktop has none to start (no browser installed, say).
bool OpenGuideOnDesktop(const QString& path);

// What the box says when the guide at `path` could not be opened: where it
// is, so that it can be opened by hand.
QString GuideNotOpenedText(const QString& path);

}  // namespace skerrit
