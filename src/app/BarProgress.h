#pragma once
// The progress sink of a computing window: it moves the window's progress bar and lets pending
// events run after every unit, so that the window repaints while the computation runs.

#include "app/ProgressSink.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace quelvar {

class BarProgress final : public ProgressSink {
public:
    explicit BarProgress(QProgressBar* bar) : bar_(bar) {}
    void begin(int maximum) override {
        bar_->setRange(0, maximum);
        bar_->setValue(0);
    }
    void advance() override {
        bar_->setValue(bar_->value() + 1);
        QCoreApplication::processEvents();
    }
    void end(int maximum) override {
        bar_->setRange(0, maximum);
        bar_->setValue(0);
    }

private:
    QProgressBar* bar_;
};

}  // namespace quelvar
