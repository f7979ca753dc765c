#include "ui/WindowBase.h"

#include "base/Error.h"
#include "support/RecordingPrinting.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace quelvar {
namespace {

using test::PromptCall;
using test::RecordingPrinting;
using test::ScriptedPrompts;

// A failure that the probe window shows as a plain box.
class Notice final : public Error {
public:
    using Error::Error;
};

// A window on the base with a box, two buttons, a printer list and a progress panel.
class ProbeWindow final : public WindowBase {
public:
    ProbeWindow(Prompts& prompts, Printing* printing, QWidget* parent = nullptr)
        : WindowBase({.name = "ProbeWindow",
                      .title = QStringLiteral("Probe"),
                      .width = 6000,
                      .height = 3000,
                      .deleteOnClose = false},
                     prompts, parent, {}, printing) {
        box->setGeometry(0, 0, 100, 20);
        start->setGeometry(0, 30, 100, 20);
        other->setGeometry(0, 60, 100, 20);
        list->setGeometry(0, 90, 200, 20);
    }

    using WindowBase::compute;
    using WindowBase::fillPrinters;
    using WindowBase::operate;
    using WindowBase::pressOnEnter;
    using WindowBase::printOut;
    using WindowBase::usePrinterList;

    QLineEdit* box = new QLineEdit(this);
    QPushButton* start = new QPushButton(QStringLiteral("Start"), this);
    QPushButton* other = new QPushButton(QStringLiteral("Other"), this);
    QComboBox* list = new QComboBox(this);
    ProgressPanel panel = makeProgressPanel(this, "progressPanel", "waitLabel", plotProgressLayout());

protected:
    MessageLook failureLook(const std::exception& failure) const override {
        if (dynamic_cast<const Notice*>(&failure)) return plainLook();
        return WindowBase::failureLook(failure);
    }
};

// Prompts that note, for every message, whether a run was still going and the panel still shown.
class RunWatchingPrompts final : public Prompts {
public:
    const ProgressPanel* panel = nullptr;
    struct Shown {
        QString text;
        bool running;
        bool panelShown;
    };
    std::vector<Shown> shown;

    Answer message(const QString& text, const QString&, Buttons, Icon) override {
        shown.push_back({text, ComputationRun::anyRunning(), panel && panel->frame->isVisible()});
        return Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
};

QStringList shownAs(const ScriptedPrompts& prompts) {
    QStringList shown;
    for (const PromptCall& call : prompts.messages())
        shown << call.title + "|" + call.text + "|" + QString::number(int(call.icon));
    return shown;
}

TEST(WindowBase, AFailureOfAnOperationIsShownAsTheWindowSaysAndNothingEscapes) {
    ScriptedPrompts prompts;
    ProbeWindow window(prompts, nullptr);
    window.show();
    window.operate([] { throw Error("The box is empty."); });
    window.operate([] { throw Notice("Pleas Input W"); });
    window.operate([] { throw std::runtime_error("out of memory"); });
    bool ran = false;
    window.operate([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownAs(prompts), QStringList({"Error|The box is empty.|" + QString::number(int(Icon::Error)),
                                             applicationTitle + "|Pleas Input W|" + QString::number(int(Icon::None)),
                                             "Error|out of memory|" + QString::number(int(Icon::Error))}));
}

TEST(WindowBase, AComputationEndsItsRunBeforeItsFailureIsShownAndOperationsWaitForIt) {
    RunWatchingPrompts prompts;
    ProbeWindow window(prompts, nullptr);
    prompts.panel = &window.panel;
    window.show();

    bool operated = false, nested = false;
    window.compute(window.panel, {window.start, window.box}, [&](ComputationRun& run) {
        EXPECT_TRUE(window.running());
        EXPECT_FALSE(window.start->isEnabled());
        EXPECT_TRUE(window.panel.frame->isVisible());
        // Within the run the window's other handlers do nothing, and so does a second computation.
        window.operate([&] { operated = true; });
        window.compute(window.panel, {}, [&](ComputationRun&) { nested = true; });
        run.progress().begin(1);
        throw Error("The record is not loaded.");
    });
    EXPECT_FALSE(operated);
    EXPECT_FALSE(nested);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "The record is not loaded.");
    EXPECT_FALSE(prompts.shown[0].running);
    EXPECT_FALSE(prompts.shown[0].panelShown);
    EXPECT_FALSE(window.running());
    EXPECT_TRUE(window.start->isEnabled());
    EXPECT_TRUE(window.box->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // run.end() says whether the window is still there to show the results.
    window.compute(window.panel, {}, [&](ComputationRun& run) { EXPECT_TRUE(run.end()); });
}

TEST(WindowBase, AComputationWhoseWindowWentMeanwhileShowsNothing) {
    ScriptedPrompts prompts;
    auto* holder = new QWidget;
    auto* window = new ProbeWindow(prompts, nullptr, holder);
    holder->show();
    const QPointer<ProbeWindow> alive(window);
    window->compute(window->panel, {window->start}, [&](ComputationRun& run) {
        delete holder;  // the window with it
        EXPECT_FALSE(run.end());
        throw Error("not shown");
    });
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_FALSE(ComputationRun::anyRunning());
}

TEST(WindowBase, EnterPressesTheFocusedButtonElseTheDefaultOneWhenItCanBePressed) {
    ScriptedPrompts prompts;
    ProbeWindow window(prompts, nullptr);
    window.pressOnEnter(window.start);
    window.show();
    QSignalSpy started(window.start, &QPushButton::clicked), othered(window.other, &QPushButton::clicked);

    QTest::keyClick(window.box, Qt::Key_Return);
    QTest::keyClick(window.box, Qt::Key_Enter);
    EXPECT_EQ(started.count(), 2);
    QTest::keyClick(window.other, Qt::Key_Return);
    EXPECT_EQ(othered.count(), 1);
    EXPECT_EQ(started.count(), 2);

    window.start->setEnabled(false);
    QTest::keyClick(window.box, Qt::Key_Return);
    window.start->setEnabled(true);
    window.compute(window.panel, {}, [&](ComputationRun&) { QTest::keyClick(window.box, Qt::Key_Return); });
    EXPECT_EQ(started.count(), 2);

    // Other keys reach the box.
    QTest::keyClicks(window.box, "12");
    EXPECT_EQ(window.box->text(), "12");
}

TEST(WindowBase, PrintTakesTheListsChoiceAndAFailedPrintSaysWhy) {
    ScriptedPrompts prompts;
    RecordingPrinting printing({QStringLiteral("Office"), QStringLiteral("Lab")}, QStringLiteral("Office"));
    for (PrinterRefill refill : {PrinterRefill::OnShowAndActivation, PrinterRefill::OnRequest}) {
        SCOPED_TRACE(int(refill));
        ProbeWindow window(prompts, &printing);
        window.usePrinterList(window.list, refill);
        window.show();
        if (refill == PrinterRefill::OnRequest) {
            EXPECT_EQ(window.list->count(), 0);
            window.fillPrinters();
        }
        ASSERT_EQ(window.list->count(), 3);
        EXPECT_EQ(window.list->currentText(), "Office");
        EXPECT_EQ(window.list->itemText(2), pdfFilePrinter);

        window.list->setCurrentText(QStringLiteral("Lab"));
        printing.pages.clear();
        EXPECT_TRUE(window.printOut(PrintPage{}));
        ASSERT_EQ(printing.pages.size(), 1u);
        EXPECT_EQ(printing.pages[0].printer, "Lab");

        prompts.clearCalls();
        printing.failure = QStringLiteral("The printer is out of paper.");
        EXPECT_FALSE(window.printOut(PrintPage{}));
        EXPECT_EQ(printing.pages.size(), 1u);
        EXPECT_EQ(shownAs(prompts),
                  QStringList({"Error|The printer is out of paper.|" + QString::number(int(Icon::Error))}));
        printing.setCurrentPrinter(QStringLiteral("Office"));
    }
}

}  // namespace
}  // namespace quelvar
