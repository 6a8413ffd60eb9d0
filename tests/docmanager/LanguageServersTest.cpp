// Documents kept in step with a language server and its diagnostics given back to the
// views, against the scripted stand-in server (tests/support/language_server_standin.py):
// open, unsaved edits (whole or as ranges), columns in UTF-16, close, a request
// overtaken by an edit, and going to the definition it names.
#include "docmanager/LanguageServers.h"

#include "commands/PostedCommands.h"
#include "commands/StatusMessages.h"
#include "gui/CommandLineBar.h"
#include "tests/support/FakePlatform.h"
#include "foundation/HighResTime.h"
#include "syntax/LanguageList.h"
#include "tests/docmanager/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <unistd.h>

namespace {

class LanguageServersTest : public ::testing::Test {
protected:
    // The stand-in's mode and its options.
    explicit LanguageServersTest(std::vector<std::string> const &arguments = {"plain"})
    {
        LanguageServerEntry entry;
        entry.language = "Python";
        entry.command = {"/usr/bin/python3", std::string(PLINKET_SOURCE_DIR) + "/tests/support/language_server_standin.py"};
        entry.command.insert(entry.command.end(), arguments.begin(), arguments.end());
        entry.rootMarkers = {"pyproject.toml"};
        m_servers = std::make_unique<LanguageServers>(std::vector<LanguageServerEntry>{entry}, m_world.Home("servers.log"));
    }

    // Polls as the frame loop does until the condition holds; false after 20 s.
    bool PollUntil(std::function<bool()> const &condition)
    {
        double const end = GetHighResTime() + 20.0;
        while (GetHighResTime() < end) {
            DispatchPostedCommands();
            m_servers->Poll(GetHighResTime(), &m_world.Manager());
            if (condition())
                return true;
            usleep(2000);
        }
        return false;
    }
    std::string Query(char const *command)
    {
        return SendCommand("test", "LanguageServers", command, nullptr).ToText();
    }
    std::string Diagnostics() { return Query("GetDiagnostics"); }
    void TypeAt(int x, int y, char const *text)
    {
        m_world.Current().SetCursor(x, y, false);
        m_world.Type(text);
    }

    ManagerWorld m_world;
    std::unique_ptr<LanguageList> m_languages = LoadProgramLanguages();
    ScopedService<LanguageList> m_languagesService{*m_languages};
    std::unique_ptr<LanguageServers> m_servers;
};

TEST_F(LanguageServersTest, DiagnosticsFollowTheUnsavedTextAndGoWithTheDocument)
{
    m_world.File("pkg/pyproject.toml", "");
    std::string const path = m_world.File("pkg/src/a.py", "x = bad\nok = 1\n");
    ASSERT_GE(m_world.Manager().OpenDoc(path), 0);
    ASSERT_TRUE(PollUntil([&] { return Diagnostics() == "1:5: error: bad word"; })) << Diagnostics();
    EXPECT_NE(Query("GetStatus").find("Python /usr/bin/python3 in " + m_world.Files().File("pkg") + ": running"),
              std::string::npos)
        << Query("GetStatus");
    DocView *view = m_world.Manager().ViewAt(m_world.Manager().Current());
    ASSERT_EQ(view->GetDiagnostics().size(), 1u);
    EXPECT_EQ(view->GetDiagnostics()[0].endX, 7);

    // Unsaved edits reach the server; the server's UTF-16 columns come back as bytes:
    // "€" is three bytes and one unit, "😀" four bytes and two units.
    TypeAt(0, 1, "\xe2\x82\xac\xf0\x9f\x98\x80 bad ");
    ASSERT_TRUE(PollUntil([&] { return Diagnostics() == "1:5: error: bad word\n2:9: error: bad word"; })) << Diagnostics();
    EXPECT_EQ(view->GetDiagnostics()[1].endX, 11);
    EXPECT_FALSE(m_world.Current().HasChangedOnDisk());

    // The cursor on a diagnostic puts its message on the status bar.
    ClearStatusMessage();
    m_world.Current().SetCursor(9, 1, false);
    ASSERT_TRUE(PollUntil([&] { return GetStatusMessage().text == "bad word"; })) << GetStatusMessage().text;

    // Fixed: gone from the view.
    m_world.Current().SetCursor(4, 0, false);
    m_world.Current().SetCursor(6, 0, true);
    SendCommandAndFree("test", "CurrentDoc", "DeleteSelection", nullptr);
    ASSERT_TRUE(PollUntil([&] { return Diagnostics() == "2:9: error: bad word"; })) << Diagnostics();

    // Closed: the diagnostics go with it, and the server was told.
    ASSERT_TRUE(m_world.Manager().CloseDoc(m_world.Manager().Current(), false));
    ASSERT_TRUE(PollUntil([&] { return m_servers->AllDiagnostics().empty(); }));
}

TEST_F(LanguageServersTest, ARequestOvertakenByAnEditIsCancelledAndItsAnswerNeverMovesTheCursor)
{
    std::string const path = m_world.File("b.py", "hold\ntarget\n");
    ASSERT_GE(m_world.Manager().OpenDoc(path), 0);
    // Published (empty) diagnostics show that the server has the document.
    ASSERT_TRUE(PollUntil([&] { return m_servers->AllDiagnostics().count(path) != 0; }));
    SendCommandAndFree("test", "LanguageServers", "GotoDefinition", nullptr);
    TypeAt(0, 0, "#");
    ASSERT_TRUE(PollUntil([&] { return ReadFile(m_world.Home("servers.log")).find("cancelled") != std::string::npos; }))
        << ReadFile(m_world.Home("servers.log"));
    EXPECT_EQ(m_world.Current().CursorY(), 0);
    EXPECT_EQ(m_world.Current().CursorX(), 1);
    EXPECT_EQ(m_servers->ClientFor(path)->PendingRequests(), 0u);
}

TEST_F(LanguageServersTest, GotoDefinitionLandsOnTheNamedPlaceInBytes)
{
    std::string const path = m_world.File("c.py", "use()\n\n  \xc3\xa9 target = 1\n");
    ASSERT_GE(m_world.Manager().OpenDoc(path), 0);
    ASSERT_TRUE(PollUntil([&] { return m_servers->AllDiagnostics().count(path) != 0; }));
    SendCommandAndFree("test", "LanguageServers", "GotoDefinition", nullptr);
    ASSERT_TRUE(PollUntil([&] { return m_world.Current().CursorY() == 2; }));
    EXPECT_EQ(m_world.Current().CursorX(), 5);

    // A document no server serves says so.
    m_world.Manager().NewUntitledDoc();
    ClearStatusMessage();
    SendCommandAndFree("test", "LanguageServers", "GotoDefinition", nullptr);
    EXPECT_NE(GetStatusMessage().text.find("no language server serves"), std::string::npos) << GetStatusMessage().text;
}

TEST_F(LanguageServersTest, HoverShowsWhatTheServerSaysAtTheCursorOrWhereTheMouseRests)
{
    std::string const path = m_world.File("d.py", "value = compute(12)\n");
    ASSERT_GE(m_world.Manager().OpenDoc(path), 0);
    ASSERT_TRUE(PollUntil([&] { return m_servers->AllDiagnostics().count(path) != 0; }));
    DocView *view = m_world.Manager().ViewAt(m_world.Manager().Current());

    // At the cursor, by the command; moving the cursor takes it away.
    m_world.Current().SetCursor(9, 0, false);
    SendCommandAndFree("test", "LanguageServers", "Hover", nullptr);
    ASSERT_TRUE(PollUntil([&] { return view->GetHoverText() == "compute\nabout 0:9"; })) << view->GetHoverText();
    m_world.Current().SetCursor(0, 0, false);
    ASSERT_TRUE(PollUntil([&] { return view->GetHoverText().empty(); }));

    // The mouse resting on "value"; moving it away takes the box away.
    m_world.World().Frame(); // lays the view out
    int const x = view->ColumnX(2) + 4; // the left of the cell of "l"
    int const y = view->LineTop(0) + view->LineHeight() / 2;
    m_world.World().MoveMouse(x, y);
    ASSERT_TRUE(PollUntil([&] { return view->GetHoverText() == "value\nabout 0:2"; })) << view->GetHoverText();
    m_world.World().MoveMouse(x + 40 * view->CharWidth(), y + 5 * view->LineHeight());
    ASSERT_TRUE(PollUntil([&] { return view->GetHoverText().empty(); }));
}

TEST_F(LanguageServersTest, RenameAsksForTheNameAndChangesEveryDocumentInOneUndoStepEach)
{
    std::string const first = m_world.File("e.py", "total = 1\nprint(total + subtotal)\n");
    std::string const second = m_world.File("f.py", "from e import total\n");
    ASSERT_GE(m_world.Manager().OpenDoc(second), 0);
    ASSERT_GE(m_world.Manager().OpenDoc(first), 0);
    ASSERT_TRUE(PollUntil([&] { return m_servers->AllDiagnostics().count(first) && m_servers->AllDiagnostics().count(second); }));
    m_world.Current().SetCursor(8, 1, false);

    // Asked on the command line, starting from the name at the cursor.
    SendCommandAndFree("test", "LanguageServers", "Rename", nullptr);
    auto *commandLine = dynamic_cast<CommandLineBar *>(m_world.World().Gui().GetWidgetByName("CommandLine"));
    ASSERT_TRUE(commandLine);
    ASSERT_TRUE(commandLine->IsTakingInput());
    EXPECT_EQ(commandLine->Prompt(), "Rename to:");
    SendCommandAndFree("CommandLine", "LanguageServers", "TakeInputResponse", "sum");

    auto text = [&](std::string const &path) {
        Document const &doc = m_world.Doc(m_world.Manager().GetDocViewIndex(path));
        std::string all;
        for (int y = 0; y < doc.LineCount(); ++y)
            all += std::string(doc.GetLine(y)) + "\n";
        return all;
    };
    ASSERT_TRUE(PollUntil([&] { return text(second) == "from e import sum\n\n"; })) << text(second);
    EXPECT_EQ(text(first), "sum = 1\nprint(sum + subtotal)\n\n");
    EXPECT_EQ(m_world.Current().GetFullPath(), first) << "the document that was current stays in front";
    EXPECT_EQ(ReadFile(second), "from e import total\n") << "an open file is not written until saved";
    EXPECT_TRUE(m_world.World().Platform().m_boxes.empty()) << "nothing to ask with every file open";
    SendCommandAndFree("test", "CurrentDoc", "Undo", nullptr);
    EXPECT_EQ(text(first), "total = 1\nprint(total + subtotal)\n\n");
}

TEST_F(LanguageServersTest, FormattingTakesTheWholeDocumentOrOnlyTheSelection)
{
    std::string const path = m_world.File("g.py", "a=1\nb=2\nc=3\n");
    ASSERT_GE(m_world.Manager().OpenDoc(path), 0);
    ASSERT_TRUE(PollUntil([&] { return m_servers->AllDiagnostics().count(path) != 0; }));
    auto text = [&] {
        std::string all;
        for (int y = 0; y < m_world.Current().LineCount(); ++y)
            all += std::string(m_world.Current().GetLine(y)) + "\n";
        return all;
    };
    m_world.Current().SetCursor(0, 1, false);
    m_world.Current().SetCursor(3, 1, true);
    SendCommandAndFree("test", "LanguageServers", "FormatDocument", nullptr);
    ASSERT_TRUE(PollUntil([&] { return text() != "a=1\nb=2\nc=3\n\n"; }));
    EXPECT_EQ(text(), "a=1\nb = 2\nc=3\n\n");

    m_world.Current().SetCursor(0, 0, false);
    SendCommandAndFree("test", "LanguageServers", "FormatDocument", nullptr);
    ASSERT_TRUE(PollUntil([&] { return text() == "a = 1\nb = 2\nc = 3\n\n"; })) << text();
    SendCommandAndFree("test", "CurrentDoc", "Undo", nullptr);
    EXPECT_EQ(text(), "a=1\nb = 2\nc=3\n\n") << "one undo step";
}

TEST_F(LanguageServersTest, TheSignatureShowsWhileTheArgumentsAreTypedAndGoesWithTheCall)
{
    std::string const path = m_world.File("h.py", "\n");
    ASSERT_GE(m_world.Manager().OpenDoc(path), 0);
    ASSERT_TRUE(PollUntil([&] { return m_servers->AllDiagnostics().count(path) != 0; }));
    DocView *view = m_world.Manager().ViewAt(m_world.Manager().Current());
    m_world.Current().SetCursor(0, 0, false);
    for (char const *typed : {"c", "o", "m", "p", "u", "t", "e", "("})
        m_world.Type(typed);
    ASSERT_TRUE(PollUntil([&] { return view->GetHoverText() == "compute(first, second)\nfirst"; })) << view->GetHoverText();
    m_world.Type("1");
    m_world.Type(",");
    ASSERT_TRUE(PollUntil([&] { return view->GetHoverText() == "compute(first, second)\nsecond"; })) << view->GetHoverText();
    m_world.Type("2");
    m_world.Type(")");
    ASSERT_TRUE(PollUntil([&] { return view->GetHoverText().empty(); })) << view->GetHoverText();
}

// The stand-in's arguments, and whether it takes ranged changes.
struct SyncCase {
    std::vector<std::string> arguments;
    bool ranged;
};

void PrintTo(SyncCase const &sync, std::ostream *out)
{
    for (std::string const &argument : sync.arguments)
        *out << argument << ' ';
}

class DocumentSyncTest : public LanguageServersTest, public ::testing::WithParamInterface<SyncCase> {
protected:
    DocumentSyncTest() : LanguageServersTest(GetParam().arguments) {}

    // What the server holds for the file once it has had the changes made so far: its
    // text and how many ranged and whole-text changes made it.
    nlohmann::json ServerState(std::string const &path)
    {
        m_servers->Poll(GetHighResTime(), &m_world.Manager()); // sends the edits first
        nlohmann::json state;
        bool answered = false;
        m_servers->ClientFor(path)->Request("test/text", {{"uri", PathToUri(path)}}, [&](bool, nlohmann::json const &result) {
            state = result;
            answered = true;
        });
        EXPECT_TRUE(PollUntil([&] { return answered; }));
        return state;
    }
};

std::string TextOf(Document const &doc)
{
    std::string text;
    for (int y = 0; y < doc.LineCount(); ++y)
        text += (y > 0 ? "\n" : "") + std::string(doc.GetLine(y));
    return text;
}

// The byte index of each character's start in the line, and its end.
std::vector<int> CharacterStarts(std::string_view line)
{
    std::vector<int> starts;
    for (size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
            starts.push_back(static_cast<int>(i));
    return starts;
}

// Random edits a few to a frame: characters of one to four bytes typed a byte at a time,
// pasted runs with line breaks, deletions across line ends, line joins and undo. After
// each frame the server's copy is the document's text, every change a range (or the whole
// text, for a server that asks for that); a reload is the whole text again.
TEST_P(DocumentSyncTest, TheServersCopyIsTheDocumentAfterRandomEdits)
{
    std::string const path = m_world.File("sync.py", "first line\n\xc3\xa9t\xc3\xa9 \xe2\x82\xac\n\nlast\n");
    ASSERT_GE(m_world.Manager().OpenDoc(path), 0);
    Document &doc = m_world.Current();
    ASSERT_TRUE(PollUntil([&] { return m_servers->AllDiagnostics().count(path) != 0; }));

    char const *const pieces[] = {"a", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\n", "x\xc3\xa9\ny\n\nz", " = 1"};
    std::mt19937 random(42);
    auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    for (int frame = 0; frame < 60; ++frame) {
        for (int edits = 1 + pick(4); edits > 0; --edits) {
            int const y = pick(doc.LineCount());
            std::vector<int> const starts = CharacterStarts(doc.GetLine(y));
            int const x = starts[static_cast<size_t>(pick(static_cast<int>(starts.size())))];
            int undoX = 0, undoY = 0;
            int const op = pick(5);
            switch (op) {
            case 0: { // typed, a byte at a time
                int cx = x, cy = y;
                for (char const *c = pieces[pick(std::size(pieces))]; *c; ++c) {
                    doc.Insert(cx, cy, *c);
                    cx = *c == '\n' ? 0 : cx + 1;
                    cy += *c == '\n';
                }
                break;
            }
            case 1:
                TypeAt(x, y, pieces[pick(std::size(pieces))]);
                break;
            case 2: { // whole characters, line breaks counting one
                long long count = 0;
                int cx = x, cy = y;
                for (int characters = 1 + pick(6); characters > 0 && cy < doc.LineCount(); --characters) {
                    std::vector<int> const line = CharacterStarts(doc.GetLine(cy));
                    auto const next = std::upper_bound(line.begin(), line.end(), cx);
                    if (next == line.end()) {
                        count += 1;
                        ++cy;
                        cx = 0;
                    } else {
                        count += *next - cx;
                        cx = *next;
                    }
                }
                doc.DeleteChars(x, y, count);
                break;
            }
            case 3: // the line joined with the next
                doc.Delete(doc.LineLength(y), y);
                break;
            default:
                doc.Undo(undoX, undoY);
                break;
            }
        }
        nlohmann::json const state = ServerState(path);
        ASSERT_EQ(state.value("text", ""), TextOf(doc)) << "after frame " << frame;
    }
    nlohmann::json const edited = ServerState(path);
    EXPECT_EQ(edited["ranged"].get<int>() > 0, GetParam().ranged) << edited.dump();
    EXPECT_EQ(edited["whole"].get<int>() > 0, !GetParam().ranged) << edited.dump();

    m_world.File("sync.py", "reloaded \xe2\x82\xac\ntext\n");
    ASSERT_TRUE(doc.Load(path));
    nlohmann::json const reloaded = ServerState(path);
    EXPECT_EQ(reloaded.value("text", ""), "reloaded \xe2\x82\xac\ntext\n");
    EXPECT_EQ(reloaded["whole"].get<int>(), edited["whole"].get<int>() + 1) << reloaded.dump();
}

INSTANTIATE_TEST_SUITE_P(Encodings, DocumentSyncTest,
                         ::testing::Values(SyncCase{{"plain", "incremental"}, true},
                                           SyncCase{{"plain", "incremental", "utf8"}, true},
                                           // columns counted in code points, as pylsp does
                                           SyncCase{{"plain", "incremental", "codepoints"}, true},
                                           SyncCase{{"plain"}, false}),
                         [](auto const &info) {
                             std::string name;
                             for (std::string const &argument : info.param.arguments)
                                 name += argument;
                             return name;
                         });

class FragileServerTest : public LanguageServersTest {
protected:
    FragileServerTest() : LanguageServersTest({"fragile"}) {}
};

// The server ending costs one message; it starts again after its pause, is given the
// document as it is now (unsaved edits and all), and the diagnostics come back.
TEST_F(FragileServerTest, AServerThatEndsIsStartedAgainAndGivenTheOpenDocuments)
{
    std::string const path = m_world.File("i.py", "x = bad\n");
    ASSERT_GE(m_world.Manager().OpenDoc(path), 0);
    ASSERT_TRUE(PollUntil([&] { return Diagnostics() == "1:5: error: bad word"; })) << Diagnostics();
    ClearStatusMessage();
    TypeAt(0, 1, "crash bad");
    ASSERT_TRUE(PollUntil([&] { return Query("GetStatus").find("waiting to restart") != std::string::npos; }))
        << Query("GetStatus");
    EXPECT_NE(GetStatusMessage().text.find("status 4"), std::string::npos) << GetStatusMessage().text;
    EXPECT_TRUE(GetStatusMessage().isError);
    ASSERT_TRUE(PollUntil([&] { return Diagnostics() == "1:5: error: bad word\n2:7: error: bad word"; })) << Diagnostics();
    EXPECT_NE(Query("GetStatus").find("running, 1 restart"), std::string::npos) << Query("GetStatus");
}

// A server that is not installed: one message for all the folders it would have served,
// and the documents are still edited and saved as ever.
TEST(LanguageServersMissing, AServerNotInstalledIsOneMessageForEveryFolder)
{
    ManagerWorld world;
    std::unique_ptr<LanguageList> languages = LoadProgramLanguages();
    ScopedService<LanguageList> languagesService(*languages);
    LanguageServerEntry entry;
    entry.language = "Python";
    entry.command = {"plinket-no-such-language-server"};
    entry.rootMarkers = {"pyproject.toml"};
    LanguageServers servers({entry}, "");
    world.File("one/pyproject.toml", "");
    world.File("two/pyproject.toml", "");
    ASSERT_GE(world.Manager().OpenDoc(world.File("one/a.py", "a = 1\n")), 0);
    ASSERT_GE(world.Manager().OpenDoc(world.File("two/b.py", "b = 2\n")), 0);
    ClearStatusMessage();
    unsigned const before = GetStatusMessage().serial;
    for (int frame = 0; frame < 5; ++frame)
        servers.Poll(100.0 + frame * 10.0, &world.Manager());
    EXPECT_EQ(GetStatusMessage().serial, before + 1) << GetStatusMessage().text;
    EXPECT_NE(GetStatusMessage().text.find("plinket-no-such-language-server"), std::string::npos);
    std::string const status = SendCommand("test", "LanguageServers", "GetStatus", nullptr).GetText();
    EXPECT_EQ(std::count(status.begin(), status.end(), '\n'), 1) << status;
    EXPECT_NE(status.find("waiting to restart"), std::string::npos) << status;
    world.Type("x");
    EXPECT_TRUE(world.Current().IsModified());
}

// Files that are not open are rewritten on disk, after the user has agreed to their number;
// without the agreement nothing changes anywhere.
TEST_F(LanguageServersTest, RenamingIntoFilesNotOpenAsksFirstAndRewritesThem)
{
    std::string const open = m_world.File("j.py", "count = 1\n");
    std::string const closed = m_world.File("k.py", "from j import count\nprint(count)\n");
    ASSERT_GE(m_world.Manager().OpenDoc(closed), 0);
    ASSERT_GE(m_world.Manager().OpenDoc(open), 0);
    ASSERT_TRUE(PollUntil([&] { return m_servers->AllDiagnostics().count(open) && m_servers->AllDiagnostics().count(closed); }));
    ASSERT_TRUE(m_world.Manager().CloseDoc(m_world.Manager().GetDocViewIndex(closed), false));
    m_world.Manager().MakeDocCurrent(m_world.Manager().GetDocViewIndex(open));
    m_world.Current().SetCursor(1, 0, false);
    FakePlatform &platform = m_world.World().Platform();

    platform.QueueAnswer(MessageBoxAnswer::No);
    SendCommandAndFree("test", "LanguageServers", "Rename", "amount");
    ASSERT_TRUE(PollUntil([&] { return !platform.m_boxes.empty(); }));
    EXPECT_NE(platform.m_boxes[0].text.find("1 file that is not open"), std::string::npos) << platform.m_boxes[0].text;
    ASSERT_TRUE(PollUntil([&] { return GetStatusMessage().text == "Rename cancelled"; })) << GetStatusMessage().text;
    EXPECT_EQ(m_world.Current().GetLine(0), "count = 1");
    EXPECT_EQ(ReadFile(closed), "from j import count\nprint(count)\n");

    platform.QueueAnswer(MessageBoxAnswer::Yes);
    SendCommandAndFree("test", "LanguageServers", "Rename", "amount");
    ASSERT_TRUE(PollUntil([&] { return m_world.Current().GetLine(0) == "amount = 1"; })) << m_world.Current().GetLine(0);
    EXPECT_EQ(ReadFile(closed), "from j import amount\nprint(amount)\n");
    EXPECT_EQ(m_world.Manager().GetDocViewIndex(closed), -1) << "not opened for it";
    EXPECT_EQ(platform.m_boxes.size(), 2u);
}

} // namespace
