// Helpers for the editing tests: documents written as text with markers, settings for
// the document's language, and commands run by name.
//
// Marked text: lines separated by "\n"; "|" is the cursor and "^" the selection's anchor.
// When shown, a position in virtual space (column mode) is padded with "~".
#pragma once

#include "commands/CommandReceiver.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentEditing.h"
#include "document/DocumentServices.h"
#include "foundation/Service.h"
#include "foundation/TextCells.h"
#include "platform/InputManager.h"
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>
#include <string>

// Fills an empty document with the marked text, without undo history. Several "|" make
// several selections: a "^" pairs with the "|" next to it (the "|" after it, or the one
// before it when that "|" has no "^" of its own); the last one is the primary selection.
inline void SetMarkedText(Document &doc, std::string const &marked)
{
    struct Marker {
        char c;
        TextPosition at;
    };
    std::vector<Marker> markers;
    int x = 0, y = 0;
    for (char c : marked) {
        if (c == '|' || c == '^') {
            markers.push_back({c, TextPosition{y, x}});
        } else {
            doc.InsertNoUndo(x, y, c);
            if (c == '\n') {
                x = 0;
                ++y;
            } else {
                ++x;
            }
        }
    }
    std::vector<Selection> selections;
    for (size_t i = 0; i < markers.size(); ++i) {
        bool const nextIs = i + 1 < markers.size();
        if (markers[i].c == '^' && nextIs && markers[i + 1].c == '|') {
            selections.push_back(Selection{markers[i].at, markers[i + 1].at, doc.m_columnMode});
            ++i;
        } else if (markers[i].c == '|' && nextIs && markers[i + 1].c == '^' &&
                   (i + 2 >= markers.size() || markers[i + 2].c != '|')) {
            selections.push_back(Selection{markers[i + 1].at, markers[i].at, doc.m_columnMode});
            ++i;
        } else if (markers[i].c == '|') {
            selections.push_back(Selection{markers[i].at, markers[i].at, doc.m_columnMode});
        }
    }
    if (selections.empty())
        selections.push_back(Selection{});
    size_t const primary = selections.size() - 1;
    doc.SetSelections(Selections(std::move(selections), primary));
    doc.m_desiredColumn = -1;
}

// The text with every cursor marked and, for a selection that holds text, its anchor.
inline std::string MarkedText(Document const &doc)
{
    struct Mark {
        TextPosition at;
        char c;
    };
    std::vector<Mark> marks;
    for (Selection const &selection : doc.GetSelections()) {
        marks.push_back({selection.head, '|'});
        if (!selection.IsEmpty())
            marks.push_back({selection.anchor, '^'});
    }
    // The rightmost mark goes in first, so the others keep their index.
    std::stable_sort(marks.begin(), marks.end(), [](Mark const &a, Mark const &b) { return b.at < a.at; });
    std::vector<std::string> lines;
    for (int y = 0; y < doc.LineCount(); ++y)
        lines.emplace_back(doc.GetLine(y));
    for (Mark const &mark : marks) {
        std::string &line = lines[static_cast<size_t>(mark.at.line)];
        size_t const at = static_cast<size_t>(mark.at.index);
        if (at > line.size())
            line.resize(at, '~');
        line.insert(at, 1, mark.c);
    }
    std::string out;
    for (size_t y = 0; y < lines.size(); ++y) {
        if (y > 0)
            out += '\n';
        out += lines[y];
    }
    return out;
}

inline std::string PlainText(std::string marked)
{
    std::erase(marked, '|');
    std::erase(marked, '^');
    return marked;
}

inline std::string TextOf(Document const &doc)
{
    std::string out;
    for (int y = 0; y < doc.LineCount(); ++y) {
        if (y > 0)
            out += '\n';
        out += doc.GetLine(y);
    }
    return out;
}

// "Type" types every character of the argument (the view's typed characters); anything
// else is a document command, which must be known.
inline void RunCommand(Document &doc, std::string const &command, std::string const &argument)
{
    if (command == "Type") {
        // A character at a time, as the view hands typed text over.
        for (size_t i = 0; i < argument.size();) {
            size_t const next = TextCells::NextCharStart(argument, i);
            InsertChar(doc, std::string_view(argument).substr(i, next - i));
            i = next;
        }
        return;
    }
    CommandValue const result = HandleDocumentCommand(doc, command.c_str(), argument.empty() ? nullptr : argument.c_str());
    ASSERT_FALSE(result.IsNone()) << command;
}

// Settings the documents read, installed as the settings service for one test: the
// program's defaults with these values over them.
class ScopedDocumentSettings {
public:
    explicit ScopedDocumentSettings(std::map<std::string, int> const &values = {})
    {
        RegisterDefaultSettings(m_prefs);
        for (auto const &[name, value] : values)
            Set(name, value);
    }
    ScopedDocumentSettings(ScopedDocumentSettings const &) = delete;
    ScopedDocumentSettings &operator=(ScopedDocumentSettings const &) = delete;

    void Set(std::string const &name, int value) { m_prefs.SetInt(name.c_str(), value); }

private:
    PrefsManager m_prefs;
    ScopedService<PrefsManager> m_installed{m_prefs};
};

// One row of an editing table: the marked text before, a command (or several separated
// by commas) and its argument, the marked text after. A compound row also checks that one "Undo" restores the text.
struct EditRow {
    char const *before;
    char const *command;
    char const *argument;
    char const *after;
};

inline std::ostream &operator<<(std::ostream &out, EditRow const &row)
{
    return out << row.command << "(" << row.argument << ") on \"" << row.before << "\"";
}

// "A,B" runs the row's commands one after the other, each with the row's argument.
inline void RunRowCommands(Document &doc, EditRow const &row)
{
    std::string const commands = row.command;
    for (size_t start = 0, comma = 0; start <= commands.size(); start = comma + 1) {
        comma = commands.find(',', start);
        if (comma == std::string::npos)
            comma = commands.size();
        RunCommand(doc, commands.substr(start, comma - start), row.argument);
    }
}

// Runs the row on a fresh document and checks the result (and, with undoInOneStep, that
// a single "Undo" brings the starting text back).
inline void CheckRow(EditRow const &row, bool columnMode = false, bool undoInOneStep = false,
                     HighlighterLanguage *language = nullptr)
{
    Document doc;
    doc.m_columnMode = columnMode;
    doc.SetLanguage(language);
    SetMarkedText(doc, row.before);
    RunRowCommands(doc, row);
    EXPECT_EQ(MarkedText(doc), row.after) << row;
    if (undoInOneStep) {
        RunCommand(doc, "Undo", "");
        EXPECT_EQ(TextOf(doc), PlainText(row.before)) << "undo of " << row;
    }
}

// Shift held down for as long as it lives (Shift+Backspace).
class ShiftHeld {
public:
    ShiftHeld()
    {
        m_input.OnKeyDown(InputManager::kKeyShift);
        m_input.Publish(0.0);
    }

private:
    InputManager m_input;
    ScopedService<InputManager> m_installed{m_input};
};
