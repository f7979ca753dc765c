#pragma once
// Opening a project: the record scaling workflow is run on the main window's ProjectState step by
// step, through the same core steps as `quelvar scale`, and each window shows the step it took
// from the state, as the user left it: "Open/Add Record" shows each record file read, the record
// window's boxes are set and it shows the built series ("Show Diagram") and goes on ("Next"); then
// "Standard" shows the spectrum (its file as "Browse" reads it) and goes on; "Response spectrum"
// shows the spectra; "Spec-Comparing" gets its settings and, when the project holds a scale
// factor, shows the scaling. No window computes again, and each can change what it holds.
//
// A step the workflow cannot take is taken in its window as a user takes it (through the windows'
// public slots, their setters and the questions answered from the project), and so is every step
// after it: the window shows its own message, and the opening stops with a message naming the step.

#include "app/AnsweringPrompts.h"
#include "base/ProjectState.h"

#include <QString>

#include <deque>
#include <functional>

namespace quelvar {

class MainWindow;
class ProgressSink;
struct ProjectEarthquake;
struct ProjectFile;

class ProjectOpening {
public:
    // `answers` are the prompts the main window hands to its windows; `progress` follows the
    // workflow's long steps (the response spectra, the two passes of the scaling).
    ProjectOpening(MainWindow& main, AnsweringPrompts& answers, ProgressSink& progress)
        : main_(main), answers_(answers), progress_(progress) {}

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
    // The processing steps of earthquake q's records applied in the record window.
    bool openProcessing(const ProjectEarthquake& quake, int q);
    bool fail(const QString& step, const QString& reason);
    // Runs a step of the workflow while the steps so far went through; false, and the windows take
    // this and every later step, when it throws.
    bool workflow(const std::function<void()>& step);
    bool openEarthquakes(const ProjectFile& project);
    bool openRecord(const ProjectFile& project, int quake, Component component);
    bool openDesign(const ProjectFile& project);
    bool openSpectra(const ProjectFile& project);

    MainWindow& main_;
    AnsweringPrompts& answers_;
    ProgressSink& progress_;
    bool workflowTakes_ = true;  // the workflow took every step so far
};

}  // namespace quelvar
