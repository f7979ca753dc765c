#pragma once
// The "Please Wait..............." panel with its progress bar that a window shows over its
// diagram while a computation runs, or a bare progress bar that a window shows in its place. A
// panel may carry a "Cancel" button, which stops the run at its next step.

#include "ui/FormBuilder.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <optional>

namespace quelvar {

struct ProgressPanel {
    QWidget* frame = nullptr;  // the panel, or the bar itself where the window shows a bare bar
    QLabel* label = nullptr;
    QProgressBar* bar = nullptr;
    QPushButton* cancel = nullptr;  // "Cancel", on the panel; none where the run cannot be cancelled

    void show() const {
        frame->show();
        frame->raise();
    }
    void hide() const { frame->hide(); }
};

// The places of a panel and of its label and bar inside it, in twips.
struct ProgressPanelLayout {
    TwipsRect frame, label, bar;
    QFrame::Shape shape = QFrame::Box;
    QFrame::Shadow shadow = QFrame::Plain;
    std::optional<TwipsRect> cancel;  // the place of a "Cancel" button, named "cancel"
};

// The panel, hidden, on `parent`; `panelName` and `labelName` name the panel and its label, the
// bar is "pbar".
inline ProgressPanel makeProgressPanel(QWidget* parent, const char* panelName, const char* labelName,
                                       const ProgressPanelLayout& layout) {
    const Form form(parent);
    ProgressPanel panel;
    panel.frame = form.panel(panelName, layout.shape, layout.shadow, layout.frame);
    panel.frame->setAutoFillBackground(true);
    const Form inside = form.on(panel.frame);
    panel.label = inside.label(labelName, QStringLiteral("Please Wait..............."), layout.label);
    panel.bar = inside.add(new QProgressBar(panel.frame), "pbar", layout.bar);
    panel.bar->setTextVisible(false);
    if (layout.cancel) panel.cancel = inside.button("cancel", QStringLiteral("Cancel"), *layout.cancel);
    panel.frame->raise();
    panel.frame->setVisible(false);
    return panel;
}

// A bare bar shown and hidden by the run: the bar is its own panel, without a label.
inline ProgressPanel barProgressPanel(QProgressBar* bar) { return ProgressPanel{bar, nullptr, bar}; }

// The panel of the spectrum windows: in the middle of a plot window of 9165 x 2565 twips.
inline ProgressPanelLayout plotProgressLayout() {
    ProgressPanelLayout layout;
    layout.frame = {(9165 - 4500) / 2, (2565 - 1110) / 2, 4500, 1110};
    layout.label = {180, 150, 4140, 285};
    layout.bar = {180, 540, 4140, 375};
    return layout;
}

}  // namespace quelvar
