#include "ui/ExportFlow.h"

#include "base/ProjectState.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace quelvar {
namespace {

using test::PromptCall;
using test::ScriptedPrompts;

TEST(ExportFlow, WritesTheTextAndSaysDoneOrTellsWhyOrSaysNothingOnCancel) {
    QTemporaryDir folder;
    ProjectState state;
    ScriptedPrompts prompts;
    int built = 0;
    const auto text = [&] {
        ++built;
        return std::string("1\r\n2\r\n");
    };

    prompts.texts = {folder.filePath("table")};
    EXPECT_TRUE(exportText(state, prompts, text));
    QFile written(folder.filePath("table.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the extension is added";
    EXPECT_EQ(written.readAll(), "1\r\n2\r\n");
    EXPECT_EQ(state.recordPath, folder.filePath("table.txt").toStdString());
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "Done");
    EXPECT_EQ(prompts.messages()[0].title, "Information");

    for (const QString& cancel : {QString(), QStringLiteral("*.txt")}) {
        prompts.clearCalls();
        prompts.texts = {cancel};
        state.recordPath = "before";
        EXPECT_FALSE(exportText(state, prompts, text));
        EXPECT_TRUE(prompts.messages().empty()) << "a cancelled export says nothing";
        EXPECT_EQ(state.recordPath, "before");
    }
    EXPECT_EQ(built, 1);

    prompts.clearCalls();
    prompts.texts = {folder.filePath("missing/table.txt")};
    EXPECT_FALSE(exportText(state, prompts, text));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].title, "Error");
    EXPECT_EQ(prompts.messages()[0].icon, Icon::Error);

    prompts.clearCalls();
    prompts.texts = {folder.filePath("table.txt")};
    EXPECT_FALSE(exportText(state, prompts, []() -> std::string { throw std::runtime_error("no spectra"); }));
    EXPECT_EQ(prompts.lastMessage(), "no spectra");
    written.seek(0);
    EXPECT_EQ(written.readAll(), "1\r\n2\r\n") << "the old file stays";
}

}  // namespace
}  // namespace quelvar
