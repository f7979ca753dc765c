#include "ui/WindowChain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

namespace quelvar {
namespace {

class Host final : public ChildHost {
public:
    QMdiArea area;
    QMdiSubWindow* showchild(QWidget* window) override {
        QMdiSubWindow* sub = area.addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        return sub;
    }
    QMdiSubWindow* showAt(QWidget* window, int, int) override { return showchild(window); }
    // The chain windows here are made by the tests themselves.
    QWidget* makeChainWindow(ChainWindow, ProjectState&, Prompts&, QWidget&, const QStringList&) override {
        return nullptr;
    }
    QWidget* makeFourierWindow(ProjectState&, Prompts&, QWidget&) override { return nullptr; }
    QWidget* makeProcessWindow(ProjectState&, Prompts&, QWidget&) override { return nullptr; }
};

// A window of a chain that asks its question unless the window before it closes it.
class ChainWindow final : public QWidget {
public:
    explicit ChainWindow(int& questions) : questions_(questions) {}
    WindowChain chain;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (!WindowChain::closedByChain(this)) ++questions_;
        chain.closeNext();
        event->accept();
    }

private:
    int& questions_;
};

TEST(WindowChain, OpensTheNextAndClosesTheLaterOnesWithoutTheirQuestion) {
    Host host;
    host.area.show();
    int questions = 0;
    auto* first = new ChainWindow(questions);
    host.showchild(first);
    auto* second = new ChainWindow(questions);
    first->chain.open(host, second);
    hideChild(first);
    EXPECT_FALSE(frameOf(first)->isVisible());
    auto* third = new ChainWindow(questions);
    second->chain.open(host, third);
    QPointer<ChainWindow> secondAlive(second), thirdAlive(third);

    // Opening again replaces the window left from before.
    auto* again = new ChainWindow(questions);
    second->chain.open(host, again);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(thirdAlive);
    EXPECT_EQ(second->chain.next(), again);
    EXPECT_EQ(questions, 0);

    closeChild(first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(secondAlive);
    EXPECT_TRUE(host.area.subWindowList().isEmpty());
    EXPECT_EQ(questions, 1) << "only the window the user closed asks";
}

}  // namespace
}  // namespace quelvar
