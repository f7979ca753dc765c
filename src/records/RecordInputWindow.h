#pragma once
// "Input file parameters": the wizard over the announced earthquakes. For each earthquake the
// X and Y records are read into their tables (through "Open/Add Record" of the main window),
// "Show Diagram" builds the scaled series into ProjectState and plots one of them, and "Next"
// stores the earthquake's line range and time step and moves on.

#include "base/ProjectState.h"
#include "base/Twips.h"
#include "records/RecordFile.h"
#include "records/RecordFormats.h"
#include "records/RecordSource.h"
#include "ui/FileStamp.h"
#include "ui/WindowBase.h"
#include "ui/WindowChain.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace quelvar {

class PlotView;
class Prompts;
class StandardWindow;
class TextTableModel;

// The filters of the "Open/Add Record" file dialog: every layout a record file is recognised in
// first ("Record files (...)"), then "*.txt" and one filter per layout of the strong-motion databases.
QString recordFileFilter();

// The boxes of the record window that an earthquake's series are built from, as texts.
struct RecordBoxes {
    QString firstLine;      // Xfline
    QString lastLine;       // xeline
    QString timeStep;       // xstep
    QString scalingFactor;  // xscale
    QString maxValue;       // xvalue, "Change Max Value To"
};

// The file a record was read from, as it was when it was read.
struct RecordSourceFile {
    std::string path;   // absolute
    int component = 0;  // 1-based component of a file of several; 0 for a file of one
    FileStamp stamp;
};

// A record processed outside the record window (baseline, filter: the "Process…" window), to stand
// in place of the record read from its file. The steps are kept as their text, which this layer
// does not read: the project file stores it and the processing core reads it back.
struct ProcessedSamples {
    LineRange lines;              // the record's lines that were processed
    double dt = 0;                // s, the time step they were processed with
    std::vector<double> samples;  // lines lines.first..lines.last, in the record's own unit
    std::string description;      // what was done, for the line under the tables
    std::string steps;            // the steps, as the processing core writes them
};

// A record read already (by the workflow of a project being opened), for the window to show as if
// it had read it: the file as it was chosen, its stamp taken before the read, the table and what
// was read into it.
struct ReadRecord {
    std::string chosen;
    FileStamp stamp;
    RecordTable table;
    RecordInfo info;
};

class RecordInputWindow final : public WindowBase, public RecordSource {
    Q_OBJECT
public:
    RecordInputWindow(ProjectState& state, Prompts& prompts, ChildHost& host, QWidget* parent = nullptr);
    ~RecordInputWindow() override;

    // The record of earthquake `quake` (1 to 3) and component `c`, or nullptr when none is loaded.
    const RecordTable* table(int quake, Component c) const;
    // The same record for the workflow's step that builds its series (its "Show Diagram" column).
    RecordTable* table(int quake, Component c);
    // What was read into that table (layout, points, time step, unit), or nullptr.
    const RecordInfo* recordInfo(int quake, Component c) const;
    // Its table as the grid shows it, or nullptr for an earthquake outside 1 to 3.
    TextTableModel* model(int quake, Component c) const;
    // The component chosen in the "Draw" frame (Option3: X, Option4: Y).
    Component selectedComponent() const override;
    // The record of earthquake quakeIndex in that component.
    const RecordTable* shownRecord() const override;
    std::string shownUnit() const override;
    std::string firstLineText() const override;  // Xfline
    std::string lastLineText() const override;   // xeline
    std::string timeStepText() const override;   // xstep
    void disableNext() override;
    // The canonical unit of the record of earthquake `quake` in component `c` (knownUnit of what
    // its file names), else "g".
    std::string recordUnit(int quake, Component c) const;

    // The record of earthquake `quake` and component `c` as read from its file, also while a
    // processed record stands in its place; nullptr when none is loaded.
    const RecordTable* fileRecord(int quake, Component c) const;
    // The processed record that stands in place of the file's record, or nullptr.
    const ProcessedSamples* processedRecord(int quake, Component c) const;
    // Puts processed records in place of the records of the current earthquake `quake`: each
    // table shows its processed lines (the other lines keep their text and count as 0), the peaks
    // become those of the processed records as if read from a file, a "Change Max Value To" that
    // showed the larger peak shows the new one, the line under the tables says what was done, and
    // a diagram shown is built again. Throws quelvar::Error, changing nothing, when `quake` is not
    // the current earthquake, a record is not loaded or its lines do not fit it.
    void applyProcessedRecords(int quake, const std::vector<std::pair<Component, ProcessedSamples>>& records);
    // Gives the records of `components` of the current earthquake `quake` their files' records
    // back, as applyProcessedRecords puts processed ones in place; a record not processed stays.
    void revertRecords(int quake, const std::vector<Component>& components);
    // PX, PY, TX, TY of earthquake `quake` as they stand.
    const RecordPeaks& peaks(int quake) const;
    // Whether Show Diagram ran since the earthquake was entered.
    bool diagramShown() const { return diagramShown_; }
    // Whether the latest Show Diagram built the series (it was neither refused nor skipped for a
    // First or Last Line of 0).
    bool seriesBuilt() const { return seriesBuilt_; }
    // The peak targets remembered by "Next", in the order TX1, TY1, TX2, TY2, TX3, TY3, each as
    // the shortest decimal text; "0" for an earthquake not used.
    QStringList peakTargetTexts() const;

    // The file the record of earthquake `quake` and component `c` was read from (the path its pair
    // holds), or none.
    std::optional<RecordSourceFile> sourceFile(int quake, Component c) const;
    // The boxes the series of earthquake `quake` were built from by its latest Show Diagram, with
    // the time step its "Next" stored; none until "Next" took the earthquake.
    std::optional<RecordBoxes> usedBoxes(int quake) const;
    // Sets the boxes as a user types them; an empty maxValue leaves "Change Max Value To" as it is.
    void applyRecordBoxes(const RecordBoxes& boxes);
    // The design spectrum window "Next" opened after the last earthquake, or nullptr.
    // (A template so that this header needs only the window's name; its callers include its header.)
    template <class Window = StandardWindow>
    Window* standardWindow() const {
        return qobject_cast<Window*>(chain_.next());
    }

    // Shows the table pair of earthquake n (1 to 3) and hides the others; another n changes nothing.
    void setenb(int n);
    // Reads the chosen file into the X or the Y table of earthquake quakeIndex, as componentTag
    // says, advances componentTag and makes the file recordPath; with "Z" nothing is read. A file
    // that cannot be used is refused with a message and changes nothing, recordPath included.
    void fillgrid();
    // The record file chosen in the "Open/Add Record" dialog, which the next read takes.
    void setChosenFile(std::string path) { chosenFile_ = std::move(path); }
    // A record read already, which the next read shows in place of reading the chosen file.
    void setReadRecord(ReadRecord record) { readRecord_ = std::move(record); }
    // The next activation reads a record file.
    void clearActivationFlag() { activated_ = false; }
    // Activation: when the flag is clear, sets it and reads the chosen file into the current
    // earthquake. Runs when the window is shown; the main window runs it for every further record file.
    void activate();
    // "First Line" shows dataFirstLine, as "Open/Add Record" sets it after each file; 1 when the
    // records of the earthquake come from recognised layouts, whose tables hold only samples.
    void showDataFirstLine();

    // "Show Diagram" of the current earthquake whose series the workflow built already, with the
    // peak targets that build left: the boxes are checked and the diagram, tables and targets show
    // what ProjectState holds; nothing is built again.
    void adoptDiagram(const RecordPeaks& built);

    // Controls, named as their objects.
    QGroupBox* Frame1;
    QLabel* Label1;  // "First Line :"
    QLineEdit* Xfline;
    QLabel* Label2;  // "Last Line :"
    QLineEdit* xeline;
    QLabel* Label3;  // "Time Step dt :"
    QLineEdit* xstep;
    QLabel* Label4;  // "Scaling Factor :"
    QLineEdit* xscale;
    QGroupBox* Frame2;  // "Change Unit"
    QLabel* Label9;     // "Max ABS(acc. X) :"
    QLineEdit* Text1;   // TX
    QLabel* Label10;    // "Max ABS(acc. Y) :"
    QLineEdit* Text2;   // TY
    QLabel* Label5;     // "Change Max Value To:"
    QLineEdit* xvalue;
    QLabel* Label7;  // "(g)"
    QGroupBox* Draw;
    QRadioButton* Option3;    // "Acceleration X"
    QRadioButton* Option4;    // "Acceleration Y"
    QPushButton* Command2;    // "Show Diagram"
    QLabel* Label11;          // "Acceleration X", above the left tables
    QLabel* Label12;          // "Acceleration Y", above the right tables
    QTableView* Grid1;        // earthquake 1, X
    QTableView* grid2;        // earthquake 1, Y
    QTableView* Grid3;        // earthquake 2, X
    QTableView* grid4;        // earthquake 2, Y
    QTableView* grid5;        // earthquake 3, X
    QTableView* grid6;        // earthquake 3, Y
    QLabel* lblRecordLayout;  // under the tables: what was read ("PEER NGA, 7999 points, dt 0.005 s, unit g")
    QFrame* Line1;            // between the left and the right tables
    PlotView* plot;
    QPushButton* Command1;  // "Fourier"
    QPushButton* cmdProcess;  // "Process…": baseline, filter and measures of the shown record or the pair
    QPushButton* xBack;     // "Back"
    QPushButton* xnext;     // "Next"

signals:
    // The window was closed (and the wizard reset).
    void closed();

public slots:
    void showDiagram();  // Command2
    void next();         // xnext
    void back();         // xBack

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Build { Built, Skipped, Refused };
    // The step that builds the series of earthquake `quake` over `lines` (none: only the targets
    // follow v), its peaks renormalised to v, with scaling factor s.
    using BuildStep = std::function<void(int quake, double v, double s, const std::optional<LineRange>& lines)>;

    void layOut();
    QTableView* makeRecordGrid(const char* name, const TwipsRect& place, int quake, Component c);
    // fillgrid without the message: the reason a file was refused, or "".
    QString readRecord();
    // Reads the chosen file in its layout; for a file of several components the user picks one. No
    // table when the question was cancelled.
    std::optional<RecordTable> readLayoutOrLines(Component c, RecordInfo& info);
    // The component of a file of several that is to be read, or none when cancelled.
    std::optional<std::size_t> chooseComponent(const std::vector<LayoutRecord>& components, Component c);
    // The first line that spans the samples of earthquake `quake`'s records.
    double firstDataLine(int quake) const;
    // Whether the records read for earthquake `quake` all come from recognised layouts (at least one).
    bool layoutRecords(int quake) const;
    // lblRecordLayout describes the records of earthquake `quake`.
    void showRecordLayouts(int quake);
    // Holds a freshly read record and shows every line of it in its grid.
    void showRecord(int quake, Component c, RecordTable table);
    // Forgets the record: its grid has no rows.
    void clearRecord(int quake, Component c);
    // Show Diagram: builds the series of the current earthquake and plots them. Skipped: First or
    // Last Line reads as 0, so only the peak targets follow "Change Max Value To".
    Build buildSeriesAndPlot();
    Build buildSeriesAndPlot(const BuildStep& build);
    void plotSelected();
    void showTargets();
    void setCaption(int quake);
    void openStandardWindow();
    void openFourierWindow();
    void openProcessWindow();
    // Puts `table` in place of the record of the current earthquake `quake` in component `c`, with
    // its peak as read; the caller redraws.
    void replaceShownRecord(int quake, Component c, RecordTable table);
    // After the records of the current earthquake changed in place: "Change Max Value To" follows
    // the larger peak when it showed the old one, the line under the tables says what was done,
    // and a diagram shown is built again.
    void recordsReplaced(int quake, double oldLargerPeak);

    ProjectState& state_;
    ChildHost& host_;
    // Per earthquake, X then Y: the records as read and the grids' tables over them.
    PerQuake<std::array<std::optional<RecordTable>, 2>> tables_{};
    PerQuake<std::array<std::optional<RecordInfo>, 2>> infos_{};
    PerQuake<std::array<TextTableModel*, 2>> models_{};
    PerQuake<std::array<QTableView*, 2>> grids_{};
    // The earthquakes' pairs in ProjectState hold the files the records were read from and the
    // targets "Next" took from Text1 and Text2; the window keeps what they do not hold.
    PerQuake<RecordPeaks> peaks_{};
    // Per record read: its component in a file of several (0 for a file of one) and the file's stamp.
    struct FileMark {
        int component = 0;
        FileStamp stamp;
    };
    PerQuake<std::array<std::optional<FileMark>, 2>> fileMarks_{};
    // Per record processed: the file's record, which Revert gives back, and what was done.
    PerQuake<std::array<std::optional<RecordTable>, 2>> fileTables_{};
    PerQuake<std::array<std::optional<ProcessedSamples>, 2>> processed_{};
    PerQuake<RecordBoxes> builtBoxes_{};    // the boxes of the latest build
    PerQuake<LineRange> built_{};           // line range of the built series; last 0 = none built
    PerQuake<bool> taken_{};                // "Next" stored the earthquake
    double lastScale_ = 0;                  // scaling factor of the latest Show Diagram that read it
    std::string chosenFile_;                // the record file the next read takes
    std::optional<ReadRecord> readRecord_;  // a record read already, which the next read takes instead
    bool activated_ = false;
    bool diagramShown_ = false;
    bool seriesBuilt_ = false;
    WindowChain chain_;                // to the design spectrum window opened by "Next"
    QPointer<QWidget> fourierWindow_;  // the latest Fourier window "Fourier" opened
    QPointer<QWidget> processWindow_;  // the latest "Process…" window
};

}  // namespace quelvar
