#pragma once
// How a long computation reports progress without knowing about windows.

namespace quelvar {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // A run of `maximum` units starts: value 0, maximum given.
    virtual void begin(int maximum) = 0;
    // One more unit is done: value plus 1; a window moves its bar and lets pending events run.
    virtual void advance() = 0;
    // The run has ended: value 0, maximum given.
    virtual void end(int maximum) = 0;
};

// A sink that ignores everything, for callers without a progress display.
class NullProgress final : public ProgressSink {
public:
    void begin(int) override {}
    void advance() override {}
    void end(int) override {}
};

}  // namespace quelvar
