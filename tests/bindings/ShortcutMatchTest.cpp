// The per-frame matching of bindings against this frame's keys: which commands are sent,
// with which sender, and which typed characters reach the focused widget.
#include "bindings/KeyboardShortcuts.h"

#include "bindings/KeySpec.h"
#include "bindings/ShortcutFocus.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "platform/InputManager.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Simulates frames of keyboard input and checks which commands KeyboardShortcuts::Process sends,
// to whom and in what order. Key and text events go into an InputManager, Publish closes them into
// a frame, and only then may Process match that frame against the bindings and a fake focus.
// Recorders stand in for the widgets and append every command to this one list, which the fixtures
// clear before each case. The first table tests single frames; the second runs several frames on
// one KeyboardShortcuts, because a chord's first key has to be remembered between them.
std::vector<std::string> g_sent;

// Records every command; refuses (no result) the command "Refuse".
class Recorder : public CommandReceiver {
public:
    // Registration hands out this object's address and the destructor takes it back, so no
    // receiver outlives its test.
    explicit Recorder(char const *name) : CommandReceiver(name) { RegisterCommandReceiver(this); }
    ~Recorder() override { UnregisterCommandReceiver(this); }
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override
    {
        // An entry reads sender|receiver|command|argument, and a null argument looks the same as
        // an empty one. It is written before the refusal below, so a refused command is listed as
        // well.
        g_sent.push_back(std::string(sender) + "|" + GetName() + "|" + command + "|" + (argument ? argument : ""));
        // None means the command was refused and the key is still free for other bindings; Nothing
        // means it was handled but has no value to give.
        return strcasecmp(command, "Refuse") == 0 ? CommandValue::None() : CommandValue::Nothing();
    }
};

// The focused widget is the first name; it contains the others.
class FakeFocus : public ShortcutFocus {
public:
    FakeFocus(std::vector<std::string> names, bool modal) : m_names(std::move(names)), m_modal(modal) {}
    // Names are compared without case, and all count alike, whether the focused widget or one
    // inside it.
    bool IsInFocus(char const *scope) override
    {
        for (std::string const &name : m_names)
            if (strcasecmp(name.c_str(), scope) == 0)
                return true;
        return false;
    }
    bool IsModal() override { return m_modal; }
    // Null when nothing has the focus. The pointer is into m_names, so it is good only while this
    // object lives.
    char const *FocusedName() override { return m_names.empty() ? nullptr : m_names[0].c_str(); }

private:
    std::vector<std::string> m_names;
    bool m_modal;
};

// These are codes of keys to hold down, not the modifier bits 1, 2 and 4 that a binding stores.
constexpr int kCtrl = InputManager::kKeyCtrl;
constexpr int kShift = InputManager::kKeyShift;
constexpr int kAlt = InputManager::kKeyAlt;

struct MatchCase {
    char const *name;
    // The whole text of a config_keys.txt; empty means no bindings at all.
    char const *bindings;
    std::vector<std::string> focus; // the focused widget, then the widgets inside it
    bool modal;
    std::vector<int> held;     // went down in an earlier frame and stay down
    std::vector<int> pressed;  // go down this frame
    std::vector<int> released; // went down earlier, come up this frame
    char const *typed;
    // The exact entries in order. The sender tells the passes apart: "Keyboard shortcut" for a
    // binding tied to a focus, "KeyboardShortcutManager" for global bindings and typed text.
    std::vector<std::string> sent;
};

// Function keys count from F1 at 112, so F2 is 113, F4 115, F5 116 and F8 119. In the up-event
// case F4 goes down and F5 comes up, so only Up2 is sent. Bindings tied to a focus go before
// global ones, and typing comes last: with Q bound and "qz" typed, Quick is sent, the q is dropped
// and the z still arrives. The two bytes c3 a9 are one character and must travel in one
// insert_text.
std::vector<MatchCase> const kCases = {
    {"a scoped binding fires while the focus contains its widget",
     "key=Ctrl+S object=Doc command=Save", {"Panel", "Doc"}, false, {kCtrl}, {'S'}, {}, "",
     {"Keyboard shortcut|Doc|Save|"}},
    {"a scoped binding rests while its widget is elsewhere",
     "key=Ctrl+S object=Doc command=Save", {"Panel"}, false, {kCtrl}, {'S'}, {}, "", {}},
    {"modifiers must be exactly those held",
     "key=Ctrl+S object=Doc command=Save", {"Doc"}, false, {kCtrl, kShift}, {'S'}, {}, "", {}},
    {"an up-event binding fires on the release, not the press",
     "key=F4 object=Doc command=Up flags=upEvent\nkey=F5 object=Doc command=Up2 flags=upEvent", {"Doc"}, false, {},
     {115}, {116}, "", {"Keyboard shortcut|Doc|Up2|"}},
    {"a modifier key on its own fires whatever else is held",
     "key=Alt object=Doc command=Menu flags=upEvent", {"Doc"}, false, {kShift}, {}, {kAlt}, "",
     {"Keyboard shortcut|Doc|Menu|"}},
    {"a handled binding hides the key from later ones and the global pass",
     "key=F2 object=Doc command=First\nkey=F2 object=Doc command=Second focus=Inner\n"
     "key=F2 object=Other command=G focus=global",
     {"Doc", "Inner"}, false, {}, {113}, {}, "", {"Keyboard shortcut|Doc|First|"}},
    {"a pass-through binding leaves the key for the next",
     "key=F2 object=Doc command=First flags=passThrough\nkey=F2 object=Other command=G focus=global", {"Doc"}, false,
     {}, {113}, {}, "", {"Keyboard shortcut|Doc|First|", "KeyboardShortcutManager|Other|G|"}},
    {"a refused command leaves the key for the next",
     "key=F2 object=Doc command=Refuse\nkey=F2 object=Doc command=Second focus=Inner", {"Doc", "Inner"}, false, {}, {113}, {}, "",
     {"Keyboard shortcut|Doc|Refuse|", "Keyboard shortcut|Doc|Second|"}},
    {"global bindings fire whatever has the focus, with their argument",
     "key=Ctrl+Shift+F object=Other command=setMode mode=2 focus=global", {"Panel"}, false, {kCtrl, kShift}, {'F'},
     {}, "", {"KeyboardShortcutManager|Other|setMode|mode=2"}},
    {"global bindings rest under a modal widget, which still gets the typing",
     "key=F8 object=Other command=G focus=global", {"Modal"}, true, {}, {119}, {}, "x",
     {"KeyboardShortcutManager|Modal|insert_text|x"}},
    {"typed characters go to the focus one by one, in order",
     "", {"Panel"}, false, {}, {}, {}, "ab",
     {"KeyboardShortcutManager|Panel|insert_text|a", "KeyboardShortcutManager|Panel|insert_text|b"}},
    {"a UTF-8 character is one insert_text",
     "", {"Panel"}, false, {}, {}, {}, "\xc3\xa9!",
     {"KeyboardShortcutManager|Panel|insert_text|\xc3\xa9", "KeyboardShortcutManager|Panel|insert_text|!"}},
    {"a bare letter binding that fires does not also type its letter",
     "key=Q object=Panel command=Quick", {"Panel"}, false, {}, {'Q'}, {}, "qz",
     {"Keyboard shortcut|Panel|Quick|", "KeyboardShortcutManager|Panel|insert_text|z"}},
    {"a consumed Tab does not type a tab",
     "key=Shift+Tab object=Panel command=Unindent", {"Panel"}, false, {kShift}, {9}, {}, "\t",
     {"Keyboard shortcut|Panel|Unindent|"}},
    {"a pass-through binding lets its key type",
     "key=Space object=Panel command=Peek flags=passThrough", {"Panel"}, false, {}, {32}, {}, " ",
     {"Keyboard shortcut|Panel|Peek|", "KeyboardShortcutManager|Panel|insert_text| "}},
};

class ShortcutMatch : public ::testing::TestWithParam<MatchCase> {
protected:
    void SetUp() override { g_sent.clear(); }

    FakePlatform m_platform;
    TempDir m_dir;
    // One recorder for each name that commands are sent to in the table. "Inner" is only ever a
    // focus, so it needs none.
    Recorder m_doc{"Doc"};
    Recorder m_panel{"Panel"};
    Recorder m_other{"Other"};
    Recorder m_modal{"Modal"};
};

TEST_P(ShortcutMatch, SendsTheCommandsOfTheFrame)
{
    MatchCase const &c = GetParam();
    KeyboardShortcuts shortcuts;
    std::string reason;
    ASSERT_TRUE(shortcuts.LoadFile(m_dir.Write("config_keys.txt", c.bindings), reason)) << reason;
    // A mistyped binding would only warn, and a case that expects nothing to be sent would then
    // pass for the wrong reason.
    ASSERT_TRUE(m_platform.m_boxes.empty());

    InputManager input;
    for (int key : c.held)
        input.OnKeyDown(key);
    // A key to be released must first have gone down in an earlier frame, so it is pressed here
    // along with the held ones. The Publish below closes that frame, which is never given to
    // Process.
    for (int key : c.released)
        input.OnKeyDown(key);
    input.Publish(10.0);
    // From here on everything belongs to the second frame, the one that is tested: the text, the
    // fresh presses and the releases.
    input.OnText(c.typed);
    for (int key : c.pressed)
        input.OnKeyDown(key);
    for (int key : c.released)
        input.OnKeyUp(key);
    input.Publish(10.02);

    FakeFocus focus(c.focus, c.modal);
    shortcuts.Process(input, focus);
    EXPECT_EQ(g_sent, c.sent);
}

// Two keys in turn, one frame each: what was sent after each frame, and what the status bar
// is told while the second key is awaited.
struct ChordCase {
    char const *name;
    std::vector<std::string> focus;
    std::vector<std::pair<std::vector<int>, int>> frames; // held modifiers and the key pressed
    // The list isn't cleared between frames, so each entry holds everything sent so far. This and
    // waitingAfter need one entry for each frame, as the test indexes them by frame.
    std::vector<std::vector<std::string>> sentAfter;      // g_sent after each frame
    std::vector<bool> waitingAfter;                        // a first key waits after each frame
    char const *message;                                   // the status bar's at the end, if any
};

// Ctrl+K starts two chords for Doc and is a plain key for Panel, so the focus decides whether it
// waits or sends Kill at once. After Escape (27) a third frame presses Ctrl+D, to show that the
// first key is really forgotten and not just hidden. A wrong second key is named as it was
// pressed: D without Ctrl gives "Ctrl+K D".
std::vector<ChordCase> const kChordCases = {
    {"the first key waits and the second fires the chord's command",
     {"Doc"}, {{{kCtrl}, 'K'}, {{kCtrl}, 'D'}},
     {{}, {"Keyboard shortcut|Doc|Duplicate|"}}, {true, false}, nullptr},
    {"a global chord fires whatever has the focus",
     {"Panel"}, {{{kCtrl}, 'J'}, {{kCtrl}, '0'}},
     {{}, {"KeyboardShortcutManager|Other|FoldAll|"}}, {true, false}, nullptr},
    {"the same first key with another second key is another chord",
     {"Doc"}, {{{kCtrl}, 'K'}, {{kCtrl}, 'I'}},
     {{}, {"Keyboard shortcut|Doc|Info|"}}, {true, false}, nullptr},
    {"Escape gives up and sends nothing",
     {"Doc"}, {{{kCtrl}, 'K'}, {{}, 27}, {{kCtrl}, 'D'}},
     {{}, {}, {}}, {true, false, false}, nullptr},
    {"another key gives up, types nothing and says so",
     {"Doc"}, {{{kCtrl}, 'K'}, {{}, 'X'}},
     {{}, {}}, {true, false}, "Ctrl+K X is not bound to a command"},
    {"the second key without its modifier is another key",
     {"Doc"}, {{{kCtrl}, 'K'}, {{}, 'D'}},
     {{}, {}}, {true, false}, "Ctrl+K D is not bound to a command"},
    {"a chord of a widget without the focus does not wait; its own key works",
     {"Panel"}, {{{kCtrl}, 'K'}},
     {{"Keyboard shortcut|Panel|Kill|"}}, {false}, nullptr},
};

class ShortcutChord : public ::testing::TestWithParam<ChordCase> {
protected:
    // The status message is shared like g_sent; one left by an earlier case would fail the
    // comparison at the end.
    void SetUp() override
    {
        g_sent.clear();
        ClearStatusMessage();
    }

    FakePlatform m_platform;
    TempDir m_dir;
    Recorder m_doc{"Doc"};
    Recorder m_panel{"Panel"};
    Recorder m_other{"Other"};
};

TEST_P(ShortcutChord, TwoKeysInTurnSendTheChordsCommand)
{
    ChordCase const &c = GetParam();
    KeyboardShortcuts shortcuts;
    std::string reason;
    // Quotes keep the two keys of a chord in one value. The second line is in lower case with two
    // spaces between its keys and must still load as a chord.
    ASSERT_TRUE(shortcuts.LoadFile(m_dir.Write("config_keys.txt", "key=\"Ctrl+K Ctrl+D\" object=Doc command=Duplicate\n"
                                                                  "key=\"ctrl+k  ctrl+i\" object=Doc command=Info\n"
                                                                  "key=\"Ctrl+J Ctrl+0\" object=Other command=FoldAll "
                                                                  "focus=global\n"
                                                                  "key=Ctrl+K object=Panel command=Kill\n"),
                                   reason))
        << reason;
    ASSERT_TRUE(m_platform.m_boxes.empty());
    EXPECT_EQ(shortcuts.Records()[0].KeyText(), "Ctrl+K Ctrl+D");

    // Input, focus and shortcuts live through all the frames; made anew in the loop, they would
    // lose the waiting first key.
    InputManager input;
    FakeFocus focus(c.focus, false);
    double now = 10.0;
    for (size_t frame = 0; frame < c.frames.size(); ++frame) {
        auto const &[held, key] = c.frames[frame];
        // Modifiers go down one Publish ahead of the key, so that they are already held when it is
        // pressed. Each turn of the loop publishes three times, 0.02 apart: the first at 10.02,
        // 10.04 and 10.06.
        for (int modifier : held)
            input.OnKeyDown(modifier);
        input.Publish(now += 0.02);
        input.OnKeyDown(key);
        // A printable key also delivers its letter, 'X' as "x", even with Ctrl held. No
        // insert_text is expected in any case, so this shows that both keys of a chord, and a
        // wrong second key, type nothing.
        if (key < 128 && std::isprint(key))
            input.OnText(std::string(1, char(std::tolower(key))));
        input.Publish(now += 0.02);
        shortcuts.Process(input, focus);
        EXPECT_EQ(g_sent, c.sentAfter[frame]) << "after frame " << frame;
        EXPECT_EQ(!shortcuts.PendingChordText().empty(), c.waitingAfter[frame]) << "after frame " << frame;
        // Every first key here is held with Ctrl.
        std::string const first = KeyComboText(c.frames[0].second, kModifierCtrl) + " was pressed";
        if (c.waitingAfter[frame]) {
            // rfind from position 0 finds the text only at the very start, so this is a test for a
            // prefix; what follows it is left open.
            EXPECT_EQ(shortcuts.PendingChordText().rfind(first, 0), 0u) << shortcuts.PendingChordText();
        }
        input.OnKeyUp(key);
        for (int modifier : held)
            input.OnKeyUp(modifier);
        input.Publish(now += 0.02);
        // This pass sees only releases. A waiting first key has to survive it, or the next turn's
        // key could not complete the chord.
        shortcuts.Process(input, focus);
    }
    // A case without a message expects the status bar to have been left empty.
    EXPECT_EQ(GetStatusMessage().text, c.message ? c.message : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortcutChord, ::testing::ValuesIn(kChordCases),
                         [](::testing::TestParamInfo<ChordCase> const &info) {
                             // GoogleTest doesn't allow spaces or punctuation in these names, so
                             // they become underscores: "a UTF-8 character" turns into
                             // "a_UTF_8_character". Names must stay unique after that, so two
                             // cases may not differ in punctuation alone.
                             std::string name;
                             for (char const *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

INSTANTIATE_TEST_SUITE_P(Cases, ShortcutMatch, ::testing::ValuesIn(kCases),
                         [](::testing::TestParamInfo<MatchCase> const &info) {
                             std::string name;
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             for (char const *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
