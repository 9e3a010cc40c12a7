// The host's scripted touches: the file's reader, the --touches setting and
// the feeder's frame clock and pixel positions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ClientCore/Engine/Program.h"
#include "ClientCore/Engine/ProgramTouches.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformKeys.h"
#include "ProgramArgs.h"
#include "support/TempDir.h"

namespace {

// Result of one parse. The script is allocated up front, so the tests can read its count after a
// refused text too. Events taken by pointer from it are valid as long as this object lives.
struct Parsed {
    bool ok = false;
    std::unique_ptr<TouchScript> script = std::make_unique<TouchScript>();
    TouchFileError error;
};

Parsed ParseText(const std::string& text) {
    Parsed parsed;
    // The length is passed along with the data, so a NUL byte inside the text reaches the parser
    // instead of ending the text early.
    parsed.ok = ParseTouchText(text.data(), text.size(), parsed.script.get(), &parsed.error);
    return parsed;
}

// Every event posted so far, taken from the queue.
std::vector<Platform::Event> Drain() {
    std::vector<Platform::Event> events;
    Platform::Event event;
    // The wait of 0 keeps this from blocking. Either a false return or an event without a domain
    // ends the loop, so an empty queue gives an empty vector.
    while (Platform::GetEvent(&event, 0) && event.domain != Platform::kDomainNone) {
        events.push_back(event);
    }
    return events;
}

// Covers the loose parts of the format: tabs and repeated spaces between fields, indented
// comments, a CRLF line end and a last line without a newline. Four of the lines are events, and
// the skipped ones leave no gap in the array.
TEST(ProgramTouchesTest, ReadsEventsSkippingBlankAndCommentLines) {
    const Parsed parsed = ParseText(
        "# a tap\n"
        "\n"
        "0 0 down 0.5 -0.25\n"
        "  \t\n"
        "   # indented comment\n"
        "0.05\t0  move  0.5 -0.2\r\n"
        "0.1 0 up 1 -1\n"
        "0.1 4 down -1 1");
    ASSERT_TRUE(parsed.ok) << parsed.error.line << ": " << parsed.error.reason;
    ASSERT_EQ(parsed.script->count, 4u);
    const TouchEvent& move = parsed.script->events[1];
    EXPECT_FLOAT_EQ(move.time, 0.05f);
    EXPECT_EQ(move.finger, 0);
    EXPECT_EQ(move.phase, TouchEvent::kMove);
    EXPECT_FLOAT_EQ(move.x, 0.5f);
    EXPECT_FLOAT_EQ(move.y, -0.2f);
    EXPECT_EQ(parsed.script->events[2].phase, TouchEvent::kUp);
    EXPECT_EQ(parsed.script->events[3].finger, 4);
}

TEST(ProgramTouchesTest, KeyLinesSitBetweenTouchLines) {
    const Parsed parsed = ParseText(
        "0 key down back\n"
        "0 0 down 0 0\n"
        "0.1\tkey  up back\r\n"
        "0.1 key down escape\n"  // the same key again
        "0.2 key down space\n"
        "0.3 key up back\n"
        "0.3 key up space\n"
        "0.4 0 up 0 0\n");
    ASSERT_TRUE(parsed.ok) << parsed.error.line << ": " << parsed.error.reason;
    ASSERT_EQ(parsed.script->count, 8u);
    const struct {
        TouchEvent::Kind kind;
        TouchEvent::Phase phase;
        i32 code;  // a key's code, a touch's finger
        float time;
    } expected[] = {{TouchEvent::kKey, TouchEvent::kDown, Platform::kKeyBack, 0.0f},
                    {TouchEvent::kTouch, TouchEvent::kDown, 0, 0.0f},
                    {TouchEvent::kKey, TouchEvent::kUp, Platform::kKeyBack, 0.1f},
                    {TouchEvent::kKey, TouchEvent::kDown, Platform::kKeyBack, 0.1f},
                    {TouchEvent::kKey, TouchEvent::kDown, Platform::FindKeyByName("space"), 0.2f},
                    {TouchEvent::kKey, TouchEvent::kUp, Platform::kKeyBack, 0.3f},
                    {TouchEvent::kKey, TouchEvent::kUp, Platform::FindKeyByName("space"), 0.3f},
                    {TouchEvent::kTouch, TouchEvent::kUp, 0, 0.4f}};
    for (u32 i = 0; i < parsed.script->count; ++i) {
        SCOPED_TRACE(i);
        const TouchEvent& event = parsed.script->events[i];
        EXPECT_EQ(event.kind, expected[i].kind);
        EXPECT_EQ(event.phase, expected[i].phase);
        // A key event keeps its code in the finger field; the kind tells which of the two it is.
        EXPECT_EQ(event.finger, expected[i].code);
        EXPECT_FLOAT_EQ(event.time, expected[i].time);
    }
}

// Each case must give the exact line and reason, and leave the script empty even where valid lines
// came before the bad one. The line counts from 1.
TEST(ProgramTouchesTest, BadLinesAreRefusedWithTheirLineAndNothingKept) {
    const std::string good = "0 0 down 0 0\n";
    std::string tooMany;
    for (u32 i = 0; i < TouchScript::kMaxEvents / 2; ++i) {
        tooMany += "1 0 down 0 0\n1 0 up 0 0\n";
    }
    tooMany += "1 1 down 0 0\n";
    // Several rows depend on which check comes first. "KEY" in capitals is not taken as a key
    // line, so it is refused for having four fields instead of five. The row with 250 zeros is 261
    // bytes long and fails by length. The NUL row needs the explicit length 13, because a plain
    // literal would stop at the NUL.
    const struct {
        std::string text;
        u32 line;
        const char* reason;
    } cases[] = {
        {good + "1 0 up 0 0\n0.5 1 down 0 0\n", 3, "TIME goes back"},
        {"0 5 down 0 0\n", 1, "FINGER must be an integer from 0 to 4"},
        {"0 -1 down 0 0\n", 1, "FINGER must be an integer from 0 to 4"},
        {"0 1.5 down 0 0\n", 1, "FINGER must be an integer from 0 to 4"},
        {"0 0 tap 0 0\n", 1, "PHASE must be down, move or up"},
        {"0 0 down 1.5 0\n", 1, "X must be a decimal number from -1 to 1"},
        {"0 0 down 0 -1.01\n", 1, "Y must be a decimal number from -1 to 1"},
        {"nan 0 down 0 0\n", 1, "TIME must be a finite decimal number of seconds, 0 or more"},
        {"-0.5 0 down 0 0\n", 1, "TIME must be a finite decimal number of seconds, 0 or more"},
        {"inf 0 down 0 0\n", 1, "TIME must be a finite decimal number of seconds, 0 or more"},
        {"0x1 0 down 0 0\n", 1, "TIME must be a finite decimal number of seconds, 0 or more"},
        {"1e 0 down 0 0\n", 1, "TIME must be a finite decimal number of seconds, 0 or more"},
        {"0 0 down nan 0\n", 1, "X must be a decimal number from -1 to 1"},
        {"0 0 down 0\n", 1, "expected 5 fields: TIME FINGER PHASE X Y"},
        {"0 0 down 0 0 0\n", 1, "expected 5 fields: TIME FINGER PHASE X Y"},
        {good + "0 1 down 0 " + std::string(250, '0') + "\n", 2, "line longer than 256 bytes"},
        {tooMany, TouchScript::kMaxEvents + 1, "more than 4096 events"},
        {"0 0 move 0 0\n", 1, "move of a finger that is not down"},
        {good + "0 0 up 0 0\n0 0 up 0 0\n", 3, "up of a finger that is not down"},
        {good + "0 0 down 0 0\n", 2, "down of a finger that is down"},
        {std::string("0 0 down 0 0\0", 13) + "\n", 1, "NUL byte in the line"},
        {"0 key down\n", 1, "expected 4 fields: TIME key down|up NAME"},
        {"0 key down back space\n", 1, "expected 4 fields: TIME key down|up NAME"},
        {"0 KEY down back\n", 1, "expected 5 fields: TIME FINGER PHASE X Y"},
        {"0 key move back\n", 1, "key PHASE must be down or up"},
        {"0 key press back\n", 1, "key PHASE must be down or up"},
        {"0 key down Back\n", 1, "unknown key NAME"},
        {"0 key down f1\n", 1, "unknown key NAME"},
        {"0 key down 34\n", 1, "unknown key NAME"},
        {"0 key up back\n", 1, "up of a key that is not down"},
        {"0 key down back\n0 key down escape\n", 2, "down of a key that is down"},
        {"0 key down back\n0 key up back\n0 key up back\n", 3, "up of a key that is not down"},
        {good + "0.5 key down back\n0.25 key up back\n", 3, "TIME goes back"},
        {"0.5 key down back\n0.25 0 down 0 0\n", 2, "TIME goes back"},
        {"-1 key down back\n", 1, "TIME must be a finite decimal number of seconds, 0 or more"},
        {"inf key down back\n", 1, "TIME must be a finite decimal number of seconds, 0 or more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // A fresh script is parsed for each row, so neither the held-down state nor the count
        // carries over from the row before.
        const Parsed parsed = ParseText(c.text);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error.line, c.line);
        EXPECT_STREQ(parsed.error.reason, c.reason);
        EXPECT_EQ(parsed.script->count, 0u);
    }
    // A line of exactly 256 bytes is taken.
    std::string full = "0 0 down 0 0";
    // Pads the 12 bytes of the event with 244 spaces. The newline added in the next line doesn't
    // count towards the 256, and trailing blanks are not a sixth field.
    full += std::string(256 - full.size(), ' ');
    EXPECT_TRUE(ParseText(full + "\n").ok);
}

TEST(ProgramTouchesTest, FilesAreReadOrRefusedAsAWhole) {
    TempDir dir;
    const std::string path = (dir.Path() / "touches.txt").string();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the parser opens it.
    std::ofstream(path) << "0 0 down 0 0\n0.5 0 up 0 0\n";
    auto script = std::make_unique<TouchScript>();
    TouchFileError error;
    ASSERT_TRUE(ParseTouchFile(path.c_str(), script.get(), &error));
    EXPECT_EQ(script->count, 2u);
    EXPECT_FALSE(ParseTouchFile((dir.Path() / "missing.txt").string().c_str(), script.get(), &error));
    EXPECT_EQ(error.line, 0u);
    EXPECT_STREQ(error.reason, "cannot be read");
    EXPECT_EQ(script->count, 0u);
}

TEST(ProgramTouchesTest, TheOptionWinsOverTheVariableAndHelpListsBoth) {
    // The environment belongs to the whole process. A value set outside would break the first
    // check, and one left behind would reach later tests, so the variable is removed here and
    // again after use.
    unsetenv("KORVA_TOUCHES");
    ProgramSettings settings;
    ASSERT_TRUE(Parse({}, &settings));
    EXPECT_STREQ(settings.touches, "");
    setenv("KORVA_TOUCHES", "from-variable.txt", 1);
    ASSERT_TRUE(Parse({}, &settings));
    EXPECT_STREQ(settings.touches, "from-variable.txt");
    ASSERT_TRUE(Parse({"--touches", "from-option.txt"}, &settings));
    EXPECT_STREQ(settings.touches, "from-option.txt");
    unsetenv("KORVA_TOUCHES");
    ::testing::internal::CaptureStderr();
    // The option stands last with no value after it: Parse reports failure and prints exactly one
    // message.
    EXPECT_FALSE(Parse({"--touches"}, &settings));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "korvagame: --touches needs a file\n");

    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    ASSERT_NE(out, nullptr);
    PrintProgramHelp(out);
    // The buffer and size of a memory stream are valid only once it is flushed or closed, so the
    // close has to come before the string is built. The buffer then belongs to the caller and is
    // freed after the copy.
    std::fclose(out);
    const std::string help(buffer, size);
    std::free(buffer);
    EXPECT_NE(help.find("--touches FILE"), std::string::npos);
    EXPECT_NE(help.find("KORVA_TOUCHES"), std::string::npos);
}

// X runs from left to right and y from bottom to top, so (-1, 1) is pixel (0, 0). Values are
// rounded to the nearest pixel: x = -0.999 gives 0.512 and so 1, while y = 0.999 gives 0.3 and so
// 0. The far edges give the full width and height, 1024 and 600.
TEST(ProgramTouchesTest, PositionsBecomePixelsOfTheDisplay) {
    const struct {
        float x, y;
        i32 px, py;
    } cases[] = {{-1, 1, 0, 0}, {0, 0, 512, 300}, {1, -1, 1024, 600}, {0.5f, 0, 768, 300}, {-0.999f, 0.999f, 1, 0}};
    for (const auto& c : cases) {
        TouchEvent event;
        event.finger = 3;
        event.phase = TouchEvent::kMove;
        event.x = c.x;
        event.y = c.y;
        const Platform::Event out = TouchFeeder::ToPlatformEvent(event, 1024, 600, 7);
        EXPECT_EQ(out.domain, Platform::kDomainScreen);
        EXPECT_EQ(out.code, Platform::kScreenTouchMove);
        EXPECT_EQ(out.touchId, 3);
        EXPECT_EQ(out.window, 7u);
        EXPECT_EQ(out.position[0], c.px) << c.x;
        EXPECT_EQ(out.position[1], c.py) << c.y;
        // The device's inverse gives the position back within a pixel.
        EXPECT_NEAR(2.0f * static_cast<float>(out.position[0]) / 1024.0f - 1.0f, c.x, 1.0f / 1024.0f);
        // Half a pixel is the largest error that rounding can cause: a pixel spans 2/600 of the y
        // range.
        EXPECT_NEAR(1.0f - 2.0f * static_cast<float>(out.position[1]) / 600.0f, c.y, 1.0f / 600.0f);
    }
}

// Three runs, each with its own Init and Shutdown: fingers at 30 frames a second, keys mixed with
// a finger at 60, and a feeder without a pace.
TEST(ProgramTouchesTest, EventsArePostedAtTheFrameTheirTimeIsReachedOnePerFinger) {
    ASSERT_TRUE(Platform::Init());
    // Takes out whatever is queued already, so the first frame's list holds the feeder's events
    // alone.
    Drain();
    const Parsed parsed = ParseText(
        "0 0 down 0 0\n"        // frame 0
        "0 0 move 0.1 0\n"      // the same finger: frame 1
        "0 1 down 0.5 0.5\n"    // another finger: frame 0
        "0.1 0 up 0.1 0\n"      // frame 3 at 30 fps (0.1 s)
        "0.1 1 up 0.5 0.5\n");  // frame 3
    ASSERT_TRUE(parsed.ok);
    TouchFeeder feeder(parsed.script.get(), 30, 100, 100, 0);
    std::vector<std::vector<std::string>> frames;
    // The limit of 10 frames ends the loop if the feeder never finishes; the comparison below then
    // fails instead of the test hanging.
    while (!feeder.IsDone() && feeder.GetFrame() < 10) {
        feeder.EndFrame();
        std::vector<std::string> posted;
        for (const Platform::Event& event : Drain()) {
            posted.push_back(std::to_string(event.touchId) + ":" + std::to_string(event.code));
        }
        frames.push_back(posted);
    }
    using Frame = std::vector<std::string>;
    // Codes 100, 101 and 102 are down, move and up. The held-back move of finger 0 doesn't block
    // the press of finger 1 that follows it in the file, so both presses are in frame 0. Frame 2
    // has nothing due, and its empty list proves that the clock keeps counting.
    EXPECT_EQ(frames, (std::vector<Frame>{{"0:100", "1:100"}, {"0:101"}, {}, {"0:102", "1:102"}}));
    Platform::Shutdown();

    // Keys post keyboard events with their codes, one change per key and
    // frame, held back neither by fingers nor by other keys.
    ASSERT_TRUE(Platform::Init());
    const Parsed keys = ParseText(
        "0 key down back\n"    // frame 0
        "0 0 down 0 0\n"       // frame 0
        "0 key up back\n"      // the same key: frame 1
        "0 key down space\n"   // frame 0
        "0 key down back\n"    // frame 2
        "0.05 key up back\n"   // frame 3
        "0.05 key up space\n"  // frame 3
        "0.05 0 up 0 0\n");    // frame 3
    ASSERT_TRUE(keys.ok) << keys.error.reason;
    TouchFeeder keyFeeder(keys.script.get(), 60, 100, 100, 0);
    frames.clear();
    while (!keyFeeder.IsDone() && keyFeeder.GetFrame() < 10) {
        keyFeeder.EndFrame();
        std::vector<std::string> posted;
        for (const Platform::Event& event : Drain()) {
            // Keyboard events carry the key in value, touch events the finger in touchId, so the
            // two need different labels.
            if (event.domain == Platform::kDomainKeyboard) {
                posted.push_back("key " + std::to_string(event.value) + ":" + std::to_string(event.code));
            } else {
                posted.push_back(std::to_string(event.touchId) + ":" + std::to_string(event.code));
            }
        }
        frames.push_back(posted);
    }
    const std::string down = ":" + std::to_string(Platform::kKeyboardKeyDown);
    const std::string up = ":" + std::to_string(Platform::kKeyboardKeyUp);
    // Within a frame the file's order is kept. The second press of back is due at frame 0 too, but
    // it waits behind the release, which itself waits for frame 1, and so comes in frame 2. The
    // events at 0.05 s are due at 0.05 * 60 = frame 3.
    EXPECT_EQ(frames, (std::vector<Frame>{{"key 34" + down, "0:100", "key 36" + down},
                                          {"key 34" + up},
                                          {"key 34" + down},
                                          {"key 34" + up, "key 36" + up, "0:102"}}));
    Platform::Shutdown();

    // Unpaced (0) counts 60 frames a second.
    ASSERT_TRUE(Platform::Init());
    const Parsed late = ParseText("0.5 0 down 0 0\n");
    TouchFeeder unpaced(late.script.get(), 0, 100, 100, 0);
    u32 frame = 0;
    // EndFrame returns 0 as long as nothing was posted. The first call is for frame 0, so the
    // counter equals the frame that posts: 0.5 s * 60 = 30. The bound of 100 ends the loop if
    // nothing ever comes.
    while (unpaced.EndFrame() == 0 && frame < 100) {
        ++frame;
    }
    EXPECT_EQ(frame, 30u);
    // Takes the posted touch out of the queue before the platform is shut down.
    Drain();
    Platform::Shutdown();
}

}  // namespace
