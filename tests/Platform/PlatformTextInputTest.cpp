// The platform's text input (lines of a file or a terminal) and the text
// prompts it answers. Every wait ends within five seconds.

#include "Platform/PlatformTextInput.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "Platform/Social/PromptProvider.h"
#include "Platform/Social/SocialEventChannel.h"
#include "support/TempDir.h"

using Platform::TextLine;

namespace {

// Closes the process's text input whatever a test left.
class PlatformTextInput : public ::testing::Test {
protected:
    // This also runs after tests that closed the input themselves, so closing twice must do no
    // harm.
    void TearDown() override { Platform::CloseTextInput(); }

    // The preset is what a cancelled prompt gives back, so tests use it to tell a cancel from a
    // typed line.
    static Platform::PromptRequest Request(const std::string& preset) {
        Platform::PromptRequest request;
        request.inputText = preset;
        request.buttons = {{"OK", "OK"}, {"CANCEL", "CANCEL"}};
        return request;
    }

    TempDir dir;
};

TEST_F(PlatformTextInput, AFileGivesOneLineAtATimeThenEnds) {
    // The three lines end in three ways: with a carriage return and newline, with a bare newline,
    // and with the end of the file. Neither ending character reaches the caller, and the last line
    // counts although no newline follows it.
    ASSERT_TRUE(Platform::OpenTextInputFile(dir.Write("lines", "ada\r\n\ngrace.h@example.org").c_str()));
    EXPECT_TRUE(Platform::HasTextInput());
    EXPECT_FALSE(Platform::IsTextInputTerminal());
    std::string line;
    const char* expected[] = {"ada", "", "grace.h@example.org"};
    for (const char* text : expected) {
        // The empty second line is still kTyped, so callers must go by the result, not by the
        // text, to notice the end.
        ASSERT_EQ(Platform::ReadTextLine(&line, 1000), TextLine::kTyped) << text;
        EXPECT_EQ(line, text);
    }
    EXPECT_EQ(Platform::ReadTextLine(&line, 1000), TextLine::kEnded);
    EXPECT_EQ(Platform::ReadTextLine(&line, 1000), TextLine::kEnded);

    Platform::CloseTextInput();
    EXPECT_FALSE(Platform::HasTextInput());
    // With no input open a read reports the end at once, the same answer as a file that has run
    // out.
    EXPECT_EQ(Platform::ReadTextLine(&line, 1000), TextLine::kEnded);
    EXPECT_FALSE(Platform::OpenTextInputFile(dir.File("missing").c_str()));
    EXPECT_FALSE(Platform::HasTextInput());
}

TEST_F(PlatformTextInput, ATerminalLineArrivesWhenItIsWhole) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // A pipe plays the terminal, which lets the test decide exactly when each byte arrives.
    Platform::UseTextInputTerminal(ends[0]);
    EXPECT_TRUE(Platform::IsTextInputTerminal());
    std::string line;
    EXPECT_EQ(Platform::ReadTextLine(&line, 0), TextLine::kWaiting);
    ASSERT_EQ(::write(ends[1], "zed", 3), 3);
    // The three bytes make no line yet. They are kept across calls, so the newline written next
    // completes "zed".
    EXPECT_EQ(Platform::ReadTextLine(&line, 0), TextLine::kWaiting);
    ASSERT_EQ(::write(ends[1], "\n", 1), 1);
    ASSERT_EQ(Platform::ReadTextLine(&line, 5000), TextLine::kTyped);
    EXPECT_EQ(line, "zed");
    ::close(ends[1]);
    EXPECT_EQ(Platform::ReadTextLine(&line, 5000), TextLine::kEnded);
    // The terminal's descriptor is not the text input's to close.
    Platform::CloseTextInput();
    // close() gives 0 only for a descriptor that is still open, which shows that CloseTextInput
    // left it alone.
    EXPECT_EQ(::close(ends[0]), 0);
}

TEST_F(PlatformTextInput, PromptsTakeTheNextLineAndCancelPastTheEnd) {
    Platform::TextInputPromptProvider prompts;
    Platform::SocialEventChannel channel;
    Platform::SocialEvent event;

    // No text input: cancelled at once with the preset text.
    const uint64_t none = prompts.Show(Request("old"), channel);
    ASSERT_TRUE(channel.WaitFor(event, bounded_wait::kBound));
    EXPECT_EQ(event.dialog, none);
    EXPECT_EQ(event.selectedContext, "CANCEL");
    EXPECT_EQ(event.inputText, "old");

    ASSERT_TRUE(Platform::OpenTextInputFile(dir.Write("lines", "ada\n").c_str()));
    const uint64_t typed = prompts.Show(Request("old"), channel);
    ASSERT_TRUE(channel.WaitFor(event, bounded_wait::kBound));
    // Each prompt gets an id of its own, by which its answer is matched on the shared channel.
    EXPECT_NE(typed, none);
    EXPECT_EQ(event.kind, Platform::SocialEventKind::kPromptResult);
    EXPECT_EQ(event.dialog, typed);
    EXPECT_EQ(event.selectedContext, "OK");
    EXPECT_EQ(event.inputText, "ada");
    prompts.Destroy(typed);

    // The first prompt used up the file's only line, so this one meets the end and cancels with
    // its own preset, "ada".
    const uint64_t ended = prompts.Show(Request("ada"), channel);
    ASSERT_TRUE(channel.WaitFor(event, bounded_wait::kBound));
    EXPECT_EQ(event.dialog, ended);
    EXPECT_EQ(event.selectedContext, "CANCEL");
    EXPECT_EQ(event.inputText, "ada");
}

TEST_F(PlatformTextInput, ADestroyedPromptStopsWaitingAndAnswersNothing) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Platform::UseTextInputTerminal(ends[0]);
    // Declared outside the inner block, the channel outlives the provider and can be inspected
    // once both prompts are gone.
    Platform::SocialEventChannel channel;
    {
        Platform::TextInputPromptProvider prompts;
        const uint64_t dialog = prompts.Show(Request("old"), channel);
        prompts.Destroy(dialog);
        // A prompt still open when the provider goes stops too.
        prompts.Show(Request("old"), channel);
    }
    ASSERT_EQ(::write(ends[1], "late\n", 5), 5);
    // Both prompts were stopped before any line existed, so neither a result nor a cancel may be
    // pending.
    EXPECT_EQ(channel.GetPendingCount(), 0u);
    // The line stays for the next reader.
    std::string line;
    ASSERT_EQ(Platform::ReadTextLine(&line, 5000), TextLine::kTyped);
    EXPECT_EQ(line, "late");
    Platform::CloseTextInput();
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
