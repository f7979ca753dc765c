#pragma once
// Windows that follow each other (records, design spectrum, response spectra, comparison): each
// opens the next, may hide itself, and closes the later ones when it closes. A window closed by
// the one before it does not ask its closing question.

#include <QPointer>
#include <QWidget>

class QMdiSubWindow;

namespace quelvar {

// Where child windows are shown: the main window centres them in its document area.
class ChildHost {
public:
    virtual ~ChildHost() = default;
    // Shows `window` centred in the document area.
    virtual QMdiSubWindow* showchild(QWidget* window) = 0;
    // Shows `window` at its designed place, in twips from the document area's top-left corner.
    virtual QMdiSubWindow* showAt(QWidget* window, int left, int top) = 0;
};

// The window's frame in the document area, or the window itself outside one.
QWidget* frameOf(QWidget* window);
// Closes a child window through its frame; nothing for a window that is gone.
void closeChild(QWidget* window);
// Hides a child window with its frame; it keeps its inputs as they are.
void hideChild(QWidget* window);
// For a fixed window: whenever it gets a frame in the document area, the frame offers a close
// button only (no minimise, no maximise). Call once from the window's constructor.
void offerCloseButtonOnly(QWidget* window);

// The link from one window to the window after it.
class WindowChain {
public:
    // Shows `next` through `host` after the window that owns this link. A window left from an
    // earlier opening closes first, without its question.
    void open(ChildHost& host, QWidget* next);
    // The window after this one, or nullptr.
    QWidget* next() const { return next_.data(); }
    // Closes the later windows, without their questions; for the owner's closeEvent.
    void closeNext();

    // Whether `window` is being closed by the window before it; such a close asks nothing.
    static bool closedByChain(const QWidget* window);

private:
    QPointer<QWidget> next_;
};

}  // namespace quelvar
