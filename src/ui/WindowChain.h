#pragma once
// Windows that follow each other (records, design spectrum, response spectra, comparison): each
// opens the next, may hide itself, and closes the later ones when it closes. A window closed by
// the one before it does not ask its closing question.

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QMdiSubWindow;

namespace quelvar {

class Prompts;
struct ProjectState;

// The windows of the record scaling chain after the record window, in their order.
enum class ChainWindow {
    Standard,          // "Standard", the design spectrum
    ResponseSpectrum,  // "Response spectrum"
    SpecComparing      // "Spec-Comparing"
};

// Where child windows are shown: the main window centres them in its document area. It also
// makes the windows one window opens for another, so that no window includes the next one's header.
class ChildHost {
public:
    virtual ~ChildHost() = default;
    // Shows `window` centred in the document area.
    virtual QMdiSubWindow* showchild(QWidget* window) = 0;
    // Shows `window` at its designed place, in twips from the document area's top-left corner.
    virtual QMdiSubWindow* showAt(QWidget* window, int left, int top) = 0;
    // Makes the chain window `which` that `previous` opens, over `state` and `prompts`, with the
    // peak target texts TX1, TY1, ... TY3 in its hidden boxes; not shown yet. A host that makes no
    // windows (a test's) says so by giving nullptr.
    virtual QWidget* makeChainWindow(ChainWindow which, ProjectState& state, Prompts& prompts, QWidget& previous,
                                     const QStringList& peakTargets) = 0;
    // Makes the Fourier window over the record window's record: a top-level window that
    // `recordWindow` owns; not shown yet. nullptr from a host that makes no windows.
    virtual QWidget* makeFourierWindow(ProjectState& state, Prompts& prompts, QWidget& recordWindow) = 0;
    // Makes the "Process…" window over the record window's records, as makeFourierWindow does.
    virtual QWidget* makeProcessWindow(ProjectState& state, Prompts& prompts, QWidget& recordWindow) = 0;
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
    // Makes the chain window `which` through `host` and opens it as `open` does; nothing when the
    // host makes no window.
    void open(ChildHost& host, ChainWindow which, ProjectState& state, Prompts& prompts, QWidget& owner,
              const QStringList& peakTargets);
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
