#pragma once
// "Select from Folder": the pairs of a folder of records ranked by their fit to the suite's
// target (selectFromFolder). The folder asked, the filters with their defaults, the run with the
// progress panel and its Cancel (a cancelled run keeps what was shown), the candidates by misfit
// with the marked ones checked (changeable), the files not read or not paired with the reason, the
// marked pairs' spectra against the target, and "Take", which hands the marked pairs to the suite.

#include "scaling/SuiteSelection.h"
#include "ui/ProgressPanel.h"
#include "ui/WindowBase.h"

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace quelvar {

class LineDiagram;
class TextTableModel;
struct ProjectState;

class SuiteSelectionWindow final : public WindowBase {
    Q_OBJECT
public:
    // `settings`: the suite's measure, target and range at the time it opens; `taker` receives the
    // marked pairs (not loaded) in rank order.
    SuiteSelectionWindow(ProjectState& state, Prompts& prompts, SuiteSettings settings,
                         std::function<void(std::vector<SuitePair>)> taker, QWidget* parent = nullptr);
    ~SuiteSelectionWindow() override;

    // The last selection that finished; none before.
    const std::optional<SuiteSelection>& selection() const { return selection_; }
    // The filters the boxes stand for; throws quelvar::Error naming the box that cannot be used.
    SelectionFilters filters() const;

    QLineEdit* folderBox;       // the folder chosen (read only)
    QPushButton* chooseFolder;  // "Choose Folder…": asks the folder and selects
    QLineEdit* maxTimeStep;     // s; empty: any
    QLineEdit* durationMin;     // s
    QLineEdit* durationMax;
    QLineEdit* pgaMin;  // g
    QLineEdit* pgaMax;
    QLineEdit* perEvent;  // K
    QLineEdit* factorMin;
    QLineEdit* factorMax;
    QLineEdit* count;        // N
    QPushButton* rankAgain;  // "Rank Again": the filters applied anew to the candidates read
    QTableView* candidateTable;
    QLabel* summary;              // "12 pairs, 5 marked; 40 files read, 3 not taken"
    QPlainTextEdit* problemList;  // what was not read or paired, with the reason
    LineDiagram* diagram;
    QPushButton* take;            // "Take"
    ProgressPanel progressPanel;  // over the diagram, with "Cancel"

public slots:
    void chooseFolderClicked();
    void rankAgainClicked();
    void takeClicked();

private:
    void showSelection();
    void drawMarked();
    void markedChanged();

    ProjectState& state_;
    SuiteSettings settings_;
    std::function<void(std::vector<SuitePair>)> take_;
    std::optional<SuiteSelection> selection_;
    TextTableModel* model_ = nullptr;
};

}  // namespace quelvar
