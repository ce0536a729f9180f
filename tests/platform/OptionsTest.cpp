// Command-line options of the framework, as parsed and as the program start handles them,
// and the input script format.
#include "platform/Options.h"
#include "platform/Framework.h"
#include "platform/InputEvent.h"
#include "platform/Keys.h"
#include "platform/Pad.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>

namespace {

// Puts a program name in front, because ParseOptions takes the arguments as main gets them, with
// the first one not an option. The list is a copy, so the caller's own stays as it was.
bool Parse(std::vector<const char*> args, platform::Options& o, std::string& error) {
    args.insert(args.begin(), "Veltrane");
    return platform::ParseOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(Options, AcceptsEveryKnownOption) {
    platform::Options o;
    std::string error;
    ASSERT_TRUE(
        Parse({"--fixed-dt=0.05", "--frames=30", "--screenshot=5:a.png", "--screenshot=15:b/c.png",
               "--seed=7", "--width=800", "--height=600", "--fullscreen", "--trace=t.txt",
               "--record-input=r.txt", "--play-input=p.txt", "--level=mine/room.cmf", "--settings=s.ini"},
              o, error))
        << error;
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.help);
    EXPECT_DOUBLE_EQ(*o.fixedDt, 0.05);
    EXPECT_EQ(*o.frames, 30u);
    // A repeated option adds to the list and does not replace the earlier one. Each value splits
    // at the colon, so 15:b/c.png gives frame 15 and the path b/c.png.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].first, 15u);
    EXPECT_EQ(o.screenshots[1].second, "b/c.png");
    EXPECT_EQ(o.randomStart, 7u);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.tracePath, "t.txt");
    EXPECT_EQ(o.recordInputPath, "r.txt");
    EXPECT_EQ(o.playInputPath, "p.txt");
    EXPECT_EQ(o.levelPath, "mine/room.cmf");
    EXPECT_EQ(o.settingsPath, "s.ini");

    // Headless goes with everything but screenshots (refused below).
    platform::Options h;
    // Parsed into fresh options, because the first set already holds screenshots, which headless
    // does not allow.
    ASSERT_TRUE(Parse({"--headless", "--fixed-dt=0.05", "--frames=30", "--trace=t.txt"}, h, error)) << error;
    EXPECT_TRUE(h.headless);
}

TEST(Options, RefusesUnknownAndMalformedOptions) {
    // The reasons separate three mistakes. An option that is not known, or a flag given a value,
    // is unknown; an option with nothing after it needs a value; a value that cannot be read or is
    // out of range is invalid. So --frames= and --frames=-3 are refused with different words.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"--bogus", "unknown option"},
        {"-w", "unknown option"},
        {"--headless=1", "unknown option"},
        {"--fixed-dt=0", "invalid value"},
        {"--fixed-dt=abc", "invalid value"},
        {"--frames=-3", "invalid value"},
        {"--frames=", "needs a value"},
        {"--screenshot=5", "invalid value"},
        {"--screenshot=0:a.png", "invalid value"},
        {"--screenshot=x:a.png", "invalid value"},
        {"--width=10", "invalid value"},
        {"--seed=-1", "invalid value"},
        {"--trace", "needs a value"},
        {"--level=", "needs a value"},
        {"--settings", "needs a value"},
    };
    // Each argument is parsed alone, so a refusal can only come from that one.
    for (const auto& [arg, why] : cases) {
        platform::Options o;
        std::string error;
        EXPECT_FALSE(Parse({arg}, o, error)) << arg;
        EXPECT_NE(error.find(why), std::string::npos) << arg << " -> " << error;
        // The message carries no line break of its own; the program start prints a refusal as a
        // single line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(Options, HeadlessScreenshotsAreRefusedInEitherOrder) {
    // In the second list the screenshot comes before --headless, so a check made only while
    // reading a screenshot would miss the clash.
    for (const auto& args : {std::vector<const char*>{"--headless", "--frames=9", "--screenshot=5:a.png"},
                             std::vector<const char*>{"--screenshot=5:a.png", "--headless"}}) {
        platform::Options o;
        std::string error;
        EXPECT_FALSE(Parse(args, o, error)) << args[0];
        // Both options must be named, so that the user can see which two do not go together.
        EXPECT_NE(error.find("--screenshot"), std::string::npos) << error;
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(Options, HelpWinsOverEverythingElse) {
    for (const auto& args :
         {std::vector<const char*>{"--help"}, std::vector<const char*>{"--width=800", "--help", "--bogus"},
          std::vector<const char*>{"--headless", "--screenshot=5:a.png", "--help"}}) {
        platform::Options o;
        std::string error;
        // Help succeeds even with an unknown option after it or with a combination that is refused
        // otherwise.
        ASSERT_TRUE(Parse(args, o, error)) << error;
        EXPECT_TRUE(o.help);
        // The width of 800 stands before --help in one list, yet the default of 1024 remains, so
        // help also undoes what was read ahead of it.
        EXPECT_EQ(o.width, 1024) << "the other options are not taken";
    }
}

// Lines of the usage text that start with the option, as a reader scans for it.
int LinesNaming(const std::string& usage, const std::string& option) {
    int n = 0;
    std::size_t at = 0;
    // The line break and two spaces tie the match to the start of an indented line, so an option
    // mentioned inside another's description is not counted.
    while ((at = usage.find("\n  " + option, at)) != std::string::npos) {
        ++n;
        // Moves past the start of this match; without it the search would find the same place for
        // ever.
        ++at;
    }
    return n;
}

TEST(Options, HelpListsEveryOptionOnALineOfItsOwn) {
    const std::string usage = platform::OptionsUsage();
    // A result of 0 from rfind with position 0 means that the text begins with this.
    EXPECT_EQ(usage.rfind("Usage: Veltrane", 0), 0u) << usage;
    EXPECT_EQ(usage.back(), '\n');
    for (const char* option : {"--fullscreen", "--width=W", "--headless", "--frames=N", "--fixed-dt=SECONDS",
                               "--screenshot=FRAME:PATH", "--seed=N", "--trace=FILE", "--record-input=FILE",
                               "--play-input=FILE", "--level=FILE", "--settings=FILE", "--help"}) {
        // Exactly one: 0 would mean the option is undocumented, 2 that it is listed twice.
        EXPECT_EQ(LinesNaming(usage, option), 1) << option;
    }
    // The height is only required to appear somewhere in the text, not at the start of a line.
    EXPECT_NE(usage.find("--height=H"), std::string::npos);
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        // Keeps each line within 100 characters.
        EXPECT_LE(line.size(), 100u) << line;
    }
}

// The command line as the program hands it over; stdout and stderr captured.
struct CommandLineRun {
    // A value means that the program is to end with that code.
    std::optional<int> exitCode;
    std::string out, err;
};

// Runs Init on a new framework and collects what it prints. It is called here only with arguments
// that end the program at once.
CommandLineRun RunCommandLine(std::vector<const char*> args) {
    args.insert(args.begin(), "Veltrane");
    platform::Framework fw;
    // Both captures begin before Init and are read after it; reading them also ends them, which
    // gives later tests their normal output back.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CommandLineRun r;
    r.exitCode = fw.Init(static_cast<int>(args.size()), args.data());
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

TEST(CommandLine, HelpPrintsTheOptionsAndEndsTheProgramWithSuccess) {
    CommandLineRun r = RunCommandLine({"--help"});
    ASSERT_TRUE(r.exitCode.has_value()) << "the program ends at once";
    EXPECT_EQ(*r.exitCode, 0);
    // The text goes to standard output and matches the usage text exactly, with nothing on the
    // error stream.
    EXPECT_EQ(r.out, platform::OptionsUsage());
    EXPECT_EQ(r.err, "");
}

TEST(CommandLine, RefusedOptionsEndTheProgramWithCode2AndOneLine) {
    for (const auto& args : {std::vector<const char*>{"--frobnicate"},
                             std::vector<const char*>{"--headless", "--screenshot=3:shot.png"}}) {
        CommandLineRun r = RunCommandLine(args);
        ASSERT_TRUE(r.exitCode.has_value()) << args[0];
        // Code 2 tells a refused command line from the 0 that help returns.
        EXPECT_EQ(*r.exitCode, 2) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("Veltrane: ", 0), 0u) << r.err;
        // One line break in the whole output means a single, finished line, prefix and hint
        // included.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << "points at the list: " << r.err;
    }
}

TEST(InputScript, ReadsEveryEventKind) {
    std::vector<platform::ScriptedEvent> ev;
    std::string error;
    // Twenty lines give eighteen events: the comment and the blank line produce none. Events keep
    // the order of the lines, and two of them may share a frame, as with 131. The checks below go
    // by position in that list, so a line added in the middle shifts their numbers.
    const std::string text = "# menu walk\n"
                             "frame 130: key down Return\n"
                             "frame 131: key up enter\n"
                             "frame 131: key repeat backspace\n"
                             "\n"
                             "frame 140: mouse move 400 300\n"
                             "frame 141: mouse motion -5 3\n"
                             "frame 142: mouse down left\n"
                             "frame 143: mouse up right\n"
                             "frame 144: wheel -120\n"
                             "frame 150: focus lost\n"
                             "frame 151: focus gained\n"
                             "frame 160: window size 1600 900\n"
                             "frame 170: pad added\n"
                             "frame 171: pad axis leftx -32768\n"
                             "frame 172: pad axis righttrigger 32767\n"
                             "frame 173: pad button dpleft down\n"
                             "frame 174: pad button start up\n"
                             "frame 175: pad removed\n"
                             "frame 200: quit\n";
    ASSERT_TRUE(platform::ParseInputScript(text, ev, error)) << error;
    ASSERT_EQ(ev.size(), 18u);
    EXPECT_EQ(ev[0].frame, 130u);
    EXPECT_EQ(ev[0].event.type, platform::InputEvent::Type::KeyDown);
    EXPECT_EQ(ev[0].event.key, platform::Dik::Return);
    EXPECT_EQ(ev[1].event.key, platform::Dik::Return) << "Enter is another name of Return";
    EXPECT_EQ(ev[2].event.type, platform::InputEvent::Type::KeyRepeat);
    EXPECT_EQ(ev[2].event.key, 14) << "Backspace";
    // Motion may be negative, as it is a relative step; the absolute move just before it is event
    // 3.
    EXPECT_EQ(ev[4].event.x, -5);
    EXPECT_EQ(ev[6].event.button, 1);
    EXPECT_EQ(ev[7].event.wheel, -120);
    EXPECT_EQ(ev[10].event.type, platform::InputEvent::Type::WindowSize);
    EXPECT_EQ(ev[10].event.x, 1600);
    EXPECT_EQ(ev[10].event.y, 900);
    using T = platform::InputEvent::Type;
    EXPECT_EQ(ev[11].event.type, T::PadAdded);
    EXPECT_EQ(ev[12].event.type, T::PadAxis);
    EXPECT_EQ(ev[12].event.padControl, platform::PadAxis::LeftX);
    // The lowest value a stick axis accepts; the trigger in the next event is at the highest,
    // 32767.
    EXPECT_EQ(ev[12].event.padValue, -32768);
    EXPECT_EQ(ev[13].event.padControl, platform::PadAxis::RightTrigger);
    EXPECT_EQ(ev[14].event.type, T::PadButtonDown);
    EXPECT_EQ(ev[14].event.padControl, platform::PadButton::DpadLeft);
    EXPECT_EQ(ev[15].event.type, T::PadButtonUp);
    EXPECT_EQ(ev[15].event.padControl, platform::PadButton::Start);
    EXPECT_EQ(ev[16].event.type, T::PadRemoved);
    EXPECT_EQ(ev[17].event.type, T::Quit);
    // Formatting gives lines the parser reads back to the same events.
    std::string again;
    // Writes the events back as a script and parses it again, so the formatter and the parser are
    // checked against each other. An event kind added to only one of them would show up here once
    // it is in the text above.
    for (const auto& e : ev) {
        again += platform::FormatScriptLine(e.frame, e.event) + "\n";
    }
    std::vector<platform::ScriptedEvent> ev2;
    ASSERT_TRUE(platform::ParseInputScript(again, ev2, error)) << error;
    ASSERT_EQ(ev2.size(), ev.size());
    for (size_t i = 0; i < ev.size(); ++i) {
        // Events are compared through their formatted lines, not field by field, so a field that
        // the formatter leaves out is not compared.
        EXPECT_EQ(platform::FormatScriptLine(ev2[i].frame, ev2[i].event),
                  platform::FormatScriptLine(ev[i].frame, ev[i].event));
    }
}

TEST(InputScript, NamesTheLineOfAnError) {
    // Each line breaks one rule. Frames start at 1, so 0 is refused; a window needs two sizes
    // above zero; words left over at the end are an error. A trigger starts at 0, so -1 is too
    // low, while a stick axis ends at 32767, so 32768 is one too high.
    const std::vector<std::string> bad{"frame 0: quit",
                                       "frame 3 quit",
                                       "frame 3: key down Nope",
                                       "frame 3: mouse down 9",
                                       "frame 3: jump",
                                       "frame 3: key down A extra",
                                       "frame 3: key hold A",
                                       "frame x: quit",
                                       "frame 3: window size 0 600",
                                       "frame 3: window size 800",
                                       "frame 3: window move 1 2",
                                       "frame 3: pad axis leftz 5",
                                       "frame 3: pad axis lefttrigger -1",
                                       "frame 3: pad axis leftx 32768",
                                       "frame 3: pad axis leftx",
                                       "frame 3: pad button q down",
                                       "frame 3: pad button a held",
                                       "frame 3: pad wiggle"};
    for (const auto& line : bad) {
        std::vector<platform::ScriptedEvent> ev;
        std::string error;
        EXPECT_FALSE(platform::ParseInputScript("# ok\n" + line + "\n", ev, error)) << line;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

TEST(Keys, VirtualKeysTheGameUsesMapToTheirScanCodes) {
    // The lookup returns a pointer, followed here without a check, so a key missing from the table
    // would crash the test and not just fail it.
    EXPECT_EQ(platform::KeyByVk(116)->dik, 63); // F5
    EXPECT_EQ(platform::KeyByVk('Q')->dik, 16);
    EXPECT_EQ(platform::KeyByVk(192)->dik, 41); // the key left of 1
    // Names are looked up in lower case here, while the script above also uses Return and A.
    EXPECT_EQ(platform::KeyByName("w")->dik, 17);
    EXPECT_EQ(platform::KeyByName("space")->dik, 57);
}

TEST(Random, StaysIn15BitsAndRepeatsFromTheSameStart) {
    // The generator's state is shared by the whole program, so the start is set here and does not
    // depend on which tests ran before.
    platform::SeedRand(42);
    std::vector<int> first;
    std::set<int> distinct;
    for (int i = 0; i < 10000; ++i) {
        int v = platform::Rand();
        // ASSERT ends the test at the first bad value instead of reporting up to ten thousand of
        // them.
        ASSERT_GE(v, 0);
        ASSERT_LE(v, platform::RandMax);
        first.push_back(v);
        distinct.insert(v);
    }
    // Ten thousand even draws from 32768 values would give about 8600 different ones, so 5000
    // leaves ample room and still catches a generator stuck in a short cycle.
    EXPECT_GT(distinct.size(), 5000u) << "values spread over the range";
    platform::SeedRand(42);
    for (int i = 0; i < 10000; ++i) {
        // The whole sequence has to repeat, not just its first value, since a replayed run depends
        // on each draw.
        ASSERT_EQ(platform::Rand(), first[i]);
    }
}

} // namespace
