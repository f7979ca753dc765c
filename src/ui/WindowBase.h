#pragma once
// The part every window shares, written once: the prologue of its constructor (object name,
// title, fixed size, how it lives), its prompts and printing, the display of errors and failures,
// the wait cursor, the printer list, Enter for the default button, and the shape of an operation
// (refused while the window computes, the run claimed, the work run, its failure reported). A
// window keeps its laid-out form, its values and one slot per event.
//
// Adopting it (a window on QWidget):
//   - derive from WindowBase instead of QWidget and hand the constructor the window's look, its
//     prompts and, where it prints, its printing; the window keeps its own ProjectState and links:
//       FooWindow::FooWindow(ProjectState& state, Prompts& prompts, QWidget* parent)
//           : WindowBase({.name = "FooWindow", .title = QStringLiteral("Foo"), .width = 10800, .height = 6240},
//                        prompts, parent),
//             state_(state) {
//           layOut();
//           fitCaptions(this);
//       }
//     prompts_ is the base's; printing() the Printing handed over;
//   - report with showError(text) (under "Error", error icon) or showFailure(exception); a window
//     whose failures are not all errors overrides failureLook (plainLook() for a plain box);
//   - a handler that can fail: operate([&] { ... }) (nothing while the window computes; what it
//     throws is shown by showFailure); a long computation: compute(panel, {controls}, [&](ComputationRun&
//     run) { ... run.progress() ...; if (!run.end()) return; ... }), see compute;
//   - a printer list: usePrinterList(list, PrinterRefill::OnShowAndActivation) in the constructor,
//     then printOut(page) on Print;
//   - Enter for the default button: pressOnEnter(button) once the controls are made;
//   - a window whose closeEvent or showEvent it overrides calls WindowBase's as well: the close of
//     a window that computes waits for the end of its computation.
// A window on another Qt class (a QDialog) uses setUpWindow for its prologue alone.

#include "base/Twips.h"
#include "ui/ComputationRun.h"
#include "ui/ProgressPanel.h"
#include "ui/Prompts.h"
#include "ui/WaitCursor.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <initializer_list>
#include <utility>

class QComboBox;
class QPushButton;

namespace quelvar {

class Printing;
struct PrintPage;

// How a window is set up before its controls are made.
struct WindowLook {
    const char* name;              // its object name, the class's name
    QString title;                 // its caption
    int width = 0, height = 0;     // its fixed size in twips
    bool deleteOnClose = true;     // deleted when it closes
    bool separate = false;         // a separate top-level window, announced as a window
    bool closeButtonOnly = false;  // its frame in the document area offers a close button only
    bool captionFont = true;       // captions in the 8.25 pt of the design
};

// Sets up `window` as `look` describes: name, title, accessibility, fixed size, caption font.
void setUpWindow(QWidget* window, const WindowLook& look);

// The title and icon of a message box.
struct MessageLook {
    QString title;
    Icon icon = Icon::None;
};

// When a window's printer list is filled.
enum class PrinterRefill {
    OnShowAndActivation,  // when the window shows and every time it becomes active
    OnRequest,            // only when the window calls fillPrinters()
};

class WindowBase : public QWidget {
public:
    // Whether this window's computation is running.
    bool running() const { return ComputationRun::running(*this); }

protected:
    // `printing` is for a window that prints; printing() needs it.
    WindowBase(const WindowLook& look, Prompts& prompts, QWidget* parent = nullptr, Qt::WindowFlags flags = {},
               Printing* printing = nullptr);

    Printing& printing() const { return *printing_; }

    // A message under "Error" with the error icon.
    void showError(const QString& text) const;
    // A failure's text as failureLook says.
    void showFailure(const std::exception& failure) const;
    // How a failure is shown: under "Error" with the error icon.
    virtual MessageLook failureLook(const std::exception& failure) const;
    // A plain message box under the program's name, without icon.
    static MessageLook plainLook() { return {}; }

    // One handler's work: nothing while this window computes; a failure it throws is shown by
    // showFailure.
    template <class Work>
    void operate(Work&& work) {
        if (running()) return;
        try {
            std::forward<Work>(work)();
        } catch (const std::exception& e) {
            showFailure(e);
        }
    }

    // One long computation: nothing while this window computes; the program's run is claimed (a
    // refusal is shown and nothing runs), `controls` are disabled and `panel` shown; `work` gets the
    // run (its progress sink; run.end() ends it early and says whether the window is still there).
    // A failure ends the run before it is shown, and is not shown when the window has gone meanwhile;
    // a run cancelled by the panel's "Cancel" ends without a message.
    template <class Work>
    void compute(const ProgressPanel& panel, std::initializer_list<QWidget*> controls, Work&& work) {
        if (running()) return;
        ComputationRun run(*this, prompts_, panel, controls);
        if (!run) return;
        const QPointer<WindowBase> alive(this);
        try {
            std::forward<Work>(work)(run);
        } catch (const RunCancelled&) {
            run.end();
        } catch (const std::exception& e) {
            run.end();
            if (alive) showFailure(e);
        }
    }

    // A step of the workflow shown from the state instead of computed by the window (a project being
    // opened): `panel` stands as a finished run over `maximum` units leaves it.
    static void showRunEnded(const ProgressPanel& panel, int maximum);

    // The printer list of Print; see PrinterRefill.
    void usePrinterList(QComboBox* list, PrinterRefill refill);
    void fillPrinters();
    // Prints `page` on the current printer, the list's choice taken first where the window has a
    // list. A failure is shown under "Error"; returns false then (true also for a cancelled PDF file).
    bool printOut(const PrintPage& page);

    // Enter in the window or any of its controls (those made so far) presses the button that has
    // the focus, else `defaultButton`, when it is enabled and the window does not compute.
    void pressOnEnter(QPushButton* defaultButton);

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

    Prompts& prompts_;

private:
    Printing* printing_;
    QComboBox* printerList_ = nullptr;
    PrinterRefill refill_ = PrinterRefill::OnRequest;
};

}  // namespace quelvar
