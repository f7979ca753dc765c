#include "app/ProjectOpening.h"

#include "app/MainWindow.h"
#include "base/Error.h"
#include "base/ProgressSink.h"
#include "base/ProjectState.h"
#include "processing/ProcessedLines.h"
#include "processing/ProcessingStepsText.h"
#include "project/ProjectFile.h"
#include "project/ScalingRun.h"
#include "records/RecordInputWindow.h"
#include "scaling/ScalingWorkflow.h"
#include "spectra/ResponseSpectrumWindow.h"
#include "spectra/SpecComparingWindow.h"
#include "spectra/StandardWindow.h"
#include "text/Numbers.h"
#include "ui/FileStamp.h"
#include "ui/WaitCursor.h"

#include <exception>
#include <optional>
#include <utility>

namespace quelvar {

namespace {

using Question = AnsweringPrompts::Question;

QString fileAnswer(const ProjectFileRef& ref) { return QString::fromStdString(ref.resolved.string()); }

QString text(const std::string& value) { return QString::fromStdString(value); }

QString quakeStep(int quake, const char* what) {
    return QStringLiteral("earthquake %1, %2").arg(quake).arg(QString::fromUtf8(what));
}

}  // namespace

bool ProjectOpening::run(const ProjectFile& project) {
    // A project of a record suite alone holds no scaling run: refused before any window changes.
    if (project.earthquakes.empty())
        throw Error("The project holds a record suite and no earthquakes of the 2800 windows; its suite opens in "
                    "\"Record Suite...\".");
    // Until the opening ends, a question that the project does not answer is answered as
    // cancelled instead of reaching the user halfway through.
    answers_.prepare({});
    struct AskUserAgain {
        AnsweringPrompts& answers;
        ~AskUserAgain() { answers.askUser(); }
    } askUserAgain{answers_};

    // The run that is open ends; "Open/Add Record" then asks for a new set.
    main_.closeRecordWindow();
    workflowTakes_ = true;
    return openEarthquakes(project) && openDesign(project) && openSpectra(project);
}

bool ProjectOpening::workflow(const std::function<void()>& step) {
    if (!workflowTakes_) return false;
    try {
        const WaitCursor wait;
        step();
    } catch (const std::exception&) {
        // The window takes the step instead and says why it cannot.
        workflowTakes_ = false;
    }
    return workflowTakes_;
}

bool ProjectOpening::openEarthquakes(const ProjectFile& project) {
    ProjectState& state = main_.state();
    const int count = int(project.earthquakes.size());
    for (int q = 1; q <= count; ++q) {
        const ProjectEarthquake& quake = project.earthquakes[std::size_t(q - 1)];
        if (!openRecord(project, q, Component::X) || !openRecord(project, q, Component::Y)) return false;
        RecordInputWindow* records = main_.recordWindow();
        if (!openProcessing(quake, q)) return false;
        records->applyRecordBoxes({text(quake.firstLine), text(quake.lastLine), text(quake.timeStep),
                                   text(quake.scalingFactor), text(quake.maxValue)});
        // "Show Diagram": the series built on the window's records, then shown.
        RecordPeaks built;
        const auto path = [records, q](Component c) { return records->sourceFile(q, c)->path; };
        if (workflow([&] {
                built = takeQuakeStep(state, q, *records->table(q, Component::X), *records->table(q, Component::Y),
                                      *records->recordInfo(q, Component::X), *records->recordInfo(q, Component::Y),
                                      projectQuakeInputs(quake, path(Component::X), path(Component::Y)));
            }))
            records->adoptDiagram(built);
        else
            records->showDiagram();
        if (!check(quakeStep(q, "\"Show Diagram\" of \"Input file parameters\""), records->seriesBuilt())) return false;
        records->next();
        const bool moved = q < count ? state.quakeIndex == q + 1 : records->standardWindow() != nullptr;
        if (!check(quakeStep(q, "\"Next\" of \"Input file parameters\""), moved)) return false;
    }
    return true;
}

bool ProjectOpening::openRecord(const ProjectFile& project, int q, Component c) {
    ProjectState& state = main_.state();
    const ProjectEarthquake& quake = project.earthquakes[std::size_t(q - 1)];
    const ProjectFileRef& file = c == Component::X ? quake.x : quake.y;
    const QString step =
        quakeStep(q, c == Component::X ? "\"Open/Add Record\" of the X record" : "\"Open/Add Record\" of the Y record");
    std::optional<ReadRecord> read;
    workflow([&] {
        // The first record starts the set with the answers to "Open/Add Record"'s questions, taken
        // as it takes them.
        const bool starts = q == 1 && c == Component::X;
        const std::optional<std::int32_t> count = quakeCountOf(QString::number(project.earthquakes.size()));
        const std::optional<double> firstLine = dataFirstLineOf(text(project.dataFirstLine));
        if (starts && (!count || !firstLine)) throw Error("the count or the first line is refused");
        enterStartDir(state);
        // Taken before the read, as the window takes it.
        const FileStamp stamp = fileStamp(file.resolved);
        const RecordInfo* x = c == Component::Y ? main_.recordWindow()->recordInfo(q, Component::X) : nullptr;
        RecordInfo info;
        RecordTable table = readProjectRecord(file, starts ? *firstLine : state.dataFirstLine, x, info, std::string());
        // The window asks for the component of a file of several only: a component named for a
        // file of one is an answer it leaves unused.
        if ((file.component > 0) != (info.componentCount > 1)) throw Error("the component does not fit the file");
        read = ReadRecord{fileAnswer(file).toStdString(), stamp, std::move(table), info};
        if (starts) {
            state.quakeCount = *count;
            state.quakeIndex = 1;
            state.dataFirstLine = *firstLine;
        }
    });
    if (read) {
        main_.showReadRecord(std::move(*read));
    } else {
        std::deque<AnsweringPrompts::Prepared> answers;
        if (q == 1 && c == Component::X)
            answers = {{Question::Input, QString::number(project.earthquakes.size())},
                       {Question::Input, text(project.dataFirstLine)}};
        answers.push_back({Question::OpenFile, fileAnswer(file)});
        // The component of a file of several is asked by its number.
        if (file.component > 0) answers.push_back({Question::Input, QString::number(file.component)});
        if (!answered(step, std::move(answers), [this] { main_.openAddRecord(); })) return false;
    }
    const RecordInputWindow* records = main_.recordWindow();
    return check(step, records && state.quakeIndex == q && records->table(q, c));
}

bool ProjectOpening::openProcessing(const ProjectEarthquake& quake, int q) {
    // "Apply" of the "Process…" window: the records as read, processed with the project's steps over
    // the earthquake's lines and time step, stand in the record window before "Show Diagram".
    RecordInputWindow* records = main_.recordWindow();
    std::vector<std::pair<Component, ProcessedSamples>> applied;
    for (const auto& [c, steps] : {std::pair{Component::X, &quake.processingX}, {Component::Y, &quake.processingY}}) {
        if (!*steps) continue;
        const QString step = quakeStep(q, c == Component::X ? "\"Apply\" of \"Process…\" on the X record"
                                                            : "\"Apply\" of \"Process…\" on the Y record");
        try {
            const std::optional<LineRange> lines =
                lineRange(leadingNumber(quake.firstLine), leadingNumber(quake.lastLine));
            if (!lines) throw Error(lineRangeError);
            const double dt = leadingNumber(quake.timeStep);
            const ProcessedLines processed =
                processLines(*records->fileRecord(q, c), *lines, dt, records->recordUnit(q, c), **steps);
            applied.emplace_back(c, ProcessedSamples{*lines, dt, processed.samples, processed.record.description,
                                                     stepsText(**steps)});
        } catch (const std::exception& e) {
            return fail(step, QString::fromStdString(e.what()));
        }
    }
    if (applied.empty()) return true;
    try {
        records->applyProcessedRecords(q, applied);
    } catch (const std::exception& e) {
        return fail(quakeStep(q, "\"Apply\" of \"Process…\""), QString::fromStdString(e.what()));
    }
    return true;
}

bool ProjectOpening::openDesign(const ProjectFile& project) {
    ProjectState& state = main_.state();
    StandardWindow* standard = main_.recordWindow()->standardWindow();
    const ProjectDesign& design = project.design;
    standard->applyDesignBoxes({design.soil, design.hazard, text(design.a), text(design.tStart), text(design.tEnd),
                                text(design.step), design.file.has_value()});
    FileStamp stamp;
    const bool taken = workflow([&] {
        enterStartDir(state);
        if (design.file) stamp = fileStamp(design.file->resolved);
        designStep(state, projectDesignInputs(design));
    });
    if (design.file) {
        const QString step = QStringLiteral("\"Browse\" of \"Standard\"");
        if (taken)
            standard->adoptFile(fileAnswer(*design.file).toStdString(), stamp);
        else if (!answered(step, {{Question::OpenFile, fileAnswer(*design.file)}}, [standard] { standard->browse(); }))
            return false;
        if (!check(step, standard->fromFile())) return false;
    }
    if (taken)
        standard->adoptDiagram();
    else
        standard->showDiagram();
    if (!check(QStringLiteral("\"Show Diagram\" of \"Standard\""), standard->diagramShown())) return false;
    standard->next();
    return check(QStringLiteral("\"Next\" of \"Standard\""), standard->responseWindow() != nullptr);
}

bool ProjectOpening::openSpectra(const ProjectFile& project) {
    ProjectState& state = main_.state();
    ResponseSpectrumWindow* response = main_.recordWindow()->standardWindow()->responseWindow();
    response->applyInputs(text(project.response.damping), project.response.quantity);
    // The project's damping is a number at least 0 and less than 1 (readProjectFile checks it).
    const std::optional<double> beta = numberAtStart(project.response.damping);
    if (workflow([&] { spectraStep(state, beta.value(), project.response.quantity, progress_); }))
        response->adoptSpectra();
    else
        response->calculateClicked();
    if (!check(QStringLiteral("\"Calculate\" of \"Response spectrum\""), response->calculationSucceeded()))
        return false;
    response->next();
    SpecComparingWindow* comparing = response->comparisonWindow();
    if (!check(QStringLiteral("\"Next\" of \"Response spectrum\""), comparing != nullptr)) return false;

    const ProjectComparison& comparison = project.comparison;
    comparing->applyComparisonBoxes(
        {comparison.rule, text(comparison.saScale), text(comparison.tStart), text(comparison.tEnd)});
    // A project saved before its scale factor was calculated stops with the settings in their
    // boxes; one saved with its factor is scaled again, so that the windows stand where they
    // stood when it was saved.
    if (!project.scaleFactor) return true;
    ScalingInputs inputs;
    ScalingResult scaled;
    if (workflow([&] {
            inputs = comparisonInputs(state, beta.value(), comparison.rule, leadingNumber(comparison.saScale),
                                      comparison.tStart, comparison.tEnd);
            scaled = comparisonStep(state, inputs, progress_);
        }))
        comparing->adoptScaling(inputs, scaled);
    else
        comparing->calculateClicked();
    const std::optional<double> factor = comparing->scaleFactor();
    if (!check(QStringLiteral("\"Calculate\" of \"Spec-Comparing\""), factor.has_value())) return false;
    if (*factor != *project.scaleFactor)
        main_.prompts().message(
            QStringLiteral("The scale factor is %1 now; the project was saved with %2. The settings of "
                           "\"Spec-Comparing\" may have changed after its last \"Calculate\" before saving, or the "
                           "project was saved when the factor was the largest ratio rounded to two decimals (it is "
                           "now the smallest two decimals not below that ratio).")
                .arg(qtext(shortestText(*factor)), qtext(shortestText(*project.scaleFactor))),
            QStringLiteral("Information"), Buttons::Ok, Icon::Information);
    return true;
}

bool ProjectOpening::answered(const QString& step, std::deque<AnsweringPrompts::Prepared> answers,
                              const std::function<void()>& action) {
    answers_.prepare(std::move(answers));
    action();
    const bool all = answers_.allAnswered();
    const QString unprepared = answers_.unpreparedQuestion();
    answers_.prepare({});
    if (all) return true;
    if (!unprepared.isEmpty())
        return fail(step, QStringLiteral("it asked \"%1\", which the project does not answer").arg(unprepared));
    return fail(step,
                QStringLiteral("it did not ask for every file or answer the project gives (see the message before)"));
}

bool ProjectOpening::check(const QString& step, bool done) {
    if (done && answers_.allAnswered()) return true;
    const QString unprepared = answers_.unpreparedQuestion();
    if (!unprepared.isEmpty())
        return fail(step, QStringLiteral("it asked \"%1\", which the project does not answer").arg(unprepared));
    return fail(step, QStringLiteral("the window refused it (the message before says why)"));
}

bool ProjectOpening::fail(const QString& step, const QString& reason) {
    main_.prompts().message(QStringLiteral("Opening the project stopped at %1: %2. The windows stay as that step "
                                           "left them.")
                                .arg(step, reason),
                            QStringLiteral("Error"), Buttons::Ok, Icon::Error);
    return false;
}

}  // namespace quelvar
