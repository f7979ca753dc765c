#pragma once
// How a long computation reports progress without knowing about windows.

namespace quelvar {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // A run of `total` units starts.
    virtual void begin(int total) = 0;
    // One more unit is done; a window moves its bar and lets pending events run.
    virtual void advance() = 0;
    // The run has ended, successfully or not.
    virtual void end() = 0;
};

// A sink that ignores everything, for callers without a progress display.
class NullProgress final : public ProgressSink {
public:
    void begin(int) override {}
    void advance() override {}
    void end() override {}
};

}  // namespace quelvar
