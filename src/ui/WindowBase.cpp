#include "ui/WindowBase.h"

#include "ui/AccessibleNames.h"
#include "ui/BarProgress.h"
#include "ui/FormBuilder.h"
#include "ui/Printing.h"
#include "ui/WindowChain.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace quelvar {

namespace {

// Presses a window's button on Enter in any control it watches.
class EnterPresses final : public QObject {
public:
    EnterPresses(WindowBase* window, QPushButton* defaultButton)
        : QObject(window), window_(window), defaultButton_(defaultButton) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto* focused = qobject_cast<QPushButton*>(watched);
        QPushButton* button = focused ? focused : defaultButton_;
        if (button->isEnabled() && !window_->running()) button->click();
        event->accept();
        return true;
    }

private:
    WindowBase* window_;
    QPushButton* defaultButton_;
};

}  // namespace

void setUpWindow(QWidget* window, const WindowLook& look) {
    window->setObjectName(QString::fromLatin1(look.name));
    window->setWindowTitle(look.title);
    if (look.separate) announceAsWindow(window);
    if (look.deleteOnClose) window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFixedSize(twips(look.width), twips(look.height));
    if (look.closeButtonOnly) offerCloseButtonOnly(window);
    if (look.captionFont) useCaptionFont(window);
}

WindowBase::WindowBase(const WindowLook& look, Prompts& prompts, QWidget* parent, Qt::WindowFlags flags,
                       Printing* printing)
    : QWidget(parent, flags), prompts_(prompts), printing_(printing) {
    setUpWindow(this, look);
}

void WindowBase::showError(const QString& text) const {
    prompts_.message(text, QStringLiteral("Error"), Buttons::Ok, Icon::Error);
}

MessageLook WindowBase::failureLook(const std::exception&) const { return {QStringLiteral("Error"), Icon::Error}; }

void WindowBase::showFailure(const std::exception& failure) const {
    const MessageLook look = failureLook(failure);
    prompts_.message(qtext(failure.what()), look.title, Buttons::Ok, look.icon);
}

void WindowBase::usePrinterList(QComboBox* list, PrinterRefill refill) {
    printerList_ = list;
    refill_ = refill;
}

void WindowBase::fillPrinters() {
    if (printerList_) fillPrinterList(*printerList_, *printing_);
}

bool WindowBase::printOut(const PrintPage& page) {
    if (printerList_) takePrinterChoice(*printerList_, *printing_);
    try {
        printing_->print(page);
    } catch (const std::exception& e) {
        showError(qtext(e.what()));
        return false;
    }
    return true;
}

void WindowBase::showRunEnded(const ProgressPanel& panel, int maximum) {
    BarProgress(panel.bar).end(maximum);
    panel.hide();
}

void WindowBase::pressOnEnter(QPushButton* defaultButton) {
    auto* filter = new EnterPresses(this, defaultButton);
    installEventFilter(filter);
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(filter);
}

void WindowBase::closeEvent(QCloseEvent* event) {
    // A computation in progress is never cut short: the window closes when it has ended.
    if (ComputationRun::deferClose(*this, event)) return;
    event->accept();
}

void WindowBase::showEvent(QShowEvent* event) {
    // The printer list is filled when the window shows, whether or not it becomes active.
    if (refill_ == PrinterRefill::OnShowAndActivation) fillPrinters();
    QWidget::showEvent(event);
}

void WindowBase::changeEvent(QEvent* event) {
    // ... and again every time the window becomes active.
    if (refill_ == PrinterRefill::OnShowAndActivation && event->type() == QEvent::ActivationChange && isActiveWindow())
        fillPrinters();
    QWidget::changeEvent(event);
}

}  // namespace quelvar
