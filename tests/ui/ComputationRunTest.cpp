#include "ui/ComputationRun.h"

#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace quelvar {
namespace {

using test::ScriptedPrompts;

// A window with a button that starts a run, another control and a progress panel.
struct RunWindow {
    QWidget window;
    QPushButton* start = new QPushButton(&window);
    QPushButton* other = new QPushButton(&window);
    ProgressPanel panel = makeProgressPanel(&window, "progressPanel", "waitLabel", plotProgressLayout());
    ScriptedPrompts prompts;
    RunWindow() { window.show(); }
};

TEST(ComputationRun, DisablesItsControlsShowsTheBarAndUndoesItAllOnEveryPath) {
    RunWindow w;
    w.other->setEnabled(false);  // stays as it was
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "succeeding");
        try {
            ComputationRun run(w.window, w.prompts, w.panel, {w.start, w.other});
            ASSERT_TRUE(run);
            EXPECT_TRUE(ComputationRun::running(w.window));
            EXPECT_FALSE(w.start->isEnabled());
            EXPECT_TRUE(w.panel.frame->isVisible());
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            run.progress().begin(10);
            run.progress().advance();
            EXPECT_EQ(w.panel.bar->value(), 1);
            if (fails) throw std::runtime_error("failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(ComputationRun::running(w.window));
        EXPECT_TRUE(w.start->isEnabled());
        EXPECT_FALSE(w.other->isEnabled());
        EXPECT_FALSE(w.panel.frame->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(w.prompts.calls.empty());
    }
}

TEST(ComputationRun, RefusesARunOfAnotherWindowAndLetsOneOfTheSameWindowJoin) {
    RunWindow first, second;
    ComputationRun outer(first.window, first.prompts, first.panel, {first.start});
    ASSERT_TRUE(outer);
    {
        ComputationRun refused(second.window, second.prompts, second.panel, {second.start});
        EXPECT_FALSE(refused);
        ASSERT_EQ(second.prompts.messages().size(), 1u);
        EXPECT_EQ(second.prompts.lastMessage(), "Another calculation is running. Start this one when it has ended.");
        EXPECT_TRUE(second.start->isEnabled()) << "a refused run changes nothing";
        EXPECT_FALSE(second.panel.frame->isVisible());
    }
    {
        ComputationRun step(first.window, first.prompts, first.panel, {first.other});
        EXPECT_TRUE(step) << "a step of the same window's run";
        EXPECT_FALSE(first.other->isEnabled());
    }
    EXPECT_TRUE(first.other->isEnabled());
    EXPECT_TRUE(ComputationRun::running(first.window)) << "the outer run goes on";
    EXPECT_TRUE(first.panel.frame->isVisible());
    outer.end();
    EXPECT_FALSE(ComputationRun::anyRunning());
    EXPECT_FALSE(first.panel.frame->isVisible());
    ComputationRun next(second.window, second.prompts, second.panel);
    EXPECT_TRUE(next) << "after the end another window may run";
}

TEST(ComputationRun, AClosedWindowClosesWhenItsRunEnds) {
    RunWindow w;
    {
        ComputationRun run(w.window, w.prompts, w.panel, {w.start});
        QCloseEvent event;
        EXPECT_TRUE(ComputationRun::deferClose(w.window, &event));
        EXPECT_FALSE(event.isAccepted());
    }
    EXPECT_TRUE(w.window.isVisible()) << "the close waits for the handler to return";
    QTest::qWait(20);
    EXPECT_FALSE(w.window.isVisible());
    QCloseEvent event;
    EXPECT_FALSE(ComputationRun::deferClose(w.window, &event)) << "no run: nothing to defer";
}

}  // namespace
}  // namespace quelvar
