#pragma once
// Saving a project: the record scaling run as the open windows hold it, read through their
// accessors.

#include <QString>

#include <filesystem>

namespace quelvar {

class MainWindow;
struct ProjectFile;

// What a project needs that the windows do not hold yet ("no record set is loaded", a window not
// open), as the message says it; "" when the whole run can be saved.
QString missingForProject(const MainWindow& main);

// The project of the open windows: the record files and boxes of each earthquake, the boxes of
// "Standard", "Response spectrum" and "Spec-Comparing", and the scale factor once calculated; and
// the pairs and settings of "Record Suite" when it holds pairs (alone when no record set is open). File
// references are taken now, relative to `projectFolder`. Throws quelvar::Error when something is
// missing (missingForProject) or a record file cannot be read.
ProjectFile gatherProject(const MainWindow& main, const std::filesystem::path& projectFolder);

}  // namespace quelvar
