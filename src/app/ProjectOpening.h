#pragma once
// Opening a project: the record scaling windows are filled as the user fills them, step by step
// through the same windows. "Open/Add Record" takes each record file, the record window's boxes
// are set, Show Diagram and Next; then "Standard" (Browse for a spectrum file), Show Diagram and
// Next; "Response spectrum" Calculate and Next; "Spec-Comparing" gets its settings and, when the
// project holds a scale factor, Calculate. Every step goes through the windows' public slots and
// their setters, so the user sees each window and can change what it holds.

#include "app/AnsweringPrompts.h"

#include <QString>

#include <deque>
#include <functional>

namespace quelvar {

class MainWindow;
struct ProjectFile;

class ProjectOpening {
public:
    // `answers` are the prompts the main window hands to its windows.
    ProjectOpening(MainWindow& main, AnsweringPrompts& answers) : main_(main), answers_(answers) {}

    // Closes the record set that is open and loads `project` (read and checked by readProjectFile)
    // into the windows. Returns whether every step went through. A step that a window refuses (its
    // message tells why) stops the opening with a message naming the step; the windows stay as
    // that step left them.
    bool run(const ProjectFile& project);

private:
    // Runs `action` with the questions it asks answered by `answers`; false when it asked another
    // question or left an answer unused.
    bool answered(const QString& step, std::deque<AnsweringPrompts::Prepared> answers,
                  const std::function<void()>& action);
    // Whether the step went through; when not, the message that names it.
    bool check(const QString& step, bool done);
    bool fail(const QString& step, const QString& reason);
    bool openEarthquakes(const ProjectFile& project);
    bool openDesign(const ProjectFile& project);
    bool openSpectra(const ProjectFile& project);

    MainWindow& main_;
    AnsweringPrompts& answers_;
};

}  // namespace quelvar
