#pragma once
// The one way a window exports a text table: the file name through Prompts, the text built by
// core, the file written safely by writeTextFile, then "Done" or the reason under "Error".
// A cancelled dialog says nothing and changes nothing.

#include <QString>

#include <functional>
#include <string>

namespace quelvar {

class Prompts;
struct ProjectState;

// The save dialog of an export: its preset name and filter; an answer still equal to the preset
// is no choice, and a name without the extension anywhere gets it.
struct ExportDialog {
    QString fileName = QStringLiteral("*.txt");
    QString filter = QStringLiteral("*.txt");
};

// Asks for the file, builds the text with `makeText` and writes it; the chosen name becomes
// state.recordPath and the file is written from startDir. Returns whether a file was written. A
// failure to build or write the text is shown under "Error" and leaves any old file as it was.
bool exportText(ProjectState& state, Prompts& prompts, const std::function<std::string()>& makeText,
                const ExportDialog& dialog = {});

// The writing half of an export, for a name already chosen: builds the bytes with `makeBytes` and
// writes them to `path` under the wait cursor, then says "Done", or the reason under "Error" (any
// old file stays as it was). Returns whether the file was written.
bool writeExportFile(Prompts& prompts, const std::string& path, const std::function<std::string()>& makeBytes);

}  // namespace quelvar
