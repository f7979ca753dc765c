#include "app/AboutWindow.h"
#include "capacity/CapacitySpecWindow.h"
#include "support/WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace quelvar::test {
namespace {

TEST(MainWindow, ShowsTheProjectMenuInOrder) {
    Program program;
    EXPECT_EQ(program.main->windowTitle(), "Quelvar");
    QMenu* project = child<QMenu>(program.main.get(), "menu_file");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->title(), "Project");

    QStringList items;
    for (QAction* action : project->actions())
        items << action->objectName() + "=" + (action->isSeparator() ? QStringLiteral("-") : action->text()) + "/" +
                     (action->isEnabled() ? "on" : "off");
    EXPECT_EQ(items, (QStringList{"menu_open=Open/Add Record/on", "menu_saveproject=Save Project…/on",
                                  "menu_openproject=Open Project…/on", "sp2=-/on", "PUSHOVER=Coefficient Method/on",
                                  "sep=-/on", "menu_adrs=Capacity Spec Method/on",
                                  "menu_pairspectra=Pair Spectra…/on", "sp6=-/on", "menu_exit=Exit/on"}));
    QAction* about = child<QAction>(program.main.get(), "help");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), "About");
    EXPECT_TRUE(program.main->menuBar()->actions().contains(about));
}

TEST(MainWindow, AboutIsModalAndShowsTheVersion) {
    Program program;
    QString version, caption;
    bool modal = false, fixed = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<AboutWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        caption = window->windowTitle();
        modal = window->isModal();
        fixed = window->minimumSize() == window->maximumSize();
        EXPECT_EQ(child<QLabel>(window, "Label1")->text(), "Version :");
        version = child<QLabel>(window, "Label2")->text();
        window->close();
    });
    child<QAction>(program.main.get(), "help")->trigger();
    EXPECT_EQ(caption, "About");
    EXPECT_TRUE(modal);
    EXPECT_TRUE(fixed);
    EXPECT_TRUE(QRegularExpression(R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)$)").match(version).hasMatch())
        << version.toStdString();
    EXPECT_EQ(version, programVersion());
}

TEST(MainWindow, ExitEndsTheEventLoopAtOnceWithoutAsking) {
    Program program;
    QTimer::singleShot(0, [&] { child<QAction>(program.main.get(), "menu_exit")->trigger(); });
    QTimer::singleShot(5000, [] { QApplication::exit(99); });  // guard: the loop must not hang
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(program.prompts.calls.empty());
}

TEST(MainWindow, ShowchildCentresTheChildInTwips) {
    Program program;
    program.main->resize(1280, 800);
    auto* window = new QWidget;
    window->setFixedSize(720, 636);  // 10800 x 9540 twips
    QMdiSubWindow* sub = program.main->showchild(window);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isVisible());
    const QSize main = program.main->frameGeometry().size() * 15;
    const QSize frame = sub->frameGeometry().size() * 15;
    EXPECT_EQ(sub->pos().y(), qRound(((main.height() - 1000 - frame.height()) / 2) / 15.0));
    EXPECT_EQ(sub->pos().x(), qRound(((main.width() - 3800 - frame.width()) / 2) / 15.0));

    // A child taller than the main window is placed partly above the client area.
    program.main->resize(900, 400);
    QApplication::processEvents();
    program.main->showchild(window);
    EXPECT_LT(sub->pos().y(), 0);
}

TEST(MainWindow, CapacitySpecMethodShowsOneWindowCentred) {
    Program program;
    QAction* item = child<QAction>(program.main.get(), "menu_adrs");
    item->trigger();
    QPointer<CapacitySpecWindow> window = program.main->capacitySpecWindow();
    ASSERT_NE(window, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(program.main->mdiArea()->activeSubWindow(), sub);
    // Centred as showchild places a child.
    const QSize main = program.main->frameGeometry().size() * 15;
    const QSize frame = sub->frameGeometry().size() * 15;
    EXPECT_EQ(sub->pos().y(), qRound(((main.height() - 1000 - frame.height()) / 2) / 15.0));
    EXPECT_EQ(sub->pos().x(), qRound(((main.width() - 3800 - frame.width()) / 2) / 15.0));

    // A second choice brings the same window to the front.
    auto* other = new QWidget;
    program.main->showchild(other);
    item->trigger();
    EXPECT_EQ(program.main->capacitySpecWindow(), window);
    EXPECT_EQ(program.main->mdiArea()->activeSubWindow(), sub);
    EXPECT_EQ(program.main->mdiArea()->findChildren<CapacitySpecWindow*>().size(), 1);

    // Closed, it is gone; the next choice opens a fresh one.
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(program.main->capacitySpecWindow(), nullptr);
    item->trigger();
    EXPECT_NE(program.main->capacitySpecWindow(), nullptr);
}

TEST(MainWindow, ControlsCarryTheirNamesAsAccessibleDescription) {
    Program program;
    QApplication::processEvents();
    EXPECT_EQ(program.main->mdiArea()->accessibleDescription(), "mdiArea");
}

}  // namespace
}  // namespace quelvar::test
